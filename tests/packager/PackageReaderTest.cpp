/*
 * Exercises the package reader end to end against a sandbox holding a game folder and a program
 * folder. Packages are either written with MakeOrvix or writePackage from real files, or put
 * together byte by byte with craftPackage and handHeader. Each one is installed through UnpakTest,
 * and the test then checks the files on disk, the messages recorded in pac.said, the overwrite
 * questions in pac.asked and the progress callbacks. Refusals are checked by comparing a snapshot
 * of the whole sandbox taken before and after the install, so any write at all fails the test.
 */
#include "packager/PackageFormat.h"
#include "packager/PackageReader.h"
#include "packager/PackageWriter.h"
#include "packager/PackagerTestKit.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QDir>

#include <functional>
#include <tuple>

using namespace packager;
using packtest::craftPackage;
using packtest::readFile;
using packtest::snapshot;
using packtest::writeFile;

namespace {
// Success message that every complete install is expected to say, with nothing after it unless
// files were kept.
const QString kInstalled = "Information: Orvix \"mod\" has been installed into your Game!";

// Builds repeat runs of all 256 byte values, so zero, CR, LF, ";" and "=" all appear; everyByte(4)
// gives 1024 bytes.
QByteArray everyByte(int repeat)
{
    QByteArray bytes;
    for (int r = 0; r < repeat; ++r)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

// Bytes that look like a model: no separator, but CR LF, ";" and "=" runs.
QByteArray modelBytes(qint64 size, quint32 seed)
{
    // Every byte is overwritten by the loop, so the uninitialized buffer is never read.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        // A linear congruential step: quint32 arithmetic wraps modulo 2^32, so the sequence
        // depends only on the seed and can be repeated.
        seed = seed * 1664525u + 1013904223u;
        // Takes the top 8 bits of the state, which vary more than its low bits.
        bytes[i] = char(seed >> 24);
    }
    return bytes;
}
}  // namespace

class PackageReaderTest : public packtest::Sandbox {
protected:
    // Packages live in the program folder's Orvixs subfolder, as name + ".Orvix".
    QString orvix(const QString& name) const { return program + "/Orvixs/" + name + ".Orvix"; }
    // ASSERT_TRUE inside a helper only returns from the helper, so the calling test keeps running
    // after a failed write.
    void putPackage(const QByteArray& bytes) { ASSERT_TRUE(writeFile(orvix("mod"), bytes)); }
};

TEST_F(PackageReaderTest, WriteListInstallKeepsEveryByte)
{
    // One binary file with every byte value, one model over two stream blocks long so reads cross
    // block boundaries, one script holding a near-separator line, and one empty file.
    const QMap<QString, QByteArray> files = {
        {"\\data\\Models\\Ships\\Galaxy\\all.bin", everyByte(4)},
        {"\\data\\Models\\Ships\\Galaxy\\High\\big.nif", modelBytes(2 * kStreamBlock + 12345, 7)},
        {"\\scripts\\ships\\marks.py", "a\r\n\r\n;b;\r\n===Next File==\r\n"},
        {"\\data\\empty.txt", ""},
    };
    QStringList entries;
    // QMap iterates in key order, so entries lists the files sorted, and the package list is
    // expected in that same order.
    for (auto it = files.begin(); it != files.end(); ++it) {
        entries << it.key();
        // Entries use backslashes from the game folder's root; they become "/" paths under the
        // sandbox game folder.
        ASSERT_TRUE(writeFile(game + QString(it.key()).replace('\\', '/'), it.value()));
    }
    ASSERT_TRUE(MakeOrvix("mod", entries));
    EXPECT_EQ(LoadPackageList("mod"), entries);
    EXPECT_EQ(LIB().ReadChunkSize, 16384);

    // The source files are deleted so that the install has to recreate every byte from the package
    // alone.
    ASSERT_TRUE(QDir(game + "/data").removeRecursively());
    ASSERT_TRUE(QDir(game + "/scripts").removeRecursively());
    // Clearing pac.said first leaves only the install's own message to check.
    pac.said.clear();
    // Empty progress and question callbacks; no question is expected, because every file is
    // missing.
    const InstallResult r = UnpakTest("mod", {}, {});
    EXPECT_TRUE(r.installed);
    EXPECT_EQ(r.entries, entries);
    EXPECT_EQ(pac.said, QStringList{kInstalled});
    EXPECT_TRUE(pac.asked.isEmpty());
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_EQ(readFile(game + QString(it.key()).replace('\\', '/')), it.value()) << it.key().toStdString();
    EXPECT_TRUE(QFileInfo(gameFile("/data/empty.txt")).isFile()) << "an empty block makes an empty file";

    // The read moves the bar from 1 to the package's size, with the
    // package's path in Windows form; then the writing moves it by the bytes
    // written, showing each file where it goes.
    std::vector<std::tuple<QString, qint64, qint64>> steps;
    // The second install finds every file present, and the question callback answers "All", which
    // overwrites them without asking again.
    UnpakTest("mod", [&](const QString& current, qint64 value, qint64 m) { steps.emplace_back(current, value, m); },
              [](const QString&) { return QStringLiteral("All"); });
    const QString package = platform::shownPath(orvix("mod"));
    // In this sandbox the Windows form of the package path begins with the drive "Z:\".
    EXPECT_TRUE(package.startsWith("Z:\\")) << package.toStdString();
    qsizetype i = 0;
    // The read phase is the leading run of steps whose current path is the package; its values
    // never go down, and its maximum is the package's size on disk.
    for (qint64 last = 0; i < qsizetype(steps.size()) && std::get<0>(steps[i]) == package; ++i) {
        EXPECT_GE(std::get<1>(steps[i]), last);
        last = std::get<1>(steps[i]);
        EXPECT_EQ(std::get<2>(steps[i]), QFileInfo(orvix("mod")).size());
    }
    ASSERT_GT(i, 0);
    // The read phase finishes exactly at the package size.
    EXPECT_EQ(std::get<1>(steps[i - 1]), QFileInfo(orvix("mod")).size());
    // The maximum for the write phase is the sum of all file sizes, the empty file counting zero.
    qint64 total = 0;
    for (const QByteArray& bytes : files)
        total += bytes.size();
    QStringList shown;
    // The write phase starts from 1, and its values never go down, up to the total.
    for (qint64 last = 1; i < qsizetype(steps.size()); ++i) {
        shown << std::get<0>(steps[i]);
        EXPECT_GE(std::get<1>(steps[i]), last);
        last = std::get<1>(steps[i]);
        EXPECT_EQ(std::get<2>(steps[i]), total);
    }
    EXPECT_EQ(std::get<1>(steps.back()), total);
    QStringList wanted;
    for (const QString& entry : entries)
        wanted << platform::shownPath(game) + entry;
    // The final step carries an empty path, which clears the current file shown once writing ends.
    wanted << QString();
    EXPECT_EQ(shown, wanted);
}

