/*
 * Keeps the process-wide hooks: one sound player, one message-box provider, and a progress bar for
 * each tool name. A null result from a reader means nothing is installed.
 */
#include "core/AppHooks.h"

#include <QHash>

namespace {
SoundPlayer* g_soundPlayer = nullptr;
MessageBoxes* g_messageBoxes = nullptr;
QHash<QString, ProgressBarTarget*>& bars()
{
    static QHash<QString, ProgressBarTarget*> registry;
    return registry;
}
}  // namespace

namespace AppHooks {

void setSoundPlayer(SoundPlayer* player) { g_soundPlayer = player; }
SoundPlayer* soundPlayer() { return g_soundPlayer; }
void setMessageBoxes(MessageBoxes* boxes) { g_messageBoxes = boxes; }
MessageBoxes* messageBoxes() { return g_messageBoxes; }

void setProgressBar(const QString& tool, ProgressBarTarget* bar)
{
    // A null bar removes the tool's entry rather than storing null.
    if (bar)
        bars().insert(tool, bar);
    else
        bars().remove(tool);
}

ProgressBarTarget* progressBar(const QString& tool) { return bars().value(tool, nullptr); }

}  // namespace AppHooks
