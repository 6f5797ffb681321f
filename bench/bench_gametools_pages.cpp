// The Game Tools pages' heavy work on a generated game folder, timed:
//  - the Menus page with 2,000 enabled plugins: refilling the lists with the
//    check of every enabled ship, and opening and closing "Other Ships"
//    holding 1,000 of them (first open reads every plugin, later ones reuse
//    what did not change);
//  - the same refill when 1,000 of the 2,000 ships fail the check (their
//    ship scripts are gone), so that it switches 1,000 plugins off;
//  - the Sound Plugin page's scan of 3,000 hardpoint scripts of about 30 KB;
//  - the same through the screen (offscreen): the Menus tab with its check
//    through the Checker page, "Other Ships" opened and closed by the page,
//    and the Sound Plugin tab's scan with its progress panel painted.
// A plain timed run that prints its figures:
//
//   vantrel_bench_gametools_pages [work folder, default /tmp]

#include "core/LIB_Vantrel.h"
#include "gametools/MenusCommands.h"
#include "gametools/IntegrityCheck.h"
#include "gametools/SoundPluginCommands.h"
#include "gametools/ui/frmGameTools.h"
#include "gametools/ui/frmGameToolsMenusPage.h"
#include "gametools/ui/frmGameToolsSoundPage.h"

#include <QApplication>
#include <QListWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Best and median of Runs timings.
std::pair<double, double> timed(int runs, const std::function<void()>& work)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i)
        t.push_back(seconds(work));
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2]};
}

bool put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray plugin(const QByteArray& ship, const QByteArray& group)
{
    QByteArray text = QByteArray(87, '#') + "\r\n";
    for (int i = 0; i < 10; ++i)
        text += '#' + QByteArray(85, ' ') + "#\r\n";
    text += "abbrev = '" + ship + "'\r\niconName = '" + ship + "'\r\nlongName = '" + ship + "'\r\nshipFile = '" + ship
            + "' \r\nmenuGroup = '" + group + "'\r\nplayerMenuGroup = '" + group + "'\r\n";
    for (int i = 0; i < 30; ++i)
        text += '#' + QByteArray(85, ' ') + "#\r\n";
    text += "Foundation.ShipDef." + ship + " = Foundation.ShipDef(abbrev, species, { 'name': longName })\r\n";
    for (int i = 0; i < 20; ++i)
        text += '#' + QByteArray(85, ' ') + "#\r\n";
    return text;
}