TEST_F(PackageReaderTest, SeparatorLinesAroundTheReadBoundary)
{
    ASSERT_TRUE(writeFile(gameFile("/b.txt"), "tail"));
    // Blocks start right after the header and the list, which is closed by the ";" line.
    const qint64 blocksStart = packtest::handHeader("d").size() + QByteArray("\\a.bin\r\n\\b.txt\r\n;\r\n").size();
    // The first separator begins from 20 bytes before the first 1 MiB read
    // ends to 2 bytes after: split, with its line ends split, or just past.
    for (qint64 shift = -20; shift <= 2; ++shift) {
        // With shift = 2 the block is exactly kStreamBlock bytes; with shift = -20 it is
        // kStreamBlock - 22.
        const qint64 size = kStreamBlock + shift - 2;
        ASSERT_TRUE(writeFile(gameFile("/a.bin"), QByteArray(size, '=')));
        ASSERT_TRUE(writePackage(orvix("mod"), {"\\a.bin", "\\b.txt"}, "d").ok);
        const PackageLayout layout = readPackageLayout(orvix("mod"));
        ASSERT_TRUE(layout.ok()) << shift << ": " << layout.problem.toStdString();
        ASSERT_EQ(layout.blocks.size(), 2);
        EXPECT_EQ(layout.blocks[0].offset, blocksStart);
        EXPECT_EQ(layout.blocks[0].size, size);
        // The separator "\r\n===Next File===\r\n" takes 2 + 15 + 2 = 19 bytes, so the second block
        // starts 19 bytes after the first one ends.
        EXPECT_EQ(layout.blocks[1].offset, blocksStart + size + 19);
        EXPECT_EQ(layout.blocks[1].size, 4);
    }
}

TEST_F(PackageReaderTest, LoaderReadsTheListOnly)
{
    // Three entries but only two blocks: loading the list does not check that the counts agree.
    putPackage(craftPackage({"\\data\\Models\\Ships\\Galaxy\\Galaxy.nif", "\\scripts\\ships\\Galaxy.py",
                             "\\ShipTGLs\\Galaxy.TGL"},
                            {"m", "s"}));  // blocks are not the loader's business
    const QStringList entries = LoadPackageList("mod");
    ASSERT_EQ(entries.size(), 3);
    QStringList names;
    for (const QString& e : entries)
        names << entryFileName(e);
    // entryFileName keeps only the last path component of each entry.
    EXPECT_EQ(names, (QStringList{"Galaxy.nif", "Galaxy.py", "Galaxy.TGL"}));
    EXPECT_TRUE(pac.said.isEmpty());

    // Not a package, or a list that is not closed: no list, nothing said.
    for (const QByteArray& bytes : {QByteArray("just text;\r\n\r\n\\x.py\r\n;\r\n"),
                                    packtest::handHeader("d") + "\\x.py\r\n"}) {
        putPackage(bytes);
        EXPECT_TRUE(LoadPackageList("mod").isEmpty());
        EXPECT_TRUE(pac.said.isEmpty());
    }

    // A list with an entry that leads elsewhere is not taken at all.
    putPackage(craftPackage({"\\scripts\\ok.py", "\\..\\..\\home\\me\\.ssh\\id_rsa"}, {"a", "b"}));
    EXPECT_TRUE(LoadPackageList("mod").isEmpty());
    ASSERT_EQ(pac.said.size(), 1);
    EXPECT_TRUE(pac.said[0].startsWith(
        "Critical: Orvix \"mod\" holds an unsafe entry: \\..\\..\\home\\me\\.ssh\\id_rsa ("))
        << pac.said[0].toStdString();
    // A package name that itself climbs out of the package folder also yields an empty list.
    EXPECT_TRUE(LoadPackageList("..\\mod").isEmpty());
}

