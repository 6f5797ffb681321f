// Packages built to hurt: what a downloaded package can make the readers
// and the installer do.
#include "packager/PackageFormat.h"
#include "packager/PackageReader.h"
#include "packager/PackagerTestKit.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using namespace packager;
using packtest::craftPackage;
using packtest::snapshot;
using packtest::writeTable;

namespace {

// Removes Name in the folder open as Parent, with everything below it, by
// folder handles: no path is ever longer than one name.
void removeTreeAt(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    DIR* dir = ::fdopendir(fd);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    for (const std::string& n : names)
        removeTreeAt(::dirfd(dir), n.c_str());
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// A folder under Outside so deep that its full path is longer than any path
// may be, and a link Link that leads there: two links of legal length, the
// second inside the first one's target. The kernel follows them; realpath
// cannot give the result. Removed again on destruction.
class DeepFolder {
public:
    DeepFolder(const QString& outside, const QString& link) : m_outside(outside)
    {
        const std::string name(250, 'd');
        int fd = ::open(QFile::encodeName(outside).constData(), O_RDONLY | O_DIRECTORY);
        std::string half, rest;
        for (int i = 0; i < 20 && fd >= 0; ++i) {
            ::mkdirat(fd, name.c_str(), 0755);
            const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
            std::string& part = i < 10 ? half : rest;
            part += (part.empty() ? "" : "/") + name;
        }
        if (fd >= 0)
            ::close(fd);
        // The second link lies halfway down, the first leads there.
        const int mid = ::open((QFile::encodeName(outside).toStdString() + "/" + half).c_str(),
                               O_RDONLY | O_DIRECTORY);
        m_ok = mid >= 0 && ::symlinkat(rest.c_str(), mid, "second") == 0
               && ::symlink(half.c_str(), QFile::encodeName(outside + "/first").constData()) == 0
               && ::symlink(QFile::encodeName(outside + "/first/second").constData(),
                            QFile::encodeName(link).constData()) == 0;
        if (mid >= 0)
            ::close(mid);
    }
    ~DeepFolder()
    {
        const int fd = ::open(QFile::encodeName(m_outside).constData(), O_RDONLY | O_DIRECTORY);
        removeTreeAt(fd, std::string(250, 'd').c_str());
        ::close(fd);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;
    bool ok() const { return m_ok; }

private:
    QString m_outside;
    bool m_ok = false;
};

}  // namespace

class PackageAdversarialTest : public packtest::Sandbox {
protected:
    void putPackage(const QByteArray& bytes)
    {
        ASSERT_TRUE(packtest::writeFile(program + "/Orvixs/mod.Orvix", bytes));
    }
};

// An entry of megabytes (a few hundred thousand folders deep) would keep the
// installer busy for minutes resolving it, and fill the refusal. It is
// refused by its length at once, and the message shows only its start.
TEST_F(PackageAdversarialTest, OverlongEntryIsRefusedByItsLengthWithAShortMessage)
{
    QByteArray deep;
    for (int i = 0; i < 250000; ++i)
        deep += "\\a";
    deep += ".py";
    putPackage(craftPackage({"\\scripts\\good.py", deep}, {"good", "evil"}));
    const QString shown = "\\a\\a\\a";

    const auto before = snapshot(root);
    const InstallResult result = UnpakTest("mod");
    EXPECT_FALSE(result.installed);
    EXPECT_EQ(result.refusedBy, core::EntryRule::Length);
    EXPECT_EQ(snapshot(root), before);
    ASSERT_EQ(pac.said.size(), 1);
    EXPECT_TRUE(pac.said[0].startsWith("Critical: Orvix \"mod\" holds an unsafe entry: " + shown));
    EXPECT_TRUE(pac.said[0].contains("... (it is longer than 259 characters)!!!"))
        << pac.said[0].left(400).toStdString();
    EXPECT_LT(pac.said[0].size(), 500);

    pac.said.clear();
    EXPECT_TRUE(LoadPackageList("mod").isEmpty());
    ASSERT_EQ(pac.said.size(), 1);
    EXPECT_TRUE(pac.said[0].contains("... (it is longer than 259 characters)!!!"))
        << pac.said[0].left(400).toStdString();
    EXPECT_LT(pac.said[0].size(), 500);
}

// A link the system cannot resolve (a loop; one whose target path is longer
// than a path may be) must not pass for resolved: the kernel still follows
// the deep one, so a write through it lands outside the game folder, and the
// loop would leave the package half installed. Both are refused before
// anything is written.
TEST_F(PackageAdversarialTest, LinksThatCannotBeResolvedAreRefused)
{
    ASSERT_TRUE(QDir().mkpath(game + "/data"));
    ASSERT_TRUE(QFile::link(game + "/data/loop", game + "/data/loop"));
    DeepFolder deep(outside, game + "/data/deep");
    ASSERT_TRUE(deep.ok());
    ASSERT_TRUE(QFileInfo(game + "/data/deep").isDir());  // the kernel follows it

    for (const QByteArray& entry : {QByteArray("\\data\\loop\\x.py"), QByteArray("\\data\\deep\\x.py"),
                                    QByteArray("\\data\\deep\\new\\x.py")}) {
        putPackage(craftPackage({"\\scripts\\good.py", entry}, {"good", "evil"}));
        const auto before = snapshot(game);
        pac.said.clear();
        const InstallResult result = UnpakTest("mod");
        EXPECT_FALSE(result.installed) << entry.toStdString();
        EXPECT_EQ(result.refusedBy, core::EntryRule::LeadsOut) << entry.toStdString();
        EXPECT_EQ(snapshot(game), before) << entry.toStdString();
        EXPECT_FALSE(QFileInfo::exists(game + "/data/deep/x.py"));
        EXPECT_FALSE(QFileInfo::exists(game + "/data/deep/new"));
        EXPECT_EQ(pac.said, QStringList{"Critical: Orvix \"mod\" holds an unsafe entry: " + QString::fromLatin1(entry)
                                        + " (it leads through a broken link)!!!  Nothing was installed."});
    }
}

// Packages that bring files of the program's own bookkeeping: the new and
// old copies of the game's tables with a record of their change (which the
// next merge would finish: both tables the package's), a record that deletes
// the species file, an undo record, garbage where the record goes, a lock
// file or a folder in a lock file's place. Each is refused whole, in any
// letter case, by the rule for those names.
TEST_F(PackageAdversarialTest, PackagesBringingTheProgramsOwnFilesAreRefusedWhole)
{
    const QByteArray ships = QFile::encodeName(game + "/data/TGL/Ships.TGL");
    const QByteArray qb = QFile::encodeName(game + "/data/TGL/QuickBattle/QuickBattle.TGL");
    const QByteArray qbFolder = QFile::encodeName(game + "/data/TGL/QuickBattle/");
    const QByteArray journal = "Vantrel table change\nreplace\t" + ships + "\t" + QFile::encodeName(game)
                               + "/data/TGL/.Ships.TGL.new\nreplace\t" + qb + "\t" + qbFolder
                               + ".QuickBattle.TGL.new\nend\n";
    const QByteArray table = "TGL table bytes";
    struct Shape {
        const char* what;
        QList<QByteArray> entries, blocks;
        QByteArray refused;  // the entry named
        QByteArray name;     // its name that is the program's
    };
    const Shape shapes[] = {
        {"both tables and the record of their change",
         {"\\data\\TGL\\.Ships.TGL.new", "\\data\\TGL\\QuickBattle\\.QuickBattle.TGL.new",
          "\\data\\TGL\\QuickBattle\\.QuickBattle.TGL.journal"},
         {table, table, journal},
         "\\data\\TGL\\.Ships.TGL.new",
         ".Ships.TGL.new"},
        {"a record that deletes the species file",
         {"\\data\\TGL\\QuickBattle\\.QuickBattle.TGL.journal"},
         {"Vantrel table change\ndelete\t" + QFile::encodeName(program) + "/QBMenus/Species.TGL\t\nend\n"},
         "\\data\\TGL\\QuickBattle\\.QuickBattle.TGL.journal",
         ".QuickBattle.TGL.journal"},
        {"an undo record with an old table",
         {"\\data\\TGL\\.Ships.TGL.old", "\\data\\TGL\\QuickBattle\\.QuickBattle.TGL.undo"},
         {table, journal},
         "\\data\\TGL\\.Ships.TGL.old",
         ".Ships.TGL.old"},
        {"an undo record alone",
         {"\\data\\TGL\\QuickBattle\\.QuickBattle.TGL.undo"},
         {"x"},
         "\\data\\TGL\\QuickBattle\\.QuickBattle.TGL.undo",
         ".QuickBattle.TGL.undo"},
        {"garbage where the record goes",
         {"\\data\\TGL\\QuickBattle\\.QuickBattle.TGL.journal"},
         {"garbage"},
         "\\data\\TGL\\QuickBattle\\.QuickBattle.TGL.journal",
         ".QuickBattle.TGL.journal"},
        {"a folder in the tables' lock file's place",
         {"\\data\\TGL\\.Ships.TGL.lock\\x"},
         {"x"},
         "\\data\\TGL\\.Ships.TGL.lock\\x",
         ".Ships.TGL.lock"},
        {"a folder in the plugin folder's lock file's place",
         {"\\scripts\\Custom\\.Ships.lock\\x"},
         {"x"},
         "\\scripts\\Custom\\.Ships.lock\\x",
         ".Ships.lock"},
        {"the plugin folder's lock file",
         {"\\scripts\\Custom\\.Ships.lock"},
         {""},
         "\\scripts\\Custom\\.Ships.lock",
         ".Ships.lock"},
        {"a temporary file of the program's",
         {"\\scripts\\Custom\\Ships\\.vantrel-tmp-1-00000000.tmp"},
         {"x"},
         "\\scripts\\Custom\\Ships\\.vantrel-tmp-1-00000000.tmp",
         ".vantrel-tmp-1-00000000.tmp"},
    };
    writeTable(game + "/data/TGL/Ships.TGL", {{"Akira", "Akira class", "a.wav"}});
    writeTable(game + "/data/TGL/QuickBattle/QuickBattle.TGL", {{"Akira", "Akira class", "a.wav"}});
    ASSERT_TRUE(QDir().mkpath(game + "/scripts/Custom/Ships"));
    // The letters of a text in the other case: the game folder's names are
    // matched without regard to it.
    const auto swapped = [](const QByteArray& text) {
        QByteArray out = text;
        for (char& c : out)
            c = std::isupper(uchar(c)) ? char(std::tolower(uchar(c))) : char(std::toupper(uchar(c)));
        return out;
    };
    for (const Shape& shape : shapes) {
        for (const bool otherCase : {false, true}) {
            SCOPED_TRACE(std::string(shape.what) + (otherCase ? ", letters in the other case" : ""));
            // A good entry first: it must not be written either.
            QList<QByteArray> entries{"\\scripts\\good.py"};
            for (const QByteArray& e : shape.entries)
                entries << (otherCase ? swapped(e) : e);
            putPackage(craftPackage(entries, QList<QByteArray>{"good"} + shape.blocks));
            const auto before = snapshot(root);
            pac.said.clear();
            const InstallResult result = UnpakTest("mod");
            EXPECT_FALSE(result.installed);
            EXPECT_EQ(result.refusedBy, core::EntryRule::BookkeepingName);
            EXPECT_EQ(snapshot(root), before);
            const QByteArray refused = otherCase ? swapped(shape.refused) : shape.refused;
            const QByteArray name = otherCase ? swapped(shape.name) : shape.name;
            EXPECT_EQ(pac.said, QStringList{"Critical: Orvix \"mod\" holds an unsafe entry: " + QString::fromLatin1(refused)
                                            + " (it holds \"" + QString::fromLatin1(name)
                                            + "\", a name Vantrel keeps for its own files)!!!  Nothing was installed."});
        }
    }
}
