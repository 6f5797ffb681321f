/*
 * Asks before a file is overwritten: FileOnDisk() gives the name of an existing regular file, or
 * empty, and ConfirmReplace() plays a sound and asks.
 */
#include "gametools/ReplaceQuestion.h"

#include "app/LIB_Vantrel.h"
#include "assistant/Pac_Helper.h"
#include "platform/WinPath.h"

#include <QFileInfo>

namespace gametools {

QString FileOnDisk(const QString& path)
{
    const QFileInfo file(platform::nativePath(path));
    return file.isFile() ? file.fileName() : QString();
}

bool ConfirmReplace(const QString& fileName, const QString& folderCaption, const QString& folder)
{
    PlaySoundFX(ProgramFolder() + QStringLiteral("\\Sfx\\Question.wav"), 0, SND_FILENAME | SND_ASYNC);
    const QString question = QStringLiteral("%1 is already in your %2 %3!!! Do you want to Replace it?")
                                 .arg(fileName, folderCaption, platform::shownPath(folder));
    // Only the answer "Yes", exactly, replaces; any other answer tells the user the file was kept
    // and returns false.
    if (Pac_Question(question, QStringLiteral("Question")) == QLatin1String("Yes"))
        return true;
    Pac_Say(QStringLiteral("%1 has NOT been Replaced!").arg(fileName), QStringLiteral("Information"));
    return false;
}

}  // namespace gametools