TEST_F(PackageReaderTest, OverwriteQuestionRoads)
{
    // One answer sequence for the overwrite questions, which files end up new, how many questions
    // are expected, and the text appended after the success message.
    struct Case {
        QStringList answers;
        bool firstWritten, secondWritten;
        int questions;
        QString kept;  // after the success message: the files left as they were
    };
    // "All" answers the first question and covers the second file too, so only one question is
    // asked; "No" or "Yes" answers one file at a time.
    const Case cases[] = {
        {{"All"}, true, true, 1, ""},
        {{"No", "Yes"}, false, true, 2,
         "  1 of its 3 Files was already in your Game and was kept as it was: \\scripts\\ships\\G.py"},
        {{"Yes", "No"}, true, false, 2,
         "  1 of its 3 Files was already in your Game and was kept as it was: \\scripts\\Custom\\Ships\\G.py"},
        // box closed without an answer
        {{"", ""}, false, false, 2,
         "  2 of its 3 Files were already in your Game and were kept as they were: \\scripts\\ships\\G.py, "
         "\\scripts\\Custom\\Ships\\G.py"},
    };
    putPackage(craftPackage({"\\scripts\\ships\\G.py", "\\scripts\\Custom\\Ships\\G.py", "\\data\\new.txt"},
                            {"new ship", "new plugin", "new"}));
    // Both existing files are reset before each case, and the new file is removed, so every case
    // starts from the same state.
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(gameFile("/scripts/ships/G.py"), "old ship"));
        ASSERT_TRUE(writeFile(gameFile("/scripts/Custom/Ships/G.py"), "old plugin"));
        QFile::remove(gameFile("/data/new.txt"));
        pac.asked.clear();
        pac.firsts.clear();
        pac.said.clear();
        pac.answers = c.answers;
        const InstallResult r = UnpakTest("mod");
        EXPECT_TRUE(r.installed);
        EXPECT_EQ(pac.said, QStringList{kInstalled + c.kept});
        EXPECT_EQ(readFile(gameFile("/scripts/ships/G.py")), c.firstWritten ? "new ship" : "old ship");
        EXPECT_EQ(readFile(gameFile("/scripts/Custom/Ships/G.py")), c.secondWritten ? "new plugin" : "old plugin");
        EXPECT_EQ(readFile(gameFile("/data/new.txt")), "new");  // a new file is written without a question
        ASSERT_EQ(pac.asked.size(), c.questions);
        // The question names the path inside the game folder: two G.py are told apart.
        EXPECT_EQ(pac.asked[0], "File \\scripts\\ships\\G.py already exists!!!  Would you like to Overwrite???");
        // No has the keyboard: Enter overwrites nothing.
        EXPECT_EQ(pac.firsts, std::vector<PacFirst>(pac.asked.size(), PacFirst::No));
        if (c.questions == 2) {
            EXPECT_EQ(pac.asked[1],
                      "File \\scripts\\Custom\\Ships\\G.py already exists!!!  Would you like to Overwrite???");
        }
    }
}

// The ship plugins of a package are written under one lock of the plugin
// folder, held from the first plugin to the end of the install (questions
// included), so that no other program rewrites a plugin in between.
TEST_F(PackageReaderTest, PluginsAreWrittenUnderOneLockHeldToTheEnd)
{
    ASSERT_TRUE(writeFile(gameFile("/scripts/Custom/Ships/Galaxy.py"), "old plugin"));
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/Galaxy.py"), "old ship"));
    // The first plugin, spelled in another letter case as mods often have
    // it, takes the lock before the first question.
    putPackage(craftPackage({"\\Scripts\\custom\\SHIPS\\Akira.py", "\\scripts\\Custom\\Ships\\Galaxy.py",
                             "\\scripts\\ships\\Galaxy.py"},
                            {"akira plugin", "new plugin", "new ship"}));
    // The lock is taken on the plugin folder itself, in the platform's native path form.
    const QString plugins = platform::nativePath(game + "/scripts/Custom/Ships");
    QList<bool> heldByAnother;
    // Each question probes the lock with a zero wait; a probe that cannot lock means the install
    // is still holding it.
    const InstallResult r = UnpakTest("mod", {}, [&](const QString&) {
        const platform::LockFile probe(plugins, 0);
        heldByAnother << !probe.locked();
        return QStringLiteral("Yes");
    });
    EXPECT_TRUE(r.installed);
    // Two questions are asked (two Galaxy.py files exist), and the lock is held at both.
    EXPECT_EQ(heldByAnother, (QList<bool>{true, true}));
    EXPECT_EQ(readFile(gameFile("/scripts/Custom/Ships/Akira.py")), "akira plugin");
    EXPECT_EQ(readFile(gameFile("/scripts/Custom/Ships/Galaxy.py")), "new plugin");
    EXPECT_EQ(readFile(gameFile("/scripts/ships/Galaxy.py")), "new ship");
    // Once the install returns, the lock can be taken again, so it was released.
    const platform::LockFile after(plugins, 0);
    EXPECT_TRUE(after.locked()) << after.errorString().toStdString();
}