QByteArray shipScript(const QByteArray& ship)
{
    QByteArray text = "import App\n";
    for (int i = 0; i < 40; ++i)
        text += "# " + QByteArray(70, 'x') + "\n";
    return text + "\t\"FilenameHigh\": \"data/Models/Ships/" + ship + "/" + ship + ".nif\",\n\t\"FilenameMed\": \"data/Models/Ships/"
           + ship + "/" + ship + ".nif\",\n\t\"FilenameLow\": \"data/Models/Ships/" + ship + "/" + ship
           + ".nif\",\n\t\"Name\": \"" + ship + "\",\n\t\"HardpointFile\": \"" + ship.toLower() + "\",\n";
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir((argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp")) + QStringLiteral("/vantrel-bench-XXXXXX"));
    if (!dir.isValid())
        return 2;
    const QString game = dir.path() + QStringLiteral("/game");
    LIB().GamePath = game;
    LIB().CurrentTool = QStringLiteral("Game Tools");
    SetProgramFolder(dir.path() + QStringLiteral("/pf"));

    // 2,000 enabled plugins, 1,000 of them under "Other Ships", each ship
    // with its script, model and hardpoint script.
    const char* groups[] = {"Fed Ships", "Klingon Ships", "Romulan Ships", "Card Ships"};
    bool ok = true;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray ship = "Ship" + QByteArray::number(i);
        const QByteArray group = i % 2 ? QByteArray("Other Ships") : QByteArray(groups[(i / 2) % 4]);
        ok = ok && put(game + "/scripts/Custom/Ships/" + ship + ".py", plugin(ship, group));
        ok = ok && put(game + "/scripts/ships/" + ship + ".py", shipScript(ship));
        ok = ok && put(game + "/data/Models/Ships/" + ship + "/" + ship + ".nif", "nif");
        ok = ok && put(game + "/scripts/ships/Hardpoints/" + ship.toLower() + ".py", "");
    }
    if (!ok)
        return 2;

    // One checker per check of the enabled ships, as the screen shares its
    // folder listings for one command.
    std::unique_ptr<gametools::IntegrityChecker> checker;
    gametools::MenusCommands page([&](const QString& script) { return checker->check(script).missing; });
    const auto refill = [&] {
        checker = std::make_unique<gametools::IntegrityChecker>();
        page.FillPluginLists();
    };
    page.FillSpeciesLists();
    page.LoadCustomQBMenus();
    const double firstFill = seconds(refill);
    const auto [fillBest, fillMedian] = timed(5, refill);
    std::printf("Menus page, 2,000 enabled plugins: refill with the check: first %.1f ms, then best %.1f ms, median %.1f ms\n",
                firstFill * 1e3, fillBest * 1e3, fillMedian * 1e3);
    if (page.enabled().size() != 2000) {
        std::printf("the check disabled ships: %lld enabled\n", (long long)page.enabled().size());
        return 1;
    }
    const double firstOpen = seconds([&] { page.clickMenu(6); });
    if (page.tree().shipsOf(6).size() != 1000)
        return 1;
    const double firstClose = seconds([&] { page.clickMenu(6); });
    const auto [openBest, openMedian] = timed(5, [&] {
        page.clickMenu(6);
        page.clickMenu(6);
    });
    std::printf("\"Other Ships\" holding 1,000: first open %.1f ms, close %.1f ms; open and close again: best %.1f ms, "
                "median %.1f ms\n",
                firstOpen * 1e3, firstClose * 1e3, openBest * 1e3, openMedian * 1e3);

    // Half the ships fail the check: their plugins (each with its compiled
    // copy) are switched off, each switch followed by look-ups of names in
    // the folder it just changed.
    {
        const QString plugins = game + QStringLiteral("/scripts/Custom/Ships/");
        for (int i = 0; i < 2000; ++i) {
            const QString ship = QStringLiteral("Ship%1").arg(i);
            put(plugins + ship + ".pyc", QByteArray(2000, 'c'));
            if (i % 2)
                QFile::remove(game + "/scripts/ships/" + ship + ".py");
        }
        std::vector<double> t;
        for (int r = 0; r < 3; ++r) {
            const QStringList disabled = QDir(plugins).entryList({QStringLiteral("*.Disabled")}, QDir::Files);
            for (const QString& file : disabled) {
                QFile::rename(plugins + file, plugins + file.chopped(9) + ".py");
                put(plugins + file.chopped(9) + ".pyc", QByteArray(2000, 'c'));
            }
            gametools::MenusCommands failing([&](const QString& script) { return checker->check(script).missing; });
            t.push_back(seconds([&] {
                checker = std::make_unique<gametools::IntegrityChecker>();
                failing.FillPluginLists();
            }));
            if (failing.enabled().size() != 1000 || failing.disabled().size() != 1000) {
                std::printf("the check left %lld enabled, %lld disabled\n", (long long)failing.enabled().size(),
                            (long long)failing.disabled().size());
                return 1;
            }
        }
        std::sort(t.begin(), t.end());
        std::printf("Menus page, 2,000 enabled plugins, 1,000 failing the check and switched off: best %.1f ms, "
                    "median %.1f ms\n",
                    t.front() * 1e3, t[1] * 1e3);
        const QStringList disabled = QDir(plugins).entryList({QStringLiteral("*.Disabled")}, QDir::Files);
        for (const QString& file : disabled)
            QFile::rename(plugins + file, plugins + file.chopped(9) + ".py");
        for (int i = 1; i < 2000; i += 2) {
            const QByteArray ship = "Ship" + QByteArray::number(i);
            put(game + "/scripts/ships/" + ship + ".py", shipScript(ship));
        }
    }

    // The Menus page through the screen.
    {
        std::vector<double> tab, openClose;
        for (int r = 0; r < 3; ++r) {
            frmGameTools* tools = frmGameTools::open();
            if (!tools)
                return 1;
            tab.push_back(seconds([&] { tools->lblMenus_Click(); }));
            openClose.push_back(seconds([&] {
                tools->menus()->lblQBMenu_Click(6);
                tools->menus()->lblQBMenu_Click(6);
            }));
            if (tools->menus()->lstDisabled->count() != 0)
                return 1;
            tools->unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        std::sort(tab.begin(), tab.end());
        std::sort(openClose.begin(), openClose.end());
        std::printf("screen: Menus tab (the lists and the check of 2,000 ships): best %.1f ms, "
                    "median %.1f ms; \"Other Ships\" opened and closed by the page: best %.1f ms, median %.1f ms\n",
                    tab.front() * 1e3, tab[1] * 1e3, openClose.front() * 1e3, openClose[1] * 1e3);
    }

    // 3,000 hardpoint scripts of about 30 KB, 5,000 distinct weapon names.
    const QString hardpoints = game + QStringLiteral("/scripts/ships/Hardpoints");
    QDir(hardpoints).removeRecursively();
    int name = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray text;
        while (text.size() < 30000) {
            text += "Phaser = App.PhaserProperty_Create(\"Ventral Phaser\")\n";
            text += "Phaser.SetFireSound(\"Weapon " + QByteArray::number(name++ % 5000) + "\")\n";
            text += "Torpedo.SetTorpedoScript(\"Tactical.Projectiles.Torpedo" + QByteArray::number(name % 700) + "\")\n";
            for (int k = 0; k < 10; ++k)
                text += "Phaser.SetMaxCharge(5.000000)\nPhaser.SetMaxDamage(300.000000)\n";
        }
        ok = ok && put(hardpoints + "/hp" + QByteArray::number(i) + ".py", text);
    }
    if (!ok)
        return 2;
    const auto [scanBest, scanMedian] = timed(5, [&] {
        gametools::SoundPluginCommands sound;
        sound.FillSoundLists();
        if (sound.weapons().size() != 5700)
            std::printf("unexpected weapon count %lld\n", (long long)sound.weapons().size());
    });
    std::printf("hardpoint scan, 3,000 files of 30 KB (90 MB), 5,700 names: best %.1f ms, median %.1f ms\n",
                scanBest * 1e3, scanMedian * 1e3);

    std::vector<double> soundTab;
    for (int r = 0; r < 3; ++r) {
        frmGameTools* tools = frmGameTools::open();
        if (!tools)
            return 1;
        soundTab.push_back(seconds([&] { tools->lblSoundPlugin_Click(); }));
        if (tools->sound()->lstWeapons->count() != 5700)
            return 1;
        tools->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(soundTab.begin(), soundTab.end());
    std::printf("screen: Sound Plugin tab's first visit (the scan, its progress panel painted): best %.1f ms, "
                "median %.1f ms\n",
                soundTab.front() * 1e3, soundTab[1] * 1e3);
    return 0;
}
