#include "gametools/ShipPluginMaker.h"

#include "app/LIB_Vantrel.h"
#include "assistant/Pac_Helper.h"
#include "core/PluginFolderLock.h"
#include "gametools/IntegrityCheck.h"
#include "platform/ShortDate.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>

namespace gametools {
namespace {

const QString kInformation = QStringLiteral("Information");
const QString kWarning = QStringLiteral("Warning");
const QString kCritical = QStringLiteral("Critical");

void playSfx(const QString& name, std::uint32_t flags)
{
    PlaySoundFX(ProgramFolder() + QStringLiteral("\\Sfx\\") + name, 0, flags);
}

// The ship script from the template, unless one is there already in any
// letter case: a mod's own script is never replaced.
void createShipScript(const QString& ship)
{
    const QFileInfo existing(platform::nativePath(ShipScriptPath(ship)));
    if (existing.exists()) {
        Pac_Say(QStringLiteral("%1.py already exists as %2 and has been kept... Checking File Structures...")
                    .arg(ship, existing.fileName()),
                kInformation);
        return;
    }
    bool read = false;
    const QByteArray templateText = ReadTextFile(ShipScriptTemplatePath(), &read);
    if (!read || templateText.isEmpty()) {
        Pac_Say(QStringLiteral("The template Ship Script \\Backup\\Galaxy.py is missing, so %1.py was not created!")
                    .arg(ship),
                kCritical);
        return;
    }
    // A failed write is reported by its own message box.
    if (WriteTextFile(ShipScriptPath(ship), ShipScriptFromTemplate(templateText, ship)))
        Pac_Say(ship + QStringLiteral(".py has been created... Checking File Structures..."), kInformation);
}

bool pluginEnabled(const QString& ship) { return QFileInfo(platform::nativePath(ShipPluginPath(ship))).isFile(); }

}  // namespace

QString DisabledReason(const QString& shipName)
{
    // The check of the enabled ships looks for the ship script by its exact name.
    const QString scripts = platform::nativePath(LIB().GamePath + QStringLiteral("\\scripts\\ships\\"));
    const QString fileName = shipName + QStringLiteral(".py");
    if (!QFileInfo(QDir(scripts).filePath(fileName)).isFile())
        return QStringLiteral("its Ship Script %1 was not found").arg(fileName);
    IntegrityChecker checker;
    const IntegrityReport report = checker.check(fileName);
    if (report.missing > 0)
        return QStringLiteral("%1 of the files its Ship Script names are missing, please use the File Checker")
            .arg(report.missing);
    return QStringLiteral("the check of the enabled Ships disabled it");
}

MakeResult MakeShipPlugin(const ShipPluginFields& fields, bool& quietRewrite, const ShipPluginMakerHooks& hooks)
{
    playSfx(QStringLiteral("CommandBeep.wav"), 0x20011);
    if (fields.species == kSelectSpecies) {
        Pac_Say(QStringLiteral("You Did not Select a Race!!!"), kCritical);
        return MakeResult::Refused;
    }
    if (fields.shipName.isEmpty()) {
        Pac_Say(QStringLiteral("You Did not Enter a Ship Name!!!"), kCritical);
        return MakeResult::Refused;
    }
    if (const QString problem = ShipPluginFieldsProblem(fields); !problem.isEmpty()) {
        Pac_Say(problem, kCritical);
        return MakeResult::Refused;
    }

    const QString ship = fields.shipName;
    {
        // Not while another command reads, changes and writes the plugins back.
        const core::PluginFolderLock plugins;
        if (!plugins.locked()) {
            Pac_Say(QStringLiteral("The Ship plugin folder %1 could not be locked: %2")
                        .arg(plugins.path(), plugins.reason()),
                    kCritical);
            return MakeResult::Failed;
        }
        if (!WriteTextFile(ShipPluginPath(ship), ShipPluginText(fields, platform::shortDateText())))
            return MakeResult::Failed;
    }

    if (!hooks.shipScriptListed || !hooks.shipScriptListed(ship + QStringLiteral(".py"))) {
        Pac_Say(ship + QStringLiteral(".py file does not exist for this Ship Name!"), kWarning);
        Pac_Say(QStringLiteral("If ALL Required files exist you can Create one!"), kWarning);
        playSfx(QStringLiteral("Question.wav"), 0x20001);
        // Only a Yes creates a file: a box closed without an answer is a No.
        if (Pac_Question(QStringLiteral("Would you like to Attempt to Create one???"), QStringLiteral("Question"))
            != QLatin1String("Yes"))
            return MakeResult::Stopped;
        createShipScript(ship);
        if (hooks.openMenusPage)
            hooks.openMenusPage();
    }

    if (quietRewrite) {
        quietRewrite = false;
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
