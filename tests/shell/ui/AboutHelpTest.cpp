// The About and Help boxes, the desktop's handlers behind their links, and
// the help file the build lays out.
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmHelp.h"

#include "shell/AboutInfo.h"
#include "core/AppFakes.h"
#include "shell/HelpLinks.h"
#include "shell/ui/DesktopQt.h"
#include "widgets/SkinChrome.h"
#include "shell/ui/SkinTestSupport.h"
#include "shell/ui/frmMain.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QShortcut>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kBuilt = QStringLiteral(VANTREL_BUILT_PROGRAM_DIR);

// Puts the named environment variables back as they were.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
    ~EnvironmentGuard()
    {
        for (const Saved& saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};

// An opener that records each address it is given, as its one argument, and
// opens it (exits 0), as the desktop's opener does when it finds a program.
class RecordingOpener {
public:
    RecordingOpener()
    {
        QFile script(path());
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n[ $# -eq 1 ] || exit 1\nprintf '%s\\n' \"$1\" >> \""
                     + m_dir.filePath("opened").toLocal8Bit() + "\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return m_dir.filePath("opener"); }
    // The addresses given so far, once `count` have come.
    std::vector<QUrl> urls(size_t count) const
    {
        std::vector<QUrl> seen;
        (void)QTest::qWaitFor([&] {
            seen.clear();
            QFile opened(m_dir.filePath("opened"));
            if (opened.open(QIODevice::ReadOnly))
                for (const QByteArray& line : opened.readAll().split('\n'))
                    if (!line.isEmpty())
                        seen.push_back(QUrl::fromEncoded(line));
            return seen.size() >= count;
        }, 20000);
        return seen;
    }

private:
    QTemporaryDir m_dir;
};

class BoxesTest : public ::testing::Test {
protected:
    apptest::HookScope hooks;
    RecordingOpener opener;
    DesktopQt desktop{opener.path()};

    void SetUp() override
    {
        SetProgramFolder(kBuilt);
        SetDesktop(&desktop);
    }
    void TearDown() override { SetDesktop(nullptr); }
};

TEST_F(BoxesTest, AboutShowsTitleVersionAndTextsAsPlainText)
{
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Vantrel"));
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("Bridge Commander - Vantrel"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version: Beta 4.4.1"));
    EXPECT_EQ(about.lblDescription->text(), AboutDescription());
    EXPECT_EQ(about.lblDisclaimer->text(), AboutDisclaimer());
    EXPECT_EQ(about.lblNotice->text(), AboutNotice());
    for (QLabel* label : {about.lblTitle, about.lblVersion, about.lblDescription, about.lblDisclaimer, about.lblNotice})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_FALSE(about.Image1->pixmap().isNull());
    EXPECT_EQ(about.cmdOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(about.cmdSysInfo->text(), QStringLiteral("&System Info..."));

    // No Wine prefix here, so no system information tool either.
    about.cmdSysInfo->click();
    ASSERT_EQ(hooks.boxes.boxes.size(), 1u);
    EXPECT_EQ(hooks.boxes.boxes[0].text, QStringLiteral("System Information Is Unavailable At This Time"));

    about.show();
    about.cmdOk->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// The links go to the desktop's handler for their scheme as the one address.
TEST_F(BoxesTest, HelpLinksOpenThePagesAndANewMailThroughTheDesktop)
{
    frmHelp help;
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Vantrel Help Infomation..."));
    EXPECT_EQ(help.Label1->text(), QStringLiteral("For Help with Vantrel, please visit:"));
    EXPECT_EQ(help.Label2->text(), QStringLiteral("If you wish to contact me, you can do so at:"));
    EXPECT_EQ(help.lblEmail->text(), HelpMailAddress());
    for (SkinCaption* link : {help.lblLinkVantrel, help.lblEmail}) {
        EXPECT_EQ(link->cursor().shape(), Qt::WhatsThisCursor);
        EXPECT_EQ(link->textFormat(), Qt::PlainText);
    }
    // The shipped pages by their name, with where they are in the tooltip.
    EXPECT_EQ(help.lblLinkVantrel->text(), QStringLiteral("Vantrel Help pages"));
    EXPECT_EQ(help.lblLinkVantrel->toolTip(), platform::windowsPath(kBuilt + "/Help/Pages/index.html"));
    EXPECT_FALSE(help.lblLinkVantrel->toolTip().contains(QLatin1Char('/')));

    skintest::click(help.lblLinkVantrel);
    ASSERT_EQ(opener.urls(1), std::vector<QUrl>{QUrl::fromLocalFile(kBuilt + "/Help/Pages/index.html")});
    skintest::click(help.lblEmail);
    const std::vector<QUrl> urls = opener.urls(2);
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[1], QUrl(QStringLiteral("mailto:") + HelpMailAddress()));
    EXPECT_TRUE(hooks.pac.said.isEmpty());
}

// A page per screen and box, in the help file and as pages; F1 on the frame
// with no section open opens the main menu's page.
TEST_F(BoxesTest, HelpFileIsBuiltWithAPagePerScreenAndTheHelpKeyOpensOne)
{
    QFile chm(kBuilt + "/Help/Help System.chm");
    ASSERT_TRUE(chm.open(QIODevice::ReadOnly));
    const QByteArray bytes = chm.readAll();
    EXPECT_TRUE(bytes.startsWith("ITSF"));
    for (const char* page : {"index", "firststart", "example", "mainmenu", "about", "helpbox", "options", "packager",
                             "make-package", "install-package", "gametools", "gametools-shipplugin",
                             "gametools-soundplugin", "gametools-menus", "gametools-checker", "tgltools",
                             "tgltools-game", "assistant", "keyboard"}) {
        SCOPED_TRACE(page);
        const QString name = QLatin1String(page) + QStringLiteral(".html");
        EXPECT_TRUE(bytes.contains("/" + name.toLatin1()));  // the help file's directory names it
        EXPECT_TRUE(QFile::exists(kBuilt + "/Help/Pages/" + name));
    }

    frmMain frame;
    frame.setHelpFile(kBuilt + "/Help/Help System.chm");
    QTest::keyClick(&frame, Qt::Key_F1);
    const std::vector<QUrl> urls = opener.urls(1);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], QUrl::fromLocalFile(kBuilt + "/Help/Pages/mainmenu.html"));
}

// With no program to show web pages, the desktop's own opener starts, looks
// for a browser, finds none and gives up: F1 and the Help box's link say so,
// naming the page's file in Windows form.
TEST_F(BoxesTest, WithNoBrowserTheHelpKeyAndTheLinkSaySo)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        GTEST_SKIP() << "no xdg-open here (scripts/setup.sh installs it)";
    // A search path with the opener and the tools it runs, and no browser;
    // no desktop, no browser named, folders of settings of its own.
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("bin")));
    // The opener itself, through a door that notes that it ran.
    {
        QFile door(home.filePath("bin/xdg-open"));
        ASSERT_TRUE(door.open(QIODevice::WriteOnly));
        door.write("#!/bin/sh\necho \"$1\" >> \"" + home.filePath("ran").toLocal8Bit() + "\"\nexec \""
                   + xdgOpen.toLocal8Bit() + "\" \"$@\"\n");
        door.close();
        door.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    for (const char* tool : {"xdg-mime", "sed", "grep", "cut", "tr", "head", "cat", "readlink", "basename",
                             "dirname", "which", "file", "awk", "env", "sort", "uname", "id", "expr"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(tool));
        if (!found.isEmpty()) {
            ASSERT_TRUE(QFile::link(found, home.filePath("bin/") + QLatin1String(tool)));
        }
    }
    EnvironmentGuard environment({"PATH", "BROWSER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP",
                                  "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "HOME",
                                  "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"});
    for (const char* name : {"BROWSER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(name);
    qputenv("PATH", home.filePath("bin").toLocal8Bit());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
        qputenv(name, home.path().toLocal8Bit());
    DesktopQt real;
    SetDesktop(&real);

    const QString said = "Warning: Vantrel could not open the Help page %1!!!  No program is set up to show web "
                         "pages here: please open it with your web browser.";
    frmMain frame;
    frame.setHelpFile(kBuilt + "/Help/Help System.chm");
    QTest::keyClick(&frame, Qt::Key_F1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !hooks.pac.said.isEmpty(); }, 30000));
    EXPECT_EQ(hooks.pac.said,
              QStringList{said.arg(platform::shownPath(kBuilt + "/Help/Pages/mainmenu.html"))});
    // In Windows form: a drive, then backslashes only.
    ASSERT_FALSE(hooks.pac.said.isEmpty());
    EXPECT_TRUE(hooks.pac.said[0].contains(QLatin1String(":\\")));
    EXPECT_TRUE(hooks.pac.said[0].contains(QLatin1String("\\Help\\Pages\\mainmenu.html!!!")));
    EXPECT_FALSE(hooks.pac.said[0].contains(QLatin1Char('/')));

    hooks.pac.said.clear();
    frmHelp help;
    skintest::click(help.lblLinkVantrel);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !hooks.pac.said.isEmpty(); }, 30000));
    EXPECT_EQ(hooks.pac.said, QStringList{said.arg(platform::shownPath(kBuilt + "/Help/Pages/index.html"))});
    // Both were handed to the opener, which gave up.
    QFile ran(home.filePath("ran"));
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll().count('\n'), 2);
}

}  // namespace

