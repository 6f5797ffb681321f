#include "packager/PackageFormat.h"
#include "packager/PackageWriter.h"
#include "packager/PackagerTestKit.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

using namespace packager;
using packtest::readFile;
using packtest::writeFile;

class PackageWriterTest : public packtest::Sandbox {
protected:
    QString orvix(const QString& name) const { return program + "/Orvixs/" + name + ".Orvix"; }
    // Files of the Orvixs folder: a refused write must leave no partial file.
    QStringList orvixFolder() const
    {
        return QDir(program + "/Orvixs").entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

TEST_F(PackageWriterTest, TwoEntriesByteForByte)
{
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/X.py"), "PQ"));
    ASSERT_TRUE(writeFile(programFile("/ShipTGLs/X.TGL"), "R"));
    std::vector<std::pair<QString, qint64>> steps;
    const PackResult r =
        writePackage(orvix("t"), {"\\scripts\\ships\\X.py", "\\ShipTGLs\\X.TGL"}, "1/2/2024",
                     [&](const QString& current, qint64 value, qint64 max) {
                         EXPECT_EQ(max, 3);
                         steps.emplace_back(current, value);
                     });
    ASSERT_TRUE(r.ok) << r.message.toStdString();

    const QByteArray expected = packtest::handHeader("1/2/2024")
                                + "\\scripts\\ships\\X.py\r\n\\ShipTGLs\\X.TGL\r\n;\r\n"
                                  "PQ\r\n===Next File===\r\nR\r\n===Next File===\r\n";
    EXPECT_EQ(readFile(orvix("t")), expected);
    EXPECT_EQ(packageHeader("1/2/2024"), packtest::handHeader("1/2/2024"));
    // Lines 2 and 3 are 87 characters; line 4 only when the date has 9.
    const QList<QByteArray> lines = expected.split('\n');
    EXPECT_EQ(lines[1].size(), 88);
    EXPECT_EQ(lines[2].size(), 88);
    EXPECT_EQ(lines[3].size(), 9 + 8 + 68 + 1 + 1);

    // The bar moves as each file is in the package.
    const std::vector<std::pair<QString, qint64>> wanted = {
        {"", 1}, {"\\scripts\\ships\\X.py", 2}, {"\\ShipTGLs\\X.TGL", 3}};
    EXPECT_EQ(steps, wanted);
    EXPECT_EQ(orvixFolder(), QStringList{"t.Orvix"});
}

TEST_F(PackageWriterTest, LowerCaseTglIsAGameFileAndNamesMatchWithoutRegardToCase)
{
    ASSERT_TRUE(writeFile(gameFile("/data/x.tgl"), "game"));
    ASSERT_TRUE(writeFile(programFile("/data/x.tgl"), "program"));
    ASSERT_TRUE(writeFile(gameFile("/Scripts/Ships/Empty.py"), ""));
    const PackResult r = writePackage(orvix("t"), {"\\scripts\\ships\\empty.PY", "\\data\\x.tgl"}, "d");
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(readFile(orvix("t")).endsWith("\\scripts\\ships\\empty.PY\r\n\\data\\x.tgl\r\n;\r\n"
                                              "\r\n===Next File===\r\ngame\r\n===Next File===\r\n"));
}

TEST_F(PackageWriterTest, SeparatorInsideAFileIsFoundAcrossReadBlocks)
{
    // The separator split over the writer's 1 MiB reads, and a near miss (the
    // separator less its last byte) at the same place, which is packed.
    const QByteArray sep(kSeparator);
    QByteArray split(kStreamBlock + 100, 'a');
    split.replace(kStreamBlock - 7, sep.size(), sep);
    QByteArray nearMiss(kStreamBlock + 100, 'a');
    nearMiss.replace(kStreamBlock - 7, sep.size() - 1, sep.left(sep.size() - 1));
    ASSERT_TRUE(writeFile(gameFile("/data/near.bin"), nearMiss));
    ASSERT_TRUE(writeFile(gameFile("/data/split.bin"), split));

    ASSERT_TRUE(writePackage(orvix("near"), {"\\data\\near.bin"}, "d").ok);

    const QByteArray old = readFile(orvix("near"));
    const PackResult r = writePackage(orvix("near"), {"\\data\\near.bin", "\\data\\split.bin"}, "d");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(platform::shownPath(game) + "\\data\\split.bin")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("===Next File==="));
    // The old package is whole and no partial file is left beside it.
    EXPECT_EQ(readFile(orvix("near")), old);
    EXPECT_EQ(orvixFolder(), QStringList{"near.Orvix"});
}

TEST_F(PackageWriterTest, RefusalsNameTheEntryOrFileAndWriteNothing)
{
    ASSERT_TRUE(writeFile(gameFile("/scripts/ok.py"), "ok"));
    ASSERT_TRUE(QDir().mkpath(gameFile("/scripts/folder.py")));
    ASSERT_TRUE(writeFile(orvix("t"), "old package"));
    struct Case {
        QString entry;
        QString named;  // what the message must name
    };
    const Case cases[] = {
        {"\\scripts\\a;b.py", "\\scripts\\a;b.py"},
        {"\\..\\outside\\secret.txt", "\\..\\outside\\secret.txt"},
        {"\\QBMenus\\Species.TGL", "\\QBMenus\\Species.TGL"},
        // Exists, but cannot be read as a file; does not exist (a package
        // with a silently empty file is never made).
        {"\\scripts\\folder.py", platform::shownPath(game) + "\\scripts\\folder.py!!!  (it is a folder)"},
        {"\\scripts\\gone.py", platform::shownPath(game) + "\\scripts\\gone.py!!!  (it does not exist)"},
    };
    for (const Case& c : cases) {
        const PackResult r = writePackage(orvix("t"), {"\\scripts\\ok.py", c.entry}, "d");
        EXPECT_FALSE(r.ok) << c.entry.toStdString();
        EXPECT_TRUE(r.message.contains(c.named)) << r.message.toStdString();
        EXPECT_EQ(readFile(orvix("t")), "old package");
        EXPECT_EQ(orvixFolder(), QStringList{"t.Orvix"});
    }
}

TEST_F(PackageWriterTest, UnwritablePackageIsReportedWithItsPath)
{
    ASSERT_TRUE(writeFile(gameFile("/scripts/ok.py"), "ok"));
    const QString path = program + "/NoSuchFolder/t.Orvix";
    const PackResult r = writePackage(path, {"\\scripts\\ok.py"}, "d");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Can't write the Orvix File " + platform::shownPath(path)
                             + "!!!  (No such file or directory)  The Orvix File was not Created!");
}

