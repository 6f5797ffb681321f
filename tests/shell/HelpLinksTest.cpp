// The About box's texts and System Info, the Help box's links and the help
// key, over a desktop that records what it is asked to open or start.
#include "shell/AboutInfo.h"
#include "shell/Desktop.h"
#include "shell/HelpLinks.h"

#include "core/AppFakes.h"
#include "platform/PrefixGuard.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace {

using apptest::writeFile;

// Stands in for the desktop. Every address asked for is recorded, whether or not it opens. A
// failure callback is kept only when the open is reported as started. hasHandlerFor answers yes
// only for the HTML Help type, and only while chmHandler is set. Every path handed to startProgram
// is recorded, and the call returns whatever starts holds.
struct RecordingDesktop : Desktop {
    // Every address in the order asked, including ones the desktop refused.
    std::vector<QUrl> opened;
    // What each opener that started would run when it gives up.
    std::vector<std::function<void()>> giveUp;
    // Native paths passed to startProgram, kept even when the start is reported as failed.
    QStringList started;
    // When false, no handler is claimed for any type, the help file's included.
    bool chmHandler = false;
    // False makes every open fail at once, like a desktop with no opener; the callback is then
    // dropped.
    bool opens = true;
    bool starts = true;
    bool openUrl(const QUrl& url, std::function<void()> failed) override
    {
        opened.push_back(url);
        // A refused open already failed through its return value, so only opens that started leave
        // a callback for the test to run later.
        if (opens)
            giveUp.push_back(std::move(failed));
        return opens;
    }
    bool hasHandlerFor(const QString& mimeType) override
    {
        return chmHandler && mimeType == QLatin1String("application/vnd.ms-htmlhelp");
    }
    bool startProgram(const QString& nativePath) override
    {
        started << nativePath;
        return starts;
    }
};

// Each test gets a fresh temporary folder whose "prog" subfolder is the program folder, and this
// recording desktop installed as the desktop. The hooks record what the assistant says and which
// boxes are shown.
class HelpLinksTest : public ::testing::Test {
protected:
    apptest::HookScope hooks;
    RecordingDesktop desktop;
    QTemporaryDir dir;

    QString prog(const QString& rel) const { return dir.filePath("prog/" + rel); }

    void SetUp() override
    {
        // Stops the test before anything is written if the temporary folder could not be made.
        ASSERT_TRUE(dir.isValid());
        SetProgramFolder(dir.filePath("prog"));
        SetDesktop(&desktop);
    }
    // Clears the global desktop so it never points at this fixture's member once the fixture is
    // destroyed.
    void TearDown() override { SetDesktop(nullptr); }
};