// Many files kept: how many, without a list that would fill the message.
TEST_F(PackageReaderTest, ManyFilesKeptAreCountedNotListed)
{
    QList<QByteArray> entries;
    QList<QByteArray> blocks;
    // Six existing files, each answered No, plus one new file: 6 of 7 kept.
    for (int i = 1; i <= 6; ++i) {
        entries << "\\scripts\\ships\\S" + QByteArray::number(i) + ".py";
        blocks << "new";
        ASSERT_TRUE(writeFile(gameFile(QStringLiteral("/scripts/ships/S%1.py").arg(i)), "old"));
    }
    entries << "\\scripts\\ships\\New.py";
    blocks << "new";
    putPackage(craftPackage(entries, blocks));
    pac.answers = {"No", "No", "No", "No", "No", "No"};
    EXPECT_TRUE(UnpakTest("mod").installed);
    // Unlike the cases with one or two kept files, the message gives only the count and ends with
    // a period.
    EXPECT_EQ(pac.said, QStringList{kInstalled + "  6 of its 7 Files were already in your Game and were kept as they "
                                                 "were."});
    EXPECT_EQ(readFile(gameFile("/scripts/ships/S6.py")), "old");
    EXPECT_EQ(readFile(gameFile("/scripts/ships/New.py")), "new");
}

TEST_F(PackageReaderTest, EntriesSpelledOtherwiseLandWhereTheGameFolderHasThem)
{
    // The game folder already spells these folders with capitals; entries in any letter case are
    // expected to go into them.
    ASSERT_TRUE(QDir().mkpath(gameFile("/Scripts/Ships")));
    putPackage(craftPackage({"\\scripts\\ships\\A.py", "\\SCRIPTS\\SHIPS\\a.PY", "\\Data\\New\\x.tga",
                             "\\data\\new\\y.tga"},
                            {"first", "second", "x", "y"}));
    // The only question is for the second spelling of A.py, and answering No keeps the first
    // block's content.
    pac.answers = {"No"};
    EXPECT_TRUE(UnpakTest("mod").installed);
    // The second spelling of one file is that file, made a moment before.
    EXPECT_EQ(pac.asked, QStringList{"File \\SCRIPTS\\SHIPS\\a.PY already exists!!!  Would you like to Overwrite???"});
    EXPECT_EQ(readFile(gameFile("/Scripts/Ships/A.py")), "first");
    // No twin folders: what exists, or was made first, takes in the rest.
    const auto names = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    // Sorted listing of the game root: the existing Scripts folder, the Data folder made for the
    // first data entry, and the sandbox's executable.
    EXPECT_EQ(names(game), (QStringList{"Data", "Scripts", "stbc.exe"}));
    EXPECT_EQ(names(gameFile("/Scripts/Ships")), QStringList{"A.py"});
    EXPECT_EQ(names(gameFile("/Data")), QStringList{"New"});
    EXPECT_EQ(names(gameFile("/Data/New")), (QStringList{"x.tga", "y.tga"}));
}

TEST_F(PackageReaderTest, AnEmptyBlockMakesAMissingFileAndNeverEmptiesOne)
{
    // An existing file whose block is empty must stay as it is, while a missing file with an empty
    // block is created with size 0.
    ASSERT_TRUE(writeFile(gameFile("/scripts/x.py"), "kept"));
    putPackage(craftPackage({"\\scripts\\x.py", "\\scripts\\Custom\\Ships\\__init__.py"}, {"", ""}));
    // An answer is queued, but no question is expected, since an empty block never overwrites.
    pac.answers = {"Yes"};
    EXPECT_TRUE(UnpakTest("mod").installed);
    EXPECT_EQ(readFile(gameFile("/scripts/x.py")), "kept");
    EXPECT_TRUE(pac.asked.isEmpty()) << "nothing would be written, so nothing is asked";
    EXPECT_TRUE(QFileInfo(gameFile("/scripts/Custom/Ships/__init__.py")).isFile());
    EXPECT_EQ(QFileInfo(gameFile("/scripts/Custom/Ships/__init__.py")).size(), 0);
}

