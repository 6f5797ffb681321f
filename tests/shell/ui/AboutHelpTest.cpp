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

#include <QDesktopServices>
#include <QFile>
#include <QShortcut>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kBuilt = QStringLiteral(VANTREL_BUILT_PROGRAM_DIR);

// Takes the addresses that QDesktopServices hands out for a scheme.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const QStringList& schemes) : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url); }

private:
    QStringList m_schemes;
};

class BoxesTest : public ::testing::Test {
protected:
    apptest::HookScope hooks;
    DesktopQt desktop;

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
    UrlCatcher catcher({QStringLiteral("file"), QStringLiteral("mailto")});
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
    skintest::click(help.lblEmail);
    ASSERT_EQ(catcher.urls.size(), 2u);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(kBuilt + "/Help/Pages/index.html"));
    EXPECT_EQ(catcher.urls[1], QUrl(QStringLiteral("mailto:") + HelpMailAddress()));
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

    UrlCatcher catcher({QStringLiteral("file")});
    frmMain frame;
    frame.setHelpFile(kBuilt + "/Help/Help System.chm");
    QTest::keyClick(&frame, Qt::Key_F1);
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(kBuilt + "/Help/Pages/mainmenu.html"));
}

}  // namespace

#include "AboutHelpTest.moc"
