#include "gametools/ShipPluginMaker.h"

#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "core/PluginFolderLock.h"
#include "gametools/IntegrityCheck.h"
#include "core/ReplaceQuestion.h"
#include "platform/ShortDate.h"
#include "platform/FileOps.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace gametools {
namespace {

const QString kInformation = QStringLiteral("Information");
const QString kWarning = QStringLiteral("Warning");
const QString kCritical = QStringLiteral("Critical");

const QString kDisabled = QStringLiteral(".Disabled");

// The ship script made from the template; nothing, with a message, when
// the template cannot be read.
std::optional<QByteArray> shipScriptFromTemplate(const QString& ship)
{
    bool read = false;
    const QByteArray templateText = ReadTextFile(core::ShipScriptTemplatePath(), &read);
    if (!read || templateText.isEmpty()) {
        Pac_Say(QStringLiteral("The template Ship Script \\Backup\\Galaxy.py is missing, so %1.py was not created "
                               "and no Plugin has been made!")
                    .arg(ship),
                kCritical);
        return std::nullopt;
    }
    return core::ShipScriptFromTemplate(templateText, ship);
}

// The ship script this command made, taken out again when its plugin could
// not be made: a script is left only with its plugin. One that is no longer
// what the command wrote is somebody else's and stays.
void takeBackShipScript(const QString& ship, const QByteArray& written)
{
    const QString path = core::ShipScriptPath(ship);
    bool read = false;
    QString why;
    const QByteArray now = ReadTextFile(path, &read, &why);
    if (read && now != written) {
        why = QStringLiteral("it has been changed since");
    } else if (read) {
        const int code = platform::deleteFile(path);
        if (code == 0) {
            Pac_Say(QStringLiteral("No Plugin has been made for %1, and the Ship Script %1.py made for it has been "
                                   "taken out again.")
                        .arg(ship),
                    kWarning);
            return;
        }
        why = platform::errorText(code).trimmed();
    }
    Pac_Say(QStringLiteral("No Plugin has been made for %1, but the Ship Script %1.py made for it could not be taken "
                           "out again: %2")
                .arg(ship, why),
            kCritical);
}

bool pluginEnabled(const QString& ship) { return QFileInfo(platform::nativePath(core::ShipPluginPath(ship))).isFile(); }

}  // namespace

QString ExistingPluginFile(const QString& shipName)
{
    const QString enabled = platform::fileNameOnDisk(core::ShipPluginPath(shipName));
    return enabled.isEmpty() ? platform::fileNameOnDisk(core::ShipPluginFolder() + shipName + kDisabled) : enabled;
}

QString DisabledReason(const QString& shipName)
{
    // The check of the enabled ships finds the ship script whatever the case of its letters.
    const QString fileName =
        LIB().GamePath.isEmpty() ? QString() : platform::fileNameOnDisk(core::ShipScriptPath(shipName));
    if (fileName.isEmpty())
        return QStringLiteral("its Ship Script %1.py was not found").arg(shipName);
    IntegrityChecker checker;
    const IntegrityReport report = checker.check(fileName);
    if (report.missing > 0)
        return QStringLiteral("%1 of the files its Ship Script names are missing, please use the File Checker")
            .arg(report.missing);
    return QStringLiteral("the check of the enabled Ships disabled it");
}

MakeResult MakeShipPlugin(const core::ShipPluginFields& fields, const ShipPluginMakerHooks& hooks)
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20011);
    if (fields.species == core::kSelectSpecies) {
        Pac_Say(QStringLiteral("You Did not Select a Race!!!"), kCritical);
        return MakeResult::Refused;
    }
    if (fields.shipName.isEmpty()) {
        Pac_Say(QStringLiteral("You Did not Enter a Ship Name!!!"), kCritical);
        return MakeResult::Refused;
    }
    if (const QString problem = core::ShipPluginFieldsProblem(fields); !problem.isEmpty()) {
        Pac_Say(problem, kCritical);
        return MakeResult::Refused;
    }

    const QString ship = fields.shipName;
    // Ask everything first: a No leaves every file as it was.
    const QString existing = ExistingPluginFile(ship);
    const bool replacesDisabled = existing.endsWith(kDisabled, Qt::CaseInsensitive);
    if (!existing.isEmpty()
        && !core::ConfirmReplace(existing, QStringLiteral("Ship Plugin Folder"), core::ShipPluginFolder().chopped(1)))
        return MakeResult::Declined;
    const bool makeScript = platform::fileNameOnDisk(core::ShipScriptPath(ship)).isEmpty();
    if (makeScript) {
        Pac_Say(ship + QStringLiteral(".py file does not exist for this Ship Name!"), kWarning);
        Pac_Say(QStringLiteral("If ALL Required files exist you can Create one!"), kWarning);
        PlaySfx(QStringLiteral("Question.wav"), 0x20001);
        // Only a Yes creates a file: a box closed without an answer is a No.
        if (Pac_Question(QStringLiteral("Would you like to Attempt to Create one???"), QStringLiteral("Question"),
                         PacFirst::Yes)
            != QLatin1String("Yes")) {
            Pac_Say(QStringLiteral("No Plugin has been made for %1: a Ship Plugin without its Ship Script %1.py would "
                                   "be Disabled!")
                        .arg(ship),
                    kInformation);
            return MakeResult::Declined;
        }
    }

    std::optional<QByteArray> script;
    if (makeScript && !(script = shipScriptFromTemplate(ship)))
        return MakeResult::Failed;
    const QString pluginPath = replacesDisabled ? core::ShipPluginFolder() + existing : core::ShipPluginPath(ship);
    {
        // Not while another command reads, changes and writes the plugins
        // back; and the ship script only once the plugin may follow it.
        const core::PluginFolderLock plugins;
        if (!plugins.locked()) {
            Pac_Say(QStringLiteral("No Plugin has been made%1: the Ship plugin folder %2 could not be locked: %3")
                        .arg(makeScript ? QStringLiteral(", and no Ship Script %1.py either").arg(ship) : QString(),
                             plugins.path(), plugins.reason()),
                    kCritical);
            return MakeResult::Failed;
        }
        // The ship script before the plugin: the game never loads a plugin
        // whose script is not there yet. A failed write is reported by its
        // own message box.
        if (script && !WriteTextFile(core::ShipScriptPath(ship), *script))
            return MakeResult::Failed;
        if (!WriteTextFile(pluginPath, core::ShipPluginText(fields, platform::shortDateText()))) {
            if (script)
                takeBackShipScript(ship, *script);
            return MakeResult::Failed;
        }
    }
    if (makeScript) {
        Pac_Say(ship + QStringLiteral(".py has been created... Checking File Structures..."), kInformation);
        if (hooks.openMenusPage)
            hooks.openMenusPage();
    }

    if (replacesDisabled) {
        Pac_Say(QStringLiteral("The Ship Plugin %1 has been Replaced and stays Disabled: Enable it on the Menus page "
                               "to add your Ship to the Game!")
                    .arg(existing),
                kInformation);
    } else if (pluginEnabled(ship)) {
        Pac_Say(QStringLiteral("Your Ship has been added to the Game!!!"), kInformation);
    } else {
        Pac_Say(QStringLiteral("Your Ship has been added to the Game, but it has been Disabled: %1!")
                    .arg(DisabledReason(ship)),
                kWarning);
    }
    return MakeResult::Made;
}

}  // namespace gametools