TEST_F(PackageReaderTest, EntriesThatCannotAllBeFilesRefuseThePackage)
{
    struct Case {
        QList<QByteArray> entries;
        // A null onDisk puts nothing in the game folder; the clash then lies only among the
        // package's own entries.
        const char* onDisk;  // a file (or, ending in "/", a folder) the game folder holds
        QString says;
        core::EntryRule rule;
    };
    // Paths are compared case-insensitively, so \data\x clashes with the folder needed by
    // \Data\X\y.tga; each case names the entry refused and the rule reported.
    const Case cases[] = {
        {{"\\a", "\\a\\b"}, nullptr, "\\a (the package also holds \\a\\b, which needs a folder in its place)", core::EntryRule::FolderOfAnotherEntry},
        {{"\\Data\\X\\y.tga", "\\data\\x"}, nullptr,
         "\\data\\x (the package also holds \\Data\\X\\y.tga, which needs a folder in its place)", core::EntryRule::FolderOfAnotherEntry},
        // Entries of one folder in a row, the folder's name taken by a later file.
        {{"\\a\\b\\c.py", "\\a\\b\\d.py", "\\a\\B"}, nullptr,
         "\\a\\B (the package also holds \\a\\b\\c.py, which needs a folder in its place)", core::EntryRule::FolderOfAnotherEntry},
        // A file, then an entry whose folder is that file's whole path.
        {{"\\a\\x.py", "\\a\\b", "\\a\\b\\c.py"}, nullptr,
         "\\a\\b (the package also holds \\a\\b\\c.py, which needs a folder in its place)", core::EntryRule::FolderOfAnotherEntry},
        {{"\\scripts\\ok.py", "\\data\\Models\\Ships\\x.nif"}, "data/models",
         "\\data\\Models\\Ships\\x.nif (\\data\\models is a file, where a folder is needed)", core::EntryRule::FileInTheWay},
        {{"\\scripts\\ok.py", "\\scripts\\ships\\G.py"}, "scripts/Ships/g.py/",
         "\\scripts\\ships\\G.py (a folder or other thing than a file has its name)", core::EntryRule::NotAFile},
    };
    for (const Case& c : cases) {
        // Each case starts with no data or scripts folder, so earlier cases leave nothing behind.
        ASSERT_TRUE(QDir(game + "/data").removeRecursively() && QDir(game + "/scripts").removeRecursively());
        if (c.onDisk) {
            const QString path = game + "/" + c.onDisk;
            ASSERT_TRUE(path.endsWith('/') ? QDir().mkpath(path) : writeFile(path, "x"));
        }
        QList<QByteArray> blocks;
        for (qsizetype i = 0; i < c.entries.size(); ++i)
            blocks << "data";
        putPackage(craftPackage(c.entries, blocks));
        const auto before = snapshot(root);
        pac.said.clear();
        // "All" would allow overwriting; the package is still refused before any question or
        // write.
        pac.answers = {"All"};
        const InstallResult result = UnpakTest("mod");
        EXPECT_FALSE(result.installed);
        EXPECT_EQ(result.refusedBy, c.rule) << c.says.toStdString();
        EXPECT_EQ(snapshot(root), before);
        EXPECT_EQ(pac.said, QStringList{"Critical: Orvix \"mod\" can't be installed: " + c.says
                                        + "!!!  Nothing was installed."});
    }
}

TEST_F(PackageReaderTest, HostileEntriesRefuseTheWholePackage)
{
    using R = core::EntryRule;
    // Each entry is paired with the rule expected to reject it; a mixed-slash path is caught as a
    // reserved character before its ".." parts are looked at.
    const std::pair<QByteArray, R> hostile[] = {
        {"\\..\\outside\\secret.txt", R::DotName},
        {"\\scripts\\..\\..\\outside\\secret.txt", R::DotName},
        {"\\scripts/../../outside/secret.txt", R::ReservedCharacter},
        {"C:\\outside\\secret.txt", R::LeadingBackslash},
        {"\\\\server\\share\\x.py", R::NetworkPath},
        {"\\ShipTGLs\\..\\..\\outside\\secret.TGL", R::DotName},
        {"\\QBMenus\\Species.TGL", R::ShipDefinition},
        {"\\scripts\\CON.py", R::DeviceName},
        {"\\scripts\\a:b.py", R::ReservedCharacter},
        {"\\scripts\\\\x.py", R::EmptyName},
        {"\\scripts\\x.py.", R::TrailingDotOrBlank},
        {"\\ShipTGLs\\..TGL", R::ShipDefinition},           // merged as the ship "."
        {"\\ShipTGLs\\Galaxy.TGL.TGL", R::ShipDefinition},  // merged as the ship "Galaxy"
    };
    // The existing table under QBMenus lets the test confirm that an entry aimed at it is refused
    // and leaves it untouched.
    ASSERT_TRUE(writeFile(programFile("/QBMenus/Species.TGL"), "species"));
    for (const auto& [entry, rule] : hostile) {
        // A good entry first: it must not be written either.
        putPackage(craftPackage({"\\scripts\\good.py", entry}, {"good", "evil"}));
        const auto before = snapshot(root);
        pac.said.clear();
        const InstallResult result = UnpakTest("mod");
        EXPECT_FALSE(result.installed);
        EXPECT_EQ(result.refusedBy, rule) << entry.toStdString();
        EXPECT_EQ(snapshot(root), before) << entry.toStdString();
        ASSERT_EQ(pac.said.size(), 1);
        const QString start = "Critical: Orvix \"mod\" holds an unsafe entry: " + QString::fromLatin1(entry) + " (";
        EXPECT_TRUE(pac.said[0].startsWith(start))
            << pac.said[0].toStdString();
        // Each refusal message both names the entry and says that nothing was installed.
        EXPECT_TRUE(pac.said[0].endsWith("Nothing was installed."));
    }
}

