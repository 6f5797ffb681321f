/*
 * Tests for the main frame, frmMain: its status bar, the start-up that MDIForm_Load runs, how the
 * screens' area sits inside the frame at any size, and the two timers that give hints and pump
 * queued messages. Each test gets a fresh temporary program folder holding one core image and a
 * game folder holding stbc.exe, with GamePath and VideoFX saved as settings before the frame is
 * built. Screens opened during a test are singletons, so TearDown unloads Options and the main
 * menu, destroys the frame, then flushes deferred deletes so the next test finds no instance left
 * over.
 */
#include "shell/ui/frmMain.h"

#include "core/Settings.h"
#include "shell/ui/frmMainMenu.h"
#include "shell/ui/frmOptions.h"
#include "assistant/ui/frmPac_Helper.h"

#include "core/AppFakes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

using apptest::writeFile;

class FrameTest : public ::testing::Test {
protected:
    apptest::HookScope hooks;
    QTemporaryDir dir;
    std::unique_ptr<frmMain> frame;

    // Paths under the program folder that SetUp hands to SetProgramFolder.
    QString prog(const QString& rel) const { return dir.filePath("prog/" + rel); }
    // With no argument this is the game folder itself, with no trailing slash; game("stbc.exe")
    // gives "<dir>/game/stbc.exe".
    QString game(const QString& rel = QString()) const { return dir.filePath("game") + (rel.isEmpty() ? "" : "/" + rel); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Cleared before anything is saved, so a value left by an earlier test cannot change this
        // test's start-up.
        apptest::clearSettings();
        // The core file the start-up looks for; MissingCoreFilesEndTheProgramBeforeAnyWindowShows
        // deletes it to make the start-up fail.
        ASSERT_TRUE(writeFile(prog("Gfx/VideoFX/LCARS_Main000.jpg")));
        SetProgramFolder(dir.filePath("prog"));
        ASSERT_TRUE(writeFile(game("stbc.exe")));
        SaveSetting("GamePath", game());
        SaveSetting("VideoFX", "0");
        frame = std::make_unique<frmMain>();  // the frame provides the start-up's windows
    }
    void TearDown() override
    {
        // The screens are unloaded while the frame still exists, since the main menu lives inside
        // the frame's client area.
        if (frmOptions* options = frmOptions::instance())
            options->unload();
        if (frmMainMenu* menu = frmMainMenu::instance())
            menu->unload();
        frame.reset();
        // Windows unloaded with a deferred delete are only gone once these events run; without
        // this, the next test could still see an instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        apptest::clearSettings();
    }
    // Runs a real event loop for `ms` milliseconds so that started timers get to fire.
    static void spin(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

TEST_F(FrameTest, StatusBarShowsStatusTimeAndDateInComicBold)
{
    for (int i = 0; i < 3; ++i) {
        QLabel* panel = frame->statusPanel(i);
        ASSERT_NE(panel, nullptr);
        const QString family = QFontInfo(panel->font()).family();
        // Comic Neue is accepted where Comic Sans MS is not installed and the font falls back to
        // it.
        EXPECT_TRUE(family == "Comic Sans MS" || family == "Comic Neue") << family.toStdString();
        EXPECT_TRUE(panel->font().bold());
        EXPECT_DOUBLE_EQ(panel->font().pointSizeF(), 8.25);
    }
    const QString date = frame->statusPanel(2)->text();
    EXPECT_FALSE(frame->statusPanel(1)->text().isEmpty());
    EXPECT_FALSE(date.contains('\r') || date.contains('\n'));
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    // Yesterday's date is also accepted, for a run in which midnight passes between filling the
    // panel and reading it.
    EXPECT_TRUE(date == today || date == QLocale::system().toString(QDate::currentDate().addDays(-1), QLocale::ShortFormat))
        << date.toStdString();
    frame->setStatusText("Adjust your Vantrel Options here...");
    EXPECT_EQ(frame->statusText(), "Adjust your Vantrel Options here...");
}

TEST_F(FrameTest, LoadRunsTheStartUpAndShowsTheMenuInItsCentredFrame)
{
    frame->MDIForm_Load();

    EXPECT_FALSE(frame->programEnded());
    EXPECT_EQ(frame->windowTitle(), "Bridge Commander - Vantrel (BETA v4.4)");
    EXPECT_EQ(LIB().GamePath, game());
    ASSERT_NE(frmMainMenu::instance(), nullptr);
    EXPECT_EQ(frmMainMenu::instance()->parentWidget(), frame->clientArea());
    EXPECT_TRUE(frame->isVisible());
    // The assistant is off: its window is not built at the start. Built
    // when it is needed, it loads hidden, left of the centred frame; where
    // the screen is too narrow for both, the frame makes room as far as it
    // can, keeping to the screen.
    EXPECT_EQ(frmPac_Helper::instance(), nullptr);
    frmPac_Helper* assistant = frmPac_Helper::load();
    ASSERT_NE(assistant, nullptr);
    EXPECT_FALSE(assistant->isVisible());
    const QRect screen = frame->screen()->availableGeometry();
    const QRect outer = frame->frameGeometry();
    // At 15 twips per pixel, 9630 / 15 = 642 and 7500 / 15 = 500.
    EXPECT_EQ(frame->clientArea()->size(), QSize(642, 500));  // 9630 x 7500 twips
    EXPECT_LE(std::abs(outer.center().y() - screen.center().y()), 2);
    EXPECT_EQ(assistant->y(), outer.y());
    // The frame is expected centred only if the screen also has 240 pixels for the assistant on
    // its left; otherwise the assistant sits at the screen's left edge and the frame against the
    // right edge.
    if (screen.width() >= outer.width() + 240) {
        EXPECT_LE(std::abs(outer.center().x() - screen.center().x()), 2);
        EXPECT_EQ(assistant->x() + 240, outer.x());
    } else {
        EXPECT_EQ(assistant->x(), screen.x());
        EXPECT_EQ(outer.x() + outer.width(), screen.x() + screen.width());
        EXPECT_LE(outer.x(), screen.x() + 240);
    }
    EXPECT_TRUE(frame->bufferTimer()->isActive());
    EXPECT_EQ(frame->bufferTimer()->interval(), 2000);
    EXPECT_TRUE(frame->msgTimer()->isActive());
    EXPECT_EQ(frame->msgTimer()->interval(), 2000);
    EXPECT_EQ(frame->helpFile(), prog("Help/Help System.chm"));
    // Foundation is missing and the user declined: Options opens over a
    // disabled menu titled "Options".
    ASSERT_NE(frmOptions::instance(), nullptr);
    EXPECT_EQ(frame->statusText(), "Adjust your Vantrel Options here...");
    EXPECT_FALSE(frmMainMenu::instance()->isEnabled());
    EXPECT_EQ(frmMainMenu::instance()->lblTitle->text(), "Options");
}

TEST_F(FrameTest, ScreensKeepTheirPlacesAndStayInReachWhateverTheFrameSize)
{
    frame->show();
    const QSize design(642, 500);  // 9630 x 7500 twips
    QWidget* inside = frame->centralWidget();
    struct Case {
        QSize asked;
        QPoint clientAt;  // where the screens' area lies inside the frame
    };
    // A larger frame centres the 642 x 500 area: (1042 - 642) / 2 = 200 across and (900 - 500) / 2
    // = 200 down. A frame smaller than that area, or only one pixel larger, puts it at the origin.
    const Case cases[] = {
        {{200, 150}, {0, 0}},      // no smaller than the screens need
        {{1042, 900}, {200, 200}}, // a larger frame: the screens stay in its middle
        {{643, 501}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.width());
        // The status bar's height is added so the asked height is what remains above the bar.
        frame->resize(c.asked.width(), c.asked.height() + frame->statusBar()->height());
        // Lets the resize and the layout it triggers take effect before the sizes are read.
        QCoreApplication::processEvents();
        EXPECT_GE(inside->width(), design.width());
        EXPECT_GE(inside->height(), design.height());
        EXPECT_EQ(frame->clientArea()->size(), design);
        EXPECT_EQ(frame->clientArea()->pos(), c.clientAt);
    }
}

TEST_F(FrameTest, ClosingTheFrameUnloadsItsScreens)
{
    // The Foundation config that the load test's game folder lacks, so that start-up takes the
    // other path.
    ASSERT_TRUE(writeFile(game("scripts/Custom/FoundationConfig.py")));
    SaveSetting("VideoFX", "1");
    frame->MDIForm_Load();
    ASSERT_NE(frmMainMenu::instance(), nullptr);
    SaveSetting("VideoFX", "0");  // as a video frame that could not be loaded leaves it

    // Closing the frame has to unload the main menu, which clears its instance and runs its unload
    // code.
    frame->close();

    EXPECT_EQ(frmMainMenu::instance(), nullptr);
    EXPECT_EQ(GetSetting("VideoFX"), QStringLiteral("1"));  // the menu's unload ran
}

TEST_F(FrameTest, MissingCoreFilesEndTheProgramBeforeAnyWindowShows)
{
    QFile::remove(prog("Gfx/VideoFX/LCARS_Main000.jpg"));
    frame->MDIForm_Load();
    EXPECT_TRUE(frame->programEnded());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frmMainMenu::instance(), nullptr);
    EXPECT_NE(frame->windowTitle(), "Bridge Commander - Vantrel (BETA v4.4)");
    ASSERT_EQ(hooks.boxes.boxes.size(), 1u);
    EXPECT_EQ(hooks.boxes.boxes[0].icon, MessageBoxes::Icon::Critical);
    // No window is shown and the buffer timer is never started once the program has ended.
    EXPECT_FALSE(frame->bufferTimer()->isActive());
}

TEST_F(FrameTest, HintIsSaidOnceAndOnlyWithTheAssistantOn)
{
    // With the assistant off, a tick gives no hint and stops the timer, so no hint comes later.
    frame->Msg_Timer_Timer();
    EXPECT_TRUE(PAC().Pac_CurrentMessage.isEmpty());
    EXPECT_TRUE(hooks.pac.said.isEmpty());
    EXPECT_FALSE(frame->msgTimer()->isActive());

    PAC().PacHelperOn = true;
    frame->msgTimer()->start();
    // With the assistant on, one tick sets the hint and stops the timer again, so the hint is
    // given only once.
    frame->Msg_Timer_Timer();
    EXPECT_EQ(PAC().Pac_CurrentMessage, "Click on the Make New Ship Plugin Button to Begin!!!");
    EXPECT_FALSE(frame->msgTimer()->isActive());
}

TEST_F(FrameTest, TheBufferTimerPumpsTheQueue)
{
    // Assistant off and free: the pump hands the waiting message to a box.
    PAC().Pac_Messages[0] = "waiting";
    PAC().Pac_Kinds[1] = "Information";
    // A 10 ms interval lets the 300 ms spin cover many ticks of the pump.
    frame->bufferTimer()->setInterval(10);
    frame->bufferTimer()->start();
    spin(300);
    // The box gets the kind and the message joined as "kind: message".
    EXPECT_EQ(hooks.pac.said.value(0), "Information: waiting");
    EXPECT_TRUE(PAC().Pac_Messages[0].isEmpty());
}

}  // namespace