TEST_F(PackageWriterTest, GameEntriesNeedAGameFolder)
{
    ASSERT_TRUE(writeFile(programFile("/ShipTGLs/X.TGL"), "R"));
    for (const QString& gamePath : {QString(), outside}) {
        LIB().GamePath = gamePath;
        // With no game folder, "\secret.txt" would be read from the root or elsewhere.
        EXPECT_FALSE(writePackage(orvix("t"), {"\\secret.txt"}, "d").ok);
        EXPECT_FALSE(QFile::exists(orvix("t")));
        // A package of program-folder entries only needs no game folder.
        EXPECT_TRUE(writePackage(orvix("t"), {"\\ShipTGLs\\X.TGL"}, "d").ok);
        QFile::remove(orvix("t"));
    }
}

TEST_F(PackageWriterTest, MakeOrvixMessages)
{
    ASSERT_TRUE(writeFile(gameFile("/scripts/ok.py"), "ok"));
    struct Case {
        QString name;
        QStringList entries;
        QString said;
        bool made;
    };
    const Case cases[] = {
        {"", {"\\scripts\\ok.py"}, "Warning: You did not enter a File Name!!!", false},
        {"t", {}, "Warning: There are no Files Selected to add to the Orvix File!!!", false},
        {"..\\t", {"\\scripts\\ok.py"}, "Critical: That is not a Valid Orvix File Name!!!", false},
        {"../t", {"\\scripts\\ok.py"}, "Critical: That is not a Valid Orvix File Name!!!", false},
        {"t", {"\\scripts\\ok.py"}, "Information: \"t.Orvix\" has been Created!", true},
    };
    for (const Case& c : cases) {
        pac.said.clear();
        LIB().CurrentTool = "Packager";
        EXPECT_EQ(MakeOrvix(c.name, c.entries), c.made) << c.said.toStdString();
        EXPECT_EQ(pac.said, QStringList{c.said});
        EXPECT_EQ(LIB().CurrentTool, "Packager");
        EXPECT_EQ(QFile::exists(orvix("t")), c.made);
    }
    EXPECT_FALSE(QFile::exists(program + "/t.Orvix"));
    EXPECT_FALSE(QFile::exists(root + "/t.Orvix"));
}

TEST_F(PackageWriterTest, AFileChangingWhileItIsPackedNeverGivesAPackageThatFailsToInstall)
{
    // Another program writes the separator line into a file, somewhere in it
    // or at its end, at some moment while the package is made: either the
    // package is refused, or it holds the bytes that were checked and reads
    // back whole.
    const QByteArray start(32 << 20, 'm');
    const QByteArray line = "\r\n===Next File===\r\n";
    const QStringList entries{"\\data\\Models\\Ships\\G\\G.nif", "\\scripts\\ships\\G.py"};
    // The moments range over twice the time of one package made undisturbed,
    // so that some changes fall within it and some after it on a fast build
    // and on a slow one alike.
    ASSERT_TRUE(writeFile(gameFile("/data/Models/Ships/G/G.nif"), start));
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/G.py"), "g"));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(writePackage(orvix("t"), entries, "d").ok);
    const quint32 spanUs = quint32(std::max<qint64>(2 * timer.nsecsElapsed() / 1000, 1000));
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(writeFile(gameFile("/data/Models/Ships/G/G.nif"), start));
        ASSERT_TRUE(writeFile(gameFile("/scripts/ships/G.py"), "g"));
        const int delayUs = int(random() % spanUs);
        const qint64 at = round % 2 ? start.size() : qint64(random() % quint32(start.size() - line.size()));
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            QFile f(gameFile("/data/Models/Ships/G/G.nif"));
            if (f.open(QIODevice::ReadWrite) && f.seek(at))
                f.write(line);
        });
        const PackResult r = writePackage(orvix("t"), entries, "d");
        other.join();
        if (!r.ok) {
            ++refused;
            EXPECT_TRUE(r.message.contains("===Next File===")) << r.message.toStdString();
            continue;
        }
        const PackageLayout layout = readPackageLayout(orvix("t"));
        ASSERT_TRUE(layout.ok()) << round << ": " << layout.problem.toStdString();
        ASSERT_EQ(layout.blocks.size(), 2);
        EXPECT_EQ(layout.blocks[1].size, 1);
    }
    EXPECT_LT(refused, 20) << "every change came before the file was read: the test tried nothing";
}