TEST_F(PackageReaderTest, DamagedPackagesAreRefusedWhole)
{
    // Reference package whose last block "B" is followed by its 19-byte separator, so the last 20
    // bytes are exactly b.py's block plus its separator.
    const QByteArray whole = craftPackage({"\\scripts\\a.py", "\\scripts\\b.py"}, {"A", "B"});
    struct Case {
        QByteArray bytes;
        QString says;
    };
    // Cutting 2 bytes leaves the final separator without its line end; cutting 10 ends inside the
    // separator; cutting 20 ends right after a.py's separator.
    const Case cases[] = {
        {whole.left(whole.size() - 2), "the file for \\scripts\\b.py is not followed by a proper separator line"},
        {whole.left(whole.size() - 10), "it ends before the end of the file for \\scripts\\b.py"},
        {whole.left(whole.size() - 20), "it ends before the end of the file for \\scripts\\b.py"},
        {craftPackage({"\\scripts\\a.py", "\\scripts\\b.py"}, {"A\r\n===Next File===\r\nA2", "B"}),
         "it holds more files than its list names"},
        {whole + "junk", "it holds more data after the file for \\scripts\\b.py"},
        {craftPackage({"\\scripts\\a.py"}, {"A===Next File===\r\n"}),
         "the file for \\scripts\\a.py is not followed by a proper separator line"},
        {packtest::handHeader("d") + "\\scripts\\a.py\r\n", "its list of files is not closed by \";\""},
        {packtest::handHeader("d") + ";\r\n", "its list of files is empty"},
    };
    for (const Case& c : cases) {
        putPackage(c.bytes);
        const auto before = snapshot(root);
        pac.said.clear();
        EXPECT_FALSE(UnpakTest("mod").installed);
        EXPECT_EQ(snapshot(root), before);
        EXPECT_EQ(pac.said,
                  QStringList{"Critical: Orvix \"mod\" is damaged: " + c.says + "!!!  Nothing was installed."});
    }

    // A package whose first line is not the expected header is named by its file name and is not
    // written at all.
    putPackage("#####\r\n\r\n\\scripts\\a.py\r\n;\r\nA\r\n===Next File===\r\n");
    pac.said.clear();
    EXPECT_FALSE(UnpakTest("mod").installed);
    EXPECT_EQ(pac.said, QStringList{"Critical: \"mod.Orvix\" is not an Orvix File!!!  Nothing was installed."});
    EXPECT_FALSE(QFile::exists(gameFile("/scripts/a.py")));
}

TEST_F(PackageReaderTest, LinksLeadingOutOfTheGameFolderAreRefused)
{
    ASSERT_TRUE(QDir().mkpath(game + "/scripts"));
    // Symbolic links inside the game folder: one folder link and one file link, both pointing
    // outside the sandbox's game folder.
    ASSERT_TRUE(QFile::link(outside, game + "/scripts/ships"));
    ASSERT_TRUE(QDir().mkpath(game + "/data"));
    ASSERT_TRUE(QFile::link(outside + "/secret.txt", game + "/data/icon.tga"));
    // Writing through the folder link, making a new folder through it, and replacing the file link
    // are all expected to be refused as leading out.
    for (const QByteArray& entry : {QByteArray("\\scripts\\ships\\x.py"), QByteArray("\\scripts\\ships\\new\\x.py"),
                                    QByteArray("\\data\\icon.tga")}) {
        putPackage(craftPackage({"\\scripts\\good.py", entry}, {"good", "evil"}));
        const auto before = snapshot(root);
        pac.said.clear();
        pac.answers = {"All"};
        const InstallResult result = UnpakTest("mod");
        EXPECT_FALSE(result.installed);
        EXPECT_EQ(result.refusedBy, core::EntryRule::LeadsOut) << entry.toStdString();
        EXPECT_EQ(snapshot(root), before) << entry.toStdString();
        ASSERT_EQ(pac.said.size(), 1);
        EXPECT_TRUE(pac.said[0].contains("holds an unsafe entry: " + QString::fromLatin1(entry)));
    }

    // Nor does CreateFolderPath make folders through such a link.
    CreateFolderPath("\\scripts\\ships\\Galaxy\\x.py");
    EXPECT_FALSE(QFile::exists(outside + "/Galaxy"));
    CreateFolderPath("\\data\\Models\\Ships\\x.nif");
    EXPECT_TRUE(QFileInfo(game + "/data/Models/Ships").isDir());
    EXPECT_FALSE(QFile::exists(game + "/data/Models/Ships/x.nif"));
}

