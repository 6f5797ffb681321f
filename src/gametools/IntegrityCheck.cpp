#include "gametools/IntegrityCheck.h"

#include "app/LIB_Vantrel.h"
#include "gametools/ShipScriptValues.h"
#include "platform/CodePage.h"
#include "platform/WinPath.h"

namespace gametools {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSeparator = QString(27, QLatin1Char('='));
const QString kOk = QStringLiteral("--> OK!");
const QString kMissing = QStringLiteral("--> ERROR:  Missing File!!!");

struct Block {
    const QString& key;
    QString label;
    QString folder;  // relative to the game folder, "\" at both ends; empty for a model
    bool script;     // Name and HardpointFile: a ".pyc" may stand in, the block is always written
};

}  // namespace

IntegrityReport IntegrityChecker::check(const QString& scriptFileName)
{
    const QString game = LIB().GamePath;
    const QString script =
        platform::fromAnsi(ReadTextFile(game + QStringLiteral("\\scripts\\ships\\") + scriptFileName));

    const Block blocks[] = {
        {shipscript::kFilenameHigh, QStringLiteral("FileNameHigh:"), QString(), false},
        {shipscript::kFilenameMed, QStringLiteral("FileNameMed:"), QString(), false},
        {shipscript::kFilenameLow, QStringLiteral("FileNameLow:"), QString(), false},
        {shipscript::kName, QStringLiteral("Name:"), QStringLiteral("\\scripts\\ships\\"), true},
        {shipscript::kHardpointFile, QStringLiteral("HardpointFile:"), QStringLiteral("\\scripts\\ships\\Hardpoints\\"),
         true},
    };

    // The paths tested, as the user knows them: the game folder in Windows form.
    if (m_shownGameOf != game || m_shownGame.isEmpty()) {
        m_shownGameOf = game;
        m_shownGame = platform::shownPath(game);
    }
    const QString& shownGame = m_shownGame;

    IntegrityReport result;
    QString report = QStringLiteral("Checking File Structures...") + kCrLf + kCrLf;
    const auto line = [&](const QString& text) { report += text + kCrLf; };
    for (const Block& block : blocks) {
        if (!block.script && !script.contains(shipscript::keyText(block.key)))
            continue;
        line(kSeparator);
        line(block.label);
        const std::optional<QString> value = shipscript::value(script, block.key);
        if (!value) {
            // No value to test: one missing file, and on to the next key.
            line(QStringLiteral("The Ship Script gives no \"%1\" value!").arg(block.key));
            line(kMissing);
            ++result.missing;
        } else if (!block.script) {
            line(shownGame + QLatin1Char('\\') + *value);
            const bool found = m_files.isFile(game, *value);
            line(found ? kOk : kMissing);
            result.missing += found ? 0 : 1;
        } else {
            const QString rel = block.folder + *value + QStringLiteral(".py");
            line(shownGame + rel);
            if (m_files.isFile(game, rel)) {
                line(kOk);
            } else {
                line(kMissing);
                const QString compiled = rel + QLatin1Char('c');
                const bool found = m_files.isFile(game, compiled);
                line((found ? QStringLiteral("BUT .PYC was found!  ") : QStringLiteral("AND .PYC was not found!  "))
                     + compiled);
                line(found ? kOk : kMissing);
                result.missing += found ? 0 : 1;
            }
        }
        line(kSeparator);
        line(QString());
    }
    result.report = report;
    result.verdict = QStringLiteral("List of Possible Problems...") + kCrLf + kCrLf
                     + (result.missing > 0
                            ? QString::number(result.missing)
                                  + QStringLiteral(" Critical Error(s):  Please check your File Names and Folder "
                                                   "Paths for all Failed Items!!!")
                            : QStringLiteral("None:  All Ship files were found!"));
    LIB().MissingFileCount = result.missing;
    return result;
}

}  // namespace gametools
