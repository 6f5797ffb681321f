#include "gametools/IntegrityCheck.h"

#include "core/LIB_Vantrel.h"
#include "core/ShipScriptValues.h"
#include "platform/FolderTree.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileInfo>

#include <span>

namespace gametools {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSeparator = QString(27, QLatin1Char('='));
const QString kOk = QStringLiteral("--> OK!");
const QString kMissing = QStringLiteral("--> ERROR:  Missing File!!!");
const QString kNotCounted =
    QStringLiteral("--> For information only: the game loads a Ship by its Script's file name, so this is not counted.");

struct Block {
    const QString& key;
    QString label;
    QString folder;  // relative to the game folder, "\" at both ends; empty for a model
    bool script;     // Name and HardpointFile: a ".pyc" may stand in, the block is always written
};

// Why a file could not be read, in the system's words.
QString readFailure(const QString& path)
{
    const QFileInfo info(platform::nativePath(path));
    if (!info.exists())
        return QStringLiteral("it does not exist");
    if (info.isDir())
        return QStringLiteral("it is a folder");
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QStringLiteral("it could not be read whole");
}

}  // namespace

IntegrityChecker::IntegrityChecker() = default;
IntegrityChecker::~IntegrityChecker() = default;

bool IntegrityChecker::isGameFile(const QString& game, const QString& rel)
{
    if (!m_game || m_game->base() != game)
        m_game = std::make_unique<platform::FolderTree>(game);
    // "." and ".." are no names in a listing: the look-up never leaves the game folder.
    const platform::FolderTree::Item item = m_game->lookup(rel);
    return item.ok() && item.kind == platform::FolderTree::Item::Kind::File;
}

IntegrityReport IntegrityChecker::check(const QString& scriptFileName)
{
    const QString game = LIB().GamePath;
    const QString scriptPath = game + QStringLiteral("\\scripts\\ships\\") + scriptFileName;
    bool read = false;
    const QByteArray scriptText = ReadTextFile(scriptPath, &read);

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
    if (!read) {
        // Nothing of the ship can be tested, and the game cannot load it either.
        line(kSeparator);
        line(QStringLiteral("Ship Script:"));
        line(shownGame + QStringLiteral("\\scripts\\ships\\") + scriptFileName);
        line(QStringLiteral("--> ERROR:  Can't read this File: %1!!!").arg(readFailure(scriptPath)));
        line(kSeparator);
        line(QString());
        result.missing = 1;
    }
    const shipscript::Values values(scriptText);
    const std::span<const Block> tested = read ? std::span<const Block>(blocks) : std::span<const Block>();
    for (const Block& block : tested) {
        if (!block.script && !values.has(block.key))
            continue;
        // The Name is the ship's name in the game, which often differs from
        // its script's file name: the game loads the script by its file
        // name, so a Name that names no script is told, not counted.
        const bool counted = block.key != shipscript::kName;
        line(kSeparator);
        line(block.label);
        const std::optional<QString> value = values.value(block.key);
        if (!value) {
            line(QStringLiteral("The Ship Script gives no \"%1\" value!").arg(block.key));
            if (counted) {
                line(kMissing);
                ++result.missing;
            } else {
                line(kNotCounted);
            }
        } else if (!block.script) {
            line(shownGame + QLatin1Char('\\') + *value);
            const bool found = isGameFile(game, *value);
            line(found ? kOk : kMissing);
            result.missing += found ? 0 : 1;
        } else {
            const QString rel = block.folder + *value + QStringLiteral(".py");
            line(shownGame + rel);
            const QString compiled = rel + QLatin1Char('c');
            const bool present = isGameFile(game, rel);
            const bool found = !present && isGameFile(game, compiled);
            if (present) {
                line(kOk);
            } else if (!counted && !found) {
                line(QStringLiteral("--> No Ship Script has this Name."));
                line(kNotCounted);
            } else {
                line(kMissing);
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