TEST_F(PackageReaderTest, RefusesWithoutAGameFolderOrAPackage)
{
    // A valid package is in place, so every refusal below comes from the game path or the name
    // alone.
    putPackage(craftPackage({"\\secret2.txt"}, {"x"}));
    struct Case {
        QString gamePath, name, says;
    };
    // A null path and a folder that is not a game folder are both refused; an empty name gets a
    // warning; a missing name and a name climbing out of the package folder are invalid.
    const Case cases[] = {
        {QString(), "mod", "Critical: This is not a Valid Bridge Commander Folder to edit!!!"},
        {outside, "mod", "Critical: This is not a Valid Bridge Commander Folder to edit!!!"},
        {game, "", "Warning: You did not enter a File Name!!!"},
        {game, "nothing", "Critical: That is not a Valid Orvix File Name!!!"},
        {game, "..\\Orvixs\\mod", "Critical: That is not a Valid Orvix File Name!!!"},
    };
    for (const Case& c : cases) {
        // GamePath is set on the shared library state, which UnpakTest reads.
        LIB().GamePath = c.gamePath;
        const auto before = snapshot(root);
        pac.said.clear();
        EXPECT_FALSE(UnpakTest(c.name).installed);
        EXPECT_EQ(pac.said, QStringList{c.says});
        EXPECT_EQ(snapshot(root), before);
    }
}

TEST_F(PackageReaderTest, FailedWriteIsReportedAndNoSuccessClaimed)
{
    // A read-only file is not replaced, as on Windows, whoever runs the program.
    ASSERT_TRUE(writeFile(gameFile("/scripts/ships/G.py"), "old"));
    // Removing the write permissions makes replacing the file fail with a permission error.
    ASSERT_TRUE(QFile::setPermissions(gameFile("/scripts/ships/G.py"), QFileDevice::ReadOwner | QFileDevice::ReadOther));
    putPackage(craftPackage({"\\scripts\\ships\\G.py", "\\scripts\\ships\\H.py"}, {"g", "h"}));
    pac.answers = {"Yes"};
    const InstallResult r = UnpakTest("mod");
    EXPECT_FALSE(r.installed);
    // The write failure is shown in a box with the file's Windows path and the system's reason,
    // apart from the final message.
    EXPECT_EQ(boxes.shown, QStringList{"Can't write to File " + platform::shownPath(game)
                                       + "\\scripts\\ships\\G.py!!!  This File is Corrupted or Missing!  "
                                         "(Permission denied)"});
    EXPECT_EQ(readFile(gameFile("/scripts/ships/G.py")), "old");
    // A failed file does not stop the install; the next file is still written.
    EXPECT_EQ(readFile(gameFile("/scripts/ships/H.py")), "h");  // the install went on
    EXPECT_EQ(pac.said, QStringList{"Critical: Orvix \"mod\" was NOT completely installed into your Game!  Some "
                                    "Files could not be written."});
    // The folder holds only the two entries afterwards: no temporary file from the failed replace
    // is left behind.
    EXPECT_EQ(QDir(gameFile("/scripts/ships")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"G.py", "H.py"}));
}

TEST_F(PackageReaderTest, ShipDefinitionsGoToTheProgramFolderAndAreMergedOnce)
{
    using packtest::Entry3;
    // Game tables start with one Akira row each, so merged rows can be counted against that
    // baseline.
    packtest::writeTable(gameFile("/data/TGL/Ships.TGL"), {{"Akira", "Akira class", "Akira.wav"}});
    packtest::writeTable(gameFile("/data/TGL/QuickBattle/QuickBattle.TGL"), {{"Akira", "Akira class", "a.mp3"}});
    // Writes a three-row definition under the program folder and packs it; the long name lets a
    // later package be told apart.
    auto packDefinition = [&](const QString& longName) {
        packtest::writeTable(programFile("/ShipTGLs/Galaxy.TGL"),
                             {{"Galaxy", longName, "Galaxy.wav"},
                              {"Galaxy Description", "Description: d", "GalaxyDescription.wav"},
                              {"QBGalaxy", longName, "sfx/QuickBattle/Galaxy.mp3"}});
        ASSERT_TRUE(MakeOrvix("mod", {"\\ShipTGLs\\Galaxy.TGL"}));
    };
    packDefinition("USS One");
    const QByteArray packed = readFile(programFile("/ShipTGLs/Galaxy.TGL"));
    // The definition is removed from the program folder, so the first install has to recreate it.
    QFile::remove(programFile("/ShipTGLs/Galaxy.TGL"));
    // Two installs of one package: the second finds the same definition and asks nothing, and the
    // Galaxy rows are not duplicated.
    for (int round = 0; round < 2; ++round) {
        pac.asked.clear();
        EXPECT_TRUE(UnpakTest("mod").installed);
        EXPECT_TRUE(pac.asked.isEmpty());
        EXPECT_EQ(readFile(programFile("/ShipTGLs/Galaxy.TGL")), packed);
        const auto ships = packtest::readTable(gameFile("/data/TGL/Ships.TGL"));
        // Akira plus Galaxy and Galaxy Description make 3 rows in Ships.TGL; QuickBattle.TGL holds
        // Akira and QBGalaxy, 2 rows.
        ASSERT_EQ(ships.size(), 3u);
        int galaxies = 0;
        for (const Entry3& e : ships)
            galaxies += e.name == "Galaxy" && e.data == "USS One";
        EXPECT_EQ(galaxies, 1);
        ASSERT_EQ(packtest::readTable(gameFile("/data/TGL/QuickBattle/QuickBattle.TGL")).size(), 2u);
    }

    // A new definition replaces the installed one.
    packDefinition("USS Two");
    EXPECT_TRUE(UnpakTest("mod").installed);
    int two = 0;
    for (const Entry3& e : packtest::readTable(gameFile("/data/TGL/QuickBattle/QuickBattle.TGL")))
        two += e.name == "Galaxy" && e.data == "USS Two";
    EXPECT_EQ(two, 1);
}