TEST_F(HelpLinksTest, AboutSaysTitleAndVersionBeta441)
{
    // Only the start of the description and its closing CRLF are fixed, so the credit lines
    // between can change; the disclaimer and notice are only required to be non-empty.
    EXPECT_EQ(AboutVersionLine(), QStringLiteral("Version: Beta 4.4.1"));
    EXPECT_EQ(AboutTitle(), QStringLiteral("Bridge Commander - Vantrel"));
    EXPECT_TRUE(AboutDescription().startsWith(
        QStringLiteral("This application is used to help add new ships into Bridge Commander\r\n\r\n"
                       "Design, Programming and Implementation:\r\n")));
    EXPECT_TRUE(AboutDescription().endsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(AboutDisclaimer().isEmpty());
    EXPECT_FALSE(AboutNotice().isEmpty());
}

// By default the web link opens the shipped help pages and the mail link an
// address under example.org; each goes to the desktop's handler as one
// address, whatever it holds.
TEST_F(HelpLinksTest, LinksGoToTheDesktopsHandlerAsOneAddress)
{
    // The shipped index page is written first so the web link has a local page to name.
    ASSERT_TRUE(writeFile(prog("Help/Pages/index.html"), "<html></html>"));
    OpenWebPage();
    OpenMailLink();
    ASSERT_EQ(desktop.opened.size(), 2u);
    EXPECT_EQ(desktop.opened[0], QUrl::fromLocalFile(prog("Help/Pages/index.html")));
    EXPECT_TRUE(HelpWebPage().isLocalFile());
    EXPECT_TRUE(HelpMailAddress().endsWith(QStringLiteral("example.org")));
    EXPECT_EQ(desktop.opened[1].scheme(), QStringLiteral("mailto"));
    // The mail address is the whole path of the mailto address, taken over without change.
    EXPECT_EQ(desktop.opened[1].path(), HelpMailAddress());
    EXPECT_EQ(desktop.opened[1], QUrl(QStringLiteral("mailto:") + HelpMailAddress()));

    // A program folder whose name would mean something to a shell stays
    // part of the one file address.
    SetProgramFolder(dir.filePath("a b;$(touch pwned)&'x\""));
    // The page is written under the new folder so the web link finds it there too.
    ASSERT_TRUE(writeFile(dir.filePath("a b;$(touch pwned)&'x\"/Help/Pages/index.html"), "<html></html>"));
    // Cleared so only the second call's address is checked.
    desktop.opened.clear();
    OpenWebPage();
    ASSERT_EQ(desktop.opened.size(), 1u);
    // The spaces, semicolon, $( ), ampersand and quotes come back unchanged from the file address.
    // The folder reached the desktop as part of one address, not as text for a command line.
    EXPECT_EQ(desktop.opened[0].toLocalFile(), dir.filePath("a b;$(touch pwned)&'x\"/Help/Pages/index.html"));
}

// The help key opens the page of the screen in use; without the pages, the
// help file; and when nothing opens, the user is told why, with the page's
// path in Windows form.
TEST_F(HelpLinksTest, HelpKeyOpensThePageOfTheScreenElseTheHelpFileElseSaysWhy)
{
    // No Wine prefix: the root is drive Z:.
    PrefixGuard noPrefix(dir.filePath("no prefix"));
    // Each case sets which help files exist, whether a help-file handler is claimed and whether
    // opens succeed, then names what must open and what must be said.
    struct Case {
        const char* name;
        bool chm, pages, chmHandler, opens;
        QString opened;  // relative to the program folder; empty: nothing opens
        QString said;    // the start of the message; empty: none
    };
    const QString page = QStringLiteral("packager.html");
    const QString shown = platform::shownPath(prog("Help/Pages/packager.html"));
    const Case cases[] = {
        {"pages", true, true, true, true, "Help/Pages/packager.html", ""},
        {"pages, no CHM program", true, true, false, true, "Help/Pages/packager.html", ""},
        {"no pages, CHM program", true, false, true, true, "Help/Help System.chm", ""},
        {"pages, nothing opens them", true, true, true, false, "Help/Pages/packager.html",
         "Warning: Vantrel could not open the Help page " + shown + "!!!"},
        {"no pages, no CHM program", true, false, false, true, "", "Warning: The Help page " + shown + " is missing!!!"},
        {"nothing shipped", false, false, true, true, "", "Warning: The Help page " + shown + " is missing!!!"},
    };
    ASSERT_TRUE(shown.startsWith(QLatin1String("Z:\\"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1Char('/')));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole program folder is removed each round so no file from the last case decides
        // this one; the program folder setting still names it.
        QDir(dir.filePath("prog")).removeRecursively();
        if (c.chm) {
            ASSERT_TRUE(writeFile(prog("Help/Help System.chm"), "ITSF"));
        }
        if (c.pages) {
            ASSERT_TRUE(writeFile(prog("Help/Pages/index.html"), "<html></html>"));
            ASSERT_TRUE(writeFile(prog("Help/Pages/packager.html"), "<html></html>"));
        }
        desktop.opened.clear();
        desktop.chmHandler = c.chmHandler;
        desktop.opens = c.opens;
        hooks.pac.said.clear();

        const bool opened = OpenHelpPage(page, prog("Help/Help System.chm"));
        // True exactly when nothing is said. In "pages, nothing opens them", the page is tried,
        // refused, and the call returns false.
        EXPECT_EQ(opened, c.said.isEmpty());
        // At most one address is ever asked for. A refused page does not fall back to the help
        // file, and a missing page is reported by the page's path, not the help file's.
        if (c.opened.isEmpty())
            EXPECT_TRUE(desktop.opened.empty());
        else
            EXPECT_EQ(desktop.opened, std::vector<QUrl>{QUrl::fromLocalFile(prog(c.opened))});
        if (c.said.isEmpty()) {
            EXPECT_TRUE(hooks.pac.said.isEmpty());
        } else {
            ASSERT_EQ(hooks.pac.said.size(), 1);
            // Matched by start only, because the message may carry advice after the "!!!", as the
            // link messages below show.
            EXPECT_TRUE(hooks.pac.said[0].startsWith(c.said)) << hooks.pac.said[0].toStdString();
        }
    }
}

// A link that nothing takes is said, with the page's path in Windows form or
// the address to write to.
TEST_F(HelpLinksTest, LinksThatCannotOpenSaySo)
{
    ASSERT_TRUE(writeFile(prog("Help/Pages/index.html"), "<html></html>"));
    // Every open is refused at once, so each link returns false and says one warning right away.
    desktop.opens = false;
    EXPECT_FALSE(OpenWebPage());
    EXPECT_FALSE(OpenMailLink());
    ASSERT_EQ(hooks.pac.said.size(), 2);
    EXPECT_EQ(hooks.pac.said[0], "Warning: Vantrel could not open the Help page "
                                     + platform::shownPath(prog("Help/Pages/index.html"))
                                     + "!!!  No program is set up to show web pages here: please open it with your "
                                       "web browser.");
    EXPECT_EQ(hooks.pac.said[1], "Warning: Vantrel could not start a mail program for " + HelpMailAddress()
                                     + "!!!  Please write to that address with your mail program.");

    // From here opens succeed, so the callbacks of these two calls and the help key's are stored.
    desktop.opens = true;
    hooks.pac.said.clear();
    EXPECT_TRUE(OpenWebPage());
    EXPECT_TRUE(OpenMailLink());
    EXPECT_TRUE(hooks.pac.said.isEmpty());

    // The opener started and then found no program for them: said then,
    // once each, the help key's page as the link's.
    ASSERT_TRUE(writeFile(prog("Help/Pages/packager.html"), "<html></html>"));
    EXPECT_TRUE(OpenHelpPage(QStringLiteral("packager.html"), prog("Help/Help System.chm")));
    ASSERT_EQ(desktop.giveUp.size(), 3u);
    // Starting an opener says nothing; warnings come only when a callback runs.
    EXPECT_TRUE(hooks.pac.said.isEmpty());
    // Each callback runs once in stored order, giving the three warnings in that order.
    for (const auto& giveUp : desktop.giveUp)
        giveUp();
    EXPECT_EQ(hooks.pac.said,
              (QStringList{"Warning: Vantrel could not open the Help page "
                               + platform::shownPath(prog("Help/Pages/index.html"))
                               + "!!!  No program is set up to show web pages here: please open it with your web "
                                 "browser.",
                           "Warning: Vantrel could not start a mail program for " + HelpMailAddress()
                               + "!!!  Please write to that address with your mail program.",
                           "Warning: Vantrel could not open the Help page "
                               + platform::shownPath(prog("Help/Pages/packager.html"))
                               + "!!!  No program is set up to show web pages here: please open it with your web "
                                 "browser."}));
}

// A Wine prefix with a C: drive; its registry holds the keys a case gives.
class SysInfoTest : public HelpLinksTest {
protected:
    QString prefix(const QString& rel = QString()) const { return dir.filePath("prefix/" + rel); }
    // Built after the base's members, so dir already exists; it points the prefix at dir/prefix
    // for the fixture's life.
    PrefixGuard guard{dir.filePath("prefix")};

    void SetUp() override
    {
        HelpLinksTest::SetUp();
        QDir().mkpath(prefix("dosdevices"));
        QDir().mkpath(prefix("drive_c"));
        ASSERT_TRUE(QFile::link("../drive_c", prefix("dosdevices/c:")));
    }
    // Sections are appended raw after the Wine registry header, so key and value backslashes must
    // already be doubled as that file format stores them.
    void setRegistry(const QByteArray& sections)
    {
        ASSERT_TRUE(writeFile(prefix("system.reg"),
                              "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n" + sections));
    }
};

// A key whose PATH value names the tool's full path.
const QByteArray kToolPath = "[Software\\\\Microsoft\\\\Shared Tools\\\\MSINFO] 1700000000\n"
                             "\"PATH\"=\"C:\\\\windows\\\\system32\\\\msinfo32.exe\"\n\n";
// A key whose MSINFO value names only a folder; the cases expect MSINFO32.EXE inside it.
const QByteArray kToolFolder = "[Software\\\\Microsoft\\\\Shared Tools Location] 1700000000\n"
                               "\"MSINFO\"=\"C:\\\\Program Files\\\\Common Files\\\\Microsoft Shared\\\\MSInfo\"\n\n";

TEST_F(SysInfoTest, StartsTheToolTheRegistryNamesElseSaysItIsUnavailable)
{
    // keys are the registry sections written, file is the file created under drive_c, and started
    // is the path expected to be started, or empty when the unavailable box must show.
    struct Case {
        const char* name;
        QByteArray keys;
        QString file;  // under drive_c
        bool starts;
        QString started;  // under drive_c; empty: the message
    };
    const QString inFolder = "Program Files/Common Files/Microsoft Shared/MSInfo/MSINFO32.EXE";
    const Case cases[] = {
        {"no keys", "", "", true, ""},
        {"tool path", kToolPath, "windows/system32/msinfo32.exe", true, "windows/system32/msinfo32.exe"},
        {"tool path, no file", kToolPath, "", true, ""},
        {"tool folder", kToolFolder, inFolder, true, inFolder},
        {"tool folder without the tool", kToolFolder, "Program Files/Common Files/Microsoft Shared/MSInfo/x", true,
         ""},
        {"tool that will not start", kToolPath, "windows/system32/msinfo32.exe", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // drive_c is wiped and made again so a tool file from the last case cannot be found; the
        // c: link still resolves to the new folder.
        QDir(prefix("drive_c")).removeRecursively();
        QDir().mkpath(prefix("drive_c"));
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(writeFile(prefix("drive_c/" + c.file), "MZ"));
        }
        setRegistry(c.keys);
        desktop.started.clear();
        desktop.starts = c.starts;
        hooks.boxes.boxes.clear();

        StartSysInfo();
        if (c.started.isEmpty()) {
            ASSERT_EQ(hooks.boxes.boxes.size(), 1u);
            EXPECT_EQ(hooks.boxes.boxes[0].text, QStringLiteral("System Information Is Unavailable At This Time"));
            // A plain box with no icon.
            EXPECT_EQ(hooks.boxes.boxes[0].icon, MessageBoxes::Icon::None);
        } else {
            EXPECT_TRUE(hooks.boxes.boxes.empty());
            EXPECT_EQ(desktop.started, QStringList{prefix("drive_c/" + c.started)});
        }
    }
}

TEST_F(SysInfoTest, KeyValuesReadAsTextOrDecimalNumbers)
{
    setRegistry("[Software\\\\Vantrel\\\\Test] 1700000000\n"
                "\"Text\"=\"C:\\\\Tools\"\n"
                "\"Number\"=dword:0000010f\n"
                "\"Blob\"=hex:01,02\n");
    struct Case {
        const char* value;
        bool ok;
        QString result;
    };
    // The dword 0000010f is read as 256 + 15 = 271 and returned in decimal.
    const Case cases[] = {{"Text", true, "C:\\Tools"},
                          {"Number", true, "271"},  // bytes below 16 keep their zero
                          {"Blob", true, "before"},  // other types leave it
                          {"Missing", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QString value = QStringLiteral("before");
        // The key is looked up as SOFTWARE while the file spells Software, and the reads still
        // succeed, so key names match regardless of letter case.
        EXPECT_EQ(GetKeyValue(platform::HKEY_LOCAL_MACHINE_ROOT, "SOFTWARE\\Vantrel\\Test", c.value, value), c.ok);
        EXPECT_EQ(value, c.result);
    }
    QString value = QStringLiteral("before");
    // A missing key returns false and empties the value, unlike the hex case.
    EXPECT_FALSE(GetKeyValue(platform::HKEY_LOCAL_MACHINE_ROOT, "SOFTWARE\\Vantrel\\Missing", "Text", value));
    EXPECT_TRUE(value.isEmpty());
}

}  // namespace
