/*
 * Plays the question sound, asks whether to replace an existing file in the named folder, and on
 * any answer but Yes says the file was kept.
 */
#include "core/ReplaceQuestion.h"

#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "platform/WinPath.h"

namespace core {

bool ConfirmReplace(const QString& fileName, const QString& folderCaption, const QString& folder)
{
    PlaySfx(QStringLiteral("Question.wav"), SND_FILENAME | SND_ASYNC);
    const QString question = QStringLiteral("%1 is already in your %2 %3!!! Do you want to Replace it?")
                                 .arg(fileName, folderCaption, platform::shownPath(folder));
    // Only the exact answer text "Yes" counts; any other text falls through to the notice and
    // false.
    if (Pac_Question(question, QStringLiteral("Question")) == QLatin1String("Yes"))
        return true;
    Pac_Say(QStringLiteral("%1 has NOT been Replaced!").arg(fileName), QStringLiteral("Information"));
    return false;
}

}  // namespace core
