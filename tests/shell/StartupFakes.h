#pragma once
// The start-up's windows recorded instead of shown, for the tests of the
// start-up.

#include "core/AppFakes.h"
#include "shell/Startup.h"

namespace apptest {

struct RecordingStartupWindows : StartupWindows {
    QStringList calls;
    QString helpFile;
    QString status;
    void endProgram() override { calls << QStringLiteral("end"); }
    bool assistantLoads = true;
    bool loadAssistantWindow() override
    {
        calls << QStringLiteral("assistant");
        return assistantLoads;
    }
    void showMainMenu() override { calls << QStringLiteral("menu"); }
    void setStatusText(const QString& text) override
    {
        status = text;
        calls << QStringLiteral("status");
    }
    void openOptionsFromStartup() override { calls << QStringLiteral("options"); }
    void setHelpFile(const QString& path) override { helpFile = path; }
};

// The recording hooks with the start-up's windows recorded as well.
class StartupHookScope : public HookScope {
public:
    RecordingStartupWindows windows;

    StartupHookScope() { SetStartupWindows(&windows); }
    ~StartupHookScope() { SetStartupWindows(nullptr); }
    StartupHookScope(const StartupHookScope&) = delete;
    StartupHookScope& operator=(const StartupHookScope&) = delete;
};

}  // namespace apptest
