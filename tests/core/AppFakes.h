#pragma once
// Recording and scripted stand-ins for what the program's logic needs of the
// screen, and small file helpers over a temporary folder.

#include "core/AppHooks.h"
#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "platform/RootFolders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <utility>

#include <unistd.h>
#include <vector>

namespace apptest {

inline bool writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void clearSettings()
{
    QFile::remove(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).fileName());
}

struct RecordingBoxes : MessageBoxes {
    struct Box {
        QString text, title;
        Icon icon;
    };
    std::vector<Box> boxes;
    void show(const QString& text, const QString& title, Icon icon) override { boxes.push_back({text, title, icon}); }
};

struct RecordingSounds : SoundPlayer {
    std::vector<std::pair<QString, std::uint32_t>> played;
    // Where each handle the player was given really is ("" for none).
    QStringList handles;
    void play(int fd, const QString& file, std::uint32_t flags) override
    {
        played.emplace_back(file, flags);
        handles << (fd >= 0 ? QFile::decodeName(platform::whereIs(fd)) : QString());
        if (fd >= 0)
            ::close(fd);
    }
};

// The assistant's windows with the assistant off: messages are recorded, a
// question records its text and answers from a script.
struct ScriptedPacWindows : PacWindows {
    QStringList said;       // "kind: text"
    QStringList questions;
    QStringList hints;      // the text field's hint of each question
    std::vector<PacFirst> firsts;  // each question's button that had the keyboard
    QString answer;         // what every question answers
    void messageBox(const QString& text, const QString& kind) override { said << kind + QStringLiteral(": ") + text; }
    void questionBox(const QString& text, Layout, PacFirst first) override
    {
        questions << text;
        hints << PAC().Pac_InputHint;
        firsts.push_back(first);
        PAC().Pac_Answer = answer;
    }
    void enableQuestionButtons() override {}
    void setPumpEnabled(bool) override {}
    void showAssistantWindow() override {}
    double assistantWindowWidth() const override { return 3000; }
    QString bubbleText() const override { return {}; }
    void hideBubble() override {}
    int ended = 0;
    void endProgram() override { ++ended; }
};

// Installs the recording hooks for one test and takes them out again, with
// the module states reset on both ends.
class HookScope {
public:
    RecordingBoxes boxes;
    RecordingSounds sounds;
    ScriptedPacWindows pac;

    HookScope()
    {
        LIB() = {};
        PAC() = {};
        AppHooks::setMessageBoxes(&boxes);
        AppHooks::setSoundPlayer(&sounds);
        Pac_SetWindows(&pac);
    }
    ~HookScope()
    {
        Pac_SetWindows(nullptr);
        AppHooks::setSoundPlayer(nullptr);
        AppHooks::setMessageBoxes(nullptr);
        SetProgramFolder(QString());
        LIB() = {};
        PAC() = {};
    }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
};

}  // namespace apptest
