// The Game Tools pages' heavy work on a generated game folder of N ships,
// timed:
//  - the Menus page with N enabled plugins: refilling the lists with the
//    check of every enabled ship, and opening and closing "Other Ships"
//    holding N/2 of them (first open reads every plugin, later ones reuse
//    what did not change);
//  - the same refill when N/2 of the ships fail the check (their ship
//    scripts are gone), so that it switches N/2 plugins off;
//  - the Sound Plugin page's scan of 3N/2 hardpoint scripts of about 30 KB
//    naming 5N/2 distinct weapons and 7N/20 torpedoes;
//  - the same through the screen (offscreen): the Menus tab with its check
//    through the Checker page, "Other Ships" opened and closed by the page,
//    and the Sound Plugin tab's scan with its progress panel painted.
// A plain timed run that prints its figures, each the median of its runs
// [lowest-highest]:
//
//   vantrel_bench_gametools_pages [N, default 2000] [runs, default 5] [work folder, default /tmp]

#include "BenchUtil.h"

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
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

using bench::seconds;
using bench::timed;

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
    const int n = std::max(2, bench::sizeArgument(argc, argv, 1, 2000));
    const int runs = bench::sizeArgument(argc, argv, 2, 5);
    QTemporaryDir dir((argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp")) + QStringLiteral("/vantrel-bench-XXXXXX"));
    if (!dir.isValid())
        return 2;
    const QString game = dir.path() + QStringLiteral("/game");
    LIB().GamePath = game;
    LIB().CurrentTool = QStringLiteral("Game Tools");
    // The program's folder exists wherever the program runs; a missing one
    // would send every file access through a search of its parent.
    QDir().mkpath(dir.path() + QStringLiteral("/pf"));
    SetProgramFolder(dir.path() + QStringLiteral("/pf"));
    const QLocale english(QLocale::English);
    const QString ships = english.toString(n), half = english.toString(n / 2);
    std::printf("N = %d; medians of %d runs [lowest-highest]\n", n, runs);

    // N enabled plugins, N/2 of them under "Other Ships", each ship with its
    // script, model and hardpoint script.
    const char* groups[] = {"Fed Ships", "Klingon Ships", "Romulan Ships", "Card Ships"};
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        const QByteArray ship = "Ship" + QByteArray::number(i);
        const QByteArray group = i % 2 ? QByteArray("Other Ships") : QByteArray(groups[(i / 2) % 4]);
        ok = ok && put(game + "/scripts/Custom/Ships/" + ship + ".py", plugin(ship, group));
        ok = ok && put(game + "/scripts/ships/" + ship + ".py", shipScript(ship));
        ok = ok && put(game + "/data/Models/Ships/" + ship + "/" + ship + ".nif", "nif");
        ok = ok && put(game + "/scripts/ships/Hardpoints/" + ship.toLower() + ".py", "");
    }
    if (!ok)
        return 2;
    // The generated folder on the disk first: its write-back would land in
    // the timed runs.
    ::sync();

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
    const auto fills = timed(runs, refill);
    std::printf("Menus page, %s enabled plugins: refill with the check: first %.1f ms, then %s\n", qPrintable(ships),
                firstFill * 1e3, bench::ms(fills).c_str());
    if (page.enabled().size() != n) {
        std::printf("the check disabled ships: %lld enabled\n", (long long)page.enabled().size());
        return 1;
    }
    const double firstOpen = seconds([&] { page.clickMenu(6); });
    if (page.tree().shipsOf(6).size() != n / 2)
        return 1;
    const double firstClose = seconds([&] { page.clickMenu(6); });
    const auto openClose = timed(runs, [&] {
        page.clickMenu(6);
        page.clickMenu(6);
    });
    std::printf("\"Other Ships\" holding %s: first open %.1f ms, close %.1f ms; open and close again: %s\n",
                qPrintable(half), firstOpen * 1e3, firstClose * 1e3, bench::ms(openClose).c_str());

    // Half the ships fail the check: their plugins (each with its compiled
    // copy) are switched off, each switch followed by look-ups of names in
    // the folder it just changed.
    {
        const QString plugins = game + QStringLiteral("/scripts/Custom/Ships/");
        for (int i = 0; i < n; ++i) {
            const QString ship = QStringLiteral("Ship%1").arg(i);
            put(plugins + ship + ".pyc", QByteArray(2000, 'c'));
            if (i % 2)
                QFile::remove(game + "/scripts/ships/" + ship + ".py");
        }
        std::vector<double> t;
        for (int r = 0; r < runs; ++r) {
            const QStringList disabled = QDir(plugins).entryList({QStringLiteral("*.Disabled")}, QDir::Files);
            for (const QString& file : disabled) {
                QFile::rename(plugins + file, plugins + file.chopped(9) + ".py");
                put(plugins + file.chopped(9) + ".pyc", QByteArray(2000, 'c'));
            }
            gametools::MenusCommands failing([&](const QString& script) { return checker->check(script).missing; });
            ::sync();
            t.push_back(seconds([&] {
                checker = std::make_unique<gametools::IntegrityChecker>();
                failing.FillPluginLists();
            }));
            if (failing.enabled().size() != n - n / 2 || failing.disabled().size() != n / 2) {
                std::printf("the check left %lld enabled, %lld disabled\n", (long long)failing.enabled().size(),
                            (long long)failing.disabled().size());
                return 1;
            }
        }
        std::printf("Menus page, %s enabled plugins, %s failing the check and switched off: %s\n", qPrintable(ships),
                    qPrintable(half), bench::ms(t).c_str());
        const QStringList disabled = QDir(plugins).entryList({QStringLiteral("*.Disabled")}, QDir::Files);
        for (const QString& file : disabled)
            QFile::rename(plugins + file, plugins + file.chopped(9) + ".py");
        for (int i = 1; i < n; i += 2) {
            const QByteArray ship = "Ship" + QByteArray::number(i);
            put(game + "/scripts/ships/" + ship + ".py", shipScript(ship));
        }
    }

    // The Menus page through the screen.
    ::sync();
    {
        std::vector<double> tab, openClose;
        for (int r = 0; r < runs; ++r) {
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
        std::printf("screen: Menus tab (the lists and the check of %s ships): %s; \"Other Ships\" opened and closed "
                    "by the page: %s\n",
                    qPrintable(ships), bench::ms(tab).c_str(), bench::ms(openClose).c_str());
    }

    // 3N/2 hardpoint scripts of about 30 KB, 5N/2 distinct weapon names and
    // 7N/20 torpedoes.
    const int scripts = 3 * n / 2, weapons = 5 * n / 2, torpedoes = std::max(1, 7 * n / 20);
    const QString hardpoints = game + QStringLiteral("/scripts/ships/Hardpoints");
    QDir(hardpoints).removeRecursively();
    int name = 0;
    for (int i = 0; i < scripts; ++i) {
        QByteArray text;
        while (text.size() < 30000) {
            text += "Phaser = App.PhaserProperty_Create(\"Ventral Phaser\")\n";
            text += "Phaser.SetFireSound(\"Weapon " + QByteArray::number(name++ % weapons) + "\")\n";
            text += "Torpedo.SetTorpedoScript(\"Tactical.Projectiles.Torpedo" + QByteArray::number(name % torpedoes)
                    + "\")\n";
            for (int k = 0; k < 10; ++k)
                text += "Phaser.SetMaxCharge(5.000000)\nPhaser.SetMaxDamage(300.000000)\n";
        }
        ok = ok && put(hardpoints + "/hp" + QByteArray::number(i) + ".py", text);
    }
    if (!ok)
        return 2;
    const qsizetype names = std::min(weapons, name) + torpedoes;
    ::sync();
    const auto scan = timed(runs, [&] {
        gametools::SoundPluginCommands sound;
        sound.FillSoundLists();
        if (sound.weapons().size() != names)
            std::printf("unexpected weapon count %lld\n", (long long)sound.weapons().size());
    });
    std::printf("hardpoint scan, %s files of 30 KB, %s names: %s\n", qPrintable(english.toString(scripts)),
                qPrintable(english.toString(names)), bench::ms(scan).c_str());

    std::vector<double> soundTab;
    for (int r = 0; r < runs; ++r) {
        frmGameTools* tools = frmGameTools::open();
        if (!tools)
            return 1;
        soundTab.push_back(seconds([&] { tools->lblSoundPlugin_Click(); }));
        if (tools->sound()->lstWeapons->count() != names)
            return 1;
        tools->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("screen: Sound Plugin tab's first visit (the scan, its progress panel painted): %s\n",
                bench::ms(soundTab).c_str());
    return 0;
}