TEST_F(PackageReaderTest, AShipWhoseEntriesAreNotMergedIsNotCompletelyInstalled)
{
    const QString ships = gameFile("/data/TGL/Ships.TGL"), quickBattle = gameFile("/data/TGL/QuickBattle/QuickBattle.TGL");
    const QString definition = programFile("/ShipTGLs/Galaxy.TGL");
    const std::vector<packtest::Entry3> good = {{"Galaxy", "USS Galaxy", "Galaxy.wav"},
                                                {"Galaxy Description", "Description: d", "GalaxyDescription.wav"},
                                                {"QBGalaxy", "USS Galaxy", "sfx/QuickBattle/Galaxy.mp3"}};
    packtest::writeTable(definition, good);
    const QByteArray goodBytes = readFile(definition);
    // Prefix of the final message when the install is incomplete; each case adds its own reasons
    // after it.
    const QString notMerged = "Critical: Orvix \"mod\" was NOT completely installed into your Game!";
    struct Case {
        const char* what;
        QByteArray block;                // the definition the package holds
        // Run after the package is put in place, to set up the failure being tested.
        std::function<void()> fault;
        QStringList said;                // besides the ending message
        QString ending;
    };
    // A read-only old definition that cannot be replaced, a block that is not a table, and a
    // read-only game table each leave both game tables unchanged.
    const Case cases[] = {
        // The old definition stays, and is not merged in the new one's place.
        {"definition not written", goodBytes,
         [&] {
             ASSERT_TRUE(writeFile(definition, "old"));
             QFile::setPermissions(definition, QFileDevice::ReadOwner);
         },
         {}, notMerged + "  Some Files could not be written.  The TGL entries of Galaxy could not be merged."},
        {"definition not valid", "no TGL table", [] {},
         {"Critical: Your Galaxy.TGL file is not Valid with BETA v4.4, Please make a new one!"},
         notMerged + "  The TGL entries of Galaxy could not be merged."},
        {"game table not written", goodBytes,
         [&] { QFile::setPermissions(quickBattle, QFileDevice::ReadOwner); },
         {"Critical: The TGL entries of \"Galaxy\" could not be merged into your Game: "
          + platform::shownPath(quickBattle) + " (Permission denied)."},
         notMerged + "  The TGL entries of Galaxy could not be merged."},
    };
    for (const Case& c : cases) {
        packtest::writeTable(ships, {{"Akira", "Akira class", "Akira.wav"}});
        packtest::writeTable(quickBattle, {{"Akira", "Akira class", "a.mp3"}});
        QFile::remove(definition);
        putPackage(craftPackage({"\\scripts\\ships\\Galaxy.py", "\\ShipTGLs\\Galaxy.TGL"}, {"script", c.block}));
        // The snapshot of both tables is taken after the fault, so it is compared with what the
        // fault left.
        c.fault();
        const QByteArray shipsBefore = readFile(ships), qbBefore = readFile(quickBattle);
        pac.said.clear();
        boxes.shown.clear();
        EXPECT_FALSE(UnpakTest("mod").installed) << c.what;
        EXPECT_EQ(pac.said, c.said + QStringList{c.ending}) << c.what;
        EXPECT_EQ(readFile(ships), shipsBefore) << c.what;
        EXPECT_EQ(readFile(quickBattle), qbBefore) << c.what;
        // The ship script is still written in every case, so only the merge is missing.
        EXPECT_EQ(readFile(gameFile("/scripts/ships/Galaxy.py")), "script") << c.what;
        // Permissions are restored and the script removed so the next case starts writable and
        // clean.
        QFile::setPermissions(definition, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::setPermissions(quickBattle, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(gameFile("/scripts/ships/Galaxy.py"));
    }
}
