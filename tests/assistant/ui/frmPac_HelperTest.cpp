// The assistant's window with the program's own artwork, its character
// driven tick by tick.
#include "assistant/ui/frmPac_Helper.h"

#include "core/AppFakes.h"
#include "assistant/Pac_Animation.h"
#include "assistant/ui/PacWindowsQt.h"
#include "assistant/ui/Pac_Animation_Control.h"
#include "widgets/Frame.h"
#include "widgets/frmPac_InputBox.h"
#include "platform/Twips.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>

using platform::twipsToPixels;

namespace {

// A frame that records the end of the program instead of ending it.
struct RecordingFrame : FrameHost {
    int ended = 0;
    QWidget* frameWidget() override { return nullptr; }
    QWidget* clientArea() const override { return nullptr; }
    void setStatusText(const QString&) override {}
    void setSectionTitle(const QString&) override {}
    void sectionClosed(MenuSection) override {}
    QTimer* bufferTimer() const override { return nullptr; }
    void endProgram() override { ++ended; }
    void runStartup() override {}
};

class AssistantWindowTest : public ::testing::Test {
protected:
    apptest::HookScope hooks;
    PacWindowsQt windows;
    RecordingFrame frameHost;

    void SetUp() override
    {
        frame::install(&frameHost);
        SetProgramFolder(QStringLiteral(VANTREL_BUILT_PROGRAM_DIR));
        Pac_SetWindows(&windows);
        LIB().SoundFXOn = true;
        PAC().PacHelperOn = true;
        PAC().Pac_X = -999;  // off screen, as the start-up leaves it
    }
    void TearDown() override
    {
        if (frmPac_Helper* helper = frmPac_Helper::instance())
            helper->unload(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Pac_SetWindows(&hooks.pac);
        frame::install(nullptr);
    }

    // The window, loaded hidden as the start-up loads it and brought up by
    // the first message; its timer is stopped so that the test ticks by hand.
    // It is stopped before the message: showing the window waits for it to
    // be on the screen, and on a slow machine the timer would tick meanwhile.
    frmPac_Helper* say(const QString& text, const QString& kind)
    {
        frmPac_Helper::load();
        if (frmPac_Helper* loaded = frmPac_Helper::instance())
            loaded->Pac_Helper->Pacman_Animation_Timer->stop();
        Pac_Say(text, kind);
        return frmPac_Helper::instance();
    }
    static void tick(frmPac_Helper* helper) { Pacman_Animation_Timer_Timer(*helper); }
    static void tickUntilTalking(frmPac_Helper* helper)
    {
        for (int i = 0; i < 100 && PAC().Pac_Action != QLatin1String("Talk"); ++i)
            tick(helper);
    }
    static QString shownText(const QLabel* label)
    {
        // Less the invisible chances to wrap (and not to wrap) a path.
        QString text = label->text();
        return text.remove(QChar(0x200B)).remove(QChar(0x2060));
    }
};

TEST_F(AssistantWindowTest, WalksInAndShowsTheMessageAsPlainTextWithTheKindsFaceAndIcon)
{
    struct Case {
        QString kind;
        PacFace face;
        int icon;
    };
    const Case cases[] = {{"Information", PacFace::Talk, 1},
                          {"Question", PacFace::Sad, 2},
                          {"Warning", PacFace::Sad, 3},
                          {"Critical", PacFace::Critical, 4}};
    // File names and package texts reach the bubble: never read as markup.
    const QString text = QStringLiteral("<b>Galaxy</b> & <i>C:\\Games\\BC\\scripts</i>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        PAC().PacHelperOn = true;
        PAC().Pac_X = -999;
        frmPac_Helper* helper = say(text, c.kind);
        ASSERT_NE(helper, nullptr);
        EXPECT_TRUE(helper->isVisible());
        EXPECT_EQ(helper->windowTitle(), QStringLiteral("Pac-Man Helper v1.5"));
        EXPECT_EQ(helper->size(), QSize(234, 201));  // 3510 x 3015 twips

        for (int i = 0; i < 30; ++i) {
            tick(helper);
            EXPECT_EQ(helper->Pac_Helper->x(), twipsToPixels(PAC().Pac_X));
            EXPECT_EQ(helper->Pac_Helper->shownFace(), PacFace::WalkL);
            EXPECT_FALSE(helper->lblPac_Label->isVisible());
        }
        tick(helper);
        EXPECT_EQ(helper->Pac_Helper->x(), twipsToPixels(1299));
        EXPECT_EQ(helper->Pac_Helper->shownFace(), c.face);
        EXPECT_FALSE(helper->Pac_Helper->picture().isNull());
        EXPECT_TRUE(helper->bubbleShown());
        EXPECT_TRUE(helper->lblPac_Label->isVisible());
        EXPECT_EQ(helper->lblPac_Label->textFormat(), Qt::PlainText);
        EXPECT_EQ(shownText(helper->lblPac_Label), text);
        EXPECT_EQ(helper->bubbleText(), text);
        EXPECT_TRUE(helper->cmdStop_Talk->isVisible());
        EXPECT_EQ(helper->stopButtonIcon(), c.icon);
        EXPECT_EQ(helper->cmdStop_Talk->icon().cacheKey(), helper->ImageList_vbType[size_t(c.icon - 1)].cacheKey());

        helper->unload(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmPac_Helper::instance(), nullptr);
    }
}

// A path, and a file name too long for a line, wrap inside the bubble.
TEST_F(AssistantWindowTest, LongNamesWrapInsideTheBubble)
{
    const QString name = QString(176, QLatin1Char('n')) + QStringLiteral(".tga");
    const QString text = QStringLiteral("File \\data\\Models\\Ships\\Galaxy\\") + name
                         + QStringLiteral(" already exists!!!  Would you like to Overwrite???");
    frmPac_Helper* helper = say(text, QStringLiteral("Warning"));
    ASSERT_NE(helper, nullptr);
    tickUntilTalking(helper);
    const QLabel* label = helper->lblPac_Label;
    EXPECT_EQ(shownText(label), text);
    const QRect room = label->contentsRect();
    const QRect needed = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | Qt::AlignHCenter,
                                           label->text());
    EXPECT_LE(needed.width(), room.width());
    EXPECT_LE(needed.height(), room.height());
    // Clear of the stop button's frame.
    EXPECT_LE(label->x() + room.right(), twipsToPixels(2520));
    EXPECT_EQ(label->toolTip(), text);
}

// A long message of several lines (the ships a check disabled, one a line):
// every line the bubble draws beside the stop button's frame ends left of
// it, and what the bubble cannot hold ends in "..." (whole in the tooltip).
TEST_F(AssistantWindowTest, LongMessagesOfSeveralLinesWrapClearOfTheStopButton)
{
    QString text = QStringLiteral("These Ships have been Disabled:");
    for (const char* ship : {"Akira", "Galaxy", "Nebula", "Sovereign", "Intrepid", "Defiant", "Excelsior", "Ambassador"})
        text += QStringLiteral("\r\nShip %1 has Problems with it, Please use the File Checker!").arg(QLatin1String(ship));
    frmPac_Helper* helper = say(text, QStringLiteral("Warning"));
    ASSERT_NE(helper, nullptr);
    tickUntilTalking(helper);
    const QLabel* label = helper->lblPac_Label;
    // The lines as the label lays them out: centred in its room.
    QString shown = label->text();
    shown.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    QTextLayout layout(shown, label->font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QRect room = label->contentsRect();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    EXPECT_LE(height, label->height());
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("...")));
    EXPECT_EQ(label->toolTip(), text);
    const qreal top = label->y() + (label->height() - height) / 2;
    const int frameLeft = twipsToPixels(2520);
    const int frameTop = twipsToPixels(1200);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (top + line.y() + line.height() <= frameTop)
            continue;
        const qreal right = label->x() + room.left() + (room.width() + line.naturalTextWidth()) / 2;
        EXPECT_LE(right, frameLeft) << i;
    }
}

TEST_F(AssistantWindowTest, StopButtonClicksAndHidesTheBubble)
{
    frmPac_Helper* helper = say(QStringLiteral("Package saved"), QStringLiteral("Information"));
    ASSERT_NE(helper, nullptr);
    tickUntilTalking(helper);
    hooks.sounds.played.clear();
    helper->cmdStop_Talk->click();
    ASSERT_EQ(hooks.sounds.played.size(), 1u);
    EXPECT_TRUE(hooks.sounds.played[0].first.endsWith(QStringLiteral("Sfx/Click.wav")));
    EXPECT_EQ(hooks.sounds.played[0].second, 0x20011u);
    EXPECT_FALSE(helper->bubbleShown());
    EXPECT_FALSE(helper->lblPac_Label->isVisible());
    EXPECT_FALSE(helper->cmdStop_Talk->isVisible());
    tick(helper);
    EXPECT_TRUE(PAC().Pac_Action.isEmpty());
}

// Closing the window frees the assistant: what it was saying comes out as a
// message box, and the next message is a box as well.
TEST_F(AssistantWindowTest, ClosingItMidTalkHandsTheMessageToABoxAndSwitchesTheAssistantOff)
{
    frmPac_Helper* helper = say(QStringLiteral("The Orvix File was not Created!"), QStringLiteral("Critical"));
    ASSERT_NE(helper, nullptr);
    tickUntilTalking(helper);
    helper->close();
    EXPECT_EQ(frmPac_Helper::instance(), nullptr);
    EXPECT_FALSE(PAC().PacHelperOn);
    EXPECT_FALSE(Pac_HelperActive());
    ASSERT_EQ(hooks.boxes.boxes.size(), 1u);
    EXPECT_EQ(hooks.boxes.boxes[0].text, QStringLiteral("The Orvix File was not Created!"));
    EXPECT_EQ(hooks.boxes.boxes[0].icon, MessageBoxes::Icon::Critical);

    Pac_Say(QStringLiteral("next"), QStringLiteral("Information"));
    ASSERT_EQ(hooks.boxes.boxes.size(), 2u);
    EXPECT_EQ(hooks.boxes.boxes[1].text, QStringLiteral("next"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows.assistantWindow(), nullptr);
}

TEST_F(AssistantWindowTest, ClosingItDuringTheWalkOffAtExitEndsTheProgram)
{
    frmPac_Helper* helper = say(QStringLiteral("hello"), QStringLiteral("Information"));
    ASSERT_NE(helper, nullptr);
    tickUntilTalking(helper);
    while (PAC().Pac_Action == QLatin1String("Talk"))
        tick(helper);
    ASSERT_TRUE(Pac_SayGoodBye());
    for (int i = 0; i < 45; ++i)
        tick(helper);
    ASSERT_EQ(PAC().Pac_Action, QStringLiteral("Walk"));
    EXPECT_EQ(frameHost.ended, 0);

    helper->close();
    EXPECT_EQ(frameHost.ended, 1);
    EXPECT_TRUE(hooks.boxes.boxes.empty());
}

// A question with the assistant on opens just below its window, which grows
// down behind the box and shrinks back once it is answered.
// A question with the assistant on opens just below its window, which grows
// down behind the box and shrinks back once it is answered. Asked while the
// character talks, it waits with its buttons off; once the pump has handed it
// over and they work, its underlined letter answers it.
TEST_F(AssistantWindowTest, QuestionOpensBelowTheWindowAndWaitsForTheCharacter)
{
    frmPac_Helper* helper = say(QStringLiteral("hello"), QStringLiteral("Information"));
    ASSERT_NE(helper, nullptr);
    tickUntilTalking(helper);
    const QRect before = helper->frameGeometry();
    const int heightBefore = helper->height();

    bool checked = false;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<frmPac_InputBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        checked = true;
        EXPECT_EQ(box->pos(), QPoint(before.x() + twipsToPixels(50), before.y() + before.height()));
        EXPECT_EQ(helper->height() - heightBefore, twipsToPixels(1815 + 90 + 100));
        EXPECT_FALSE(box->cmdYes->isEnabled());
        while (PAC().Pac_Action == QLatin1String("Talk"))
            tick(helper);
        Timer_Buffer_Timer();  // hands the question over
        tick(helper);          // it arrives at the talk spot
        EXPECT_TRUE(helper->bubbleShown());
        EXPECT_EQ(helper->stopButtonIcon(), 3);
        EXPECT_TRUE(box->cmdAll->isVisible());
        EXPECT_TRUE(box->cmdYes->isEnabled());
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(box, &a);
        QPointer<frmPac_InputBox> open = box;
        QTimer::singleShot(2000, [open] {
            if (open && open->isVisible()) {
                ADD_FAILURE() << "the letter did not answer the question";
                open->done(QDialog::Rejected);
            }
        });
    });
    EXPECT_EQ(Pac_Question(QStringLiteral("Overwrite \\scripts\\ships\\Galaxy.py?"), QStringLiteral("Warning")),
              QStringLiteral("All"));
    EXPECT_TRUE(checked);
    EXPECT_EQ(helper->frameGeometry(), before);
    EXPECT_EQ(helper->height(), heightBefore);
    EXPECT_FALSE(helper->bubbleShown());
}

TEST_F(AssistantWindowTest, FramesAndIconsHaveTheirSizesOnTheirKeyColour)
{
    const QString folder = QStringLiteral(VANTREL_BUILT_PROGRAM_DIR "/Gfx/Pac/");
    struct Set {
        QString prefix;
        QSize size;
        QRgb key;
    };
    std::vector<Set> sets;
    for (const char* face : {"PacWalkL", "PacTalk", "PacSad", "PacCritical", "PacMad"}) {
        for (int i = 0; i <= 8; ++i) {
            const bool wide = QLatin1String(face) == QLatin1String("PacMad") && i < 8;
            sets.push_back({QStringLiteral("%1%2").arg(QLatin1String(face)).arg(i), QSize(wide ? 72 : 64, 64),
                            qRgb(255, 0, 0)});
        }
    }
    for (const char* kind : {"Information", "Question", "Warning", "Critical"})
        sets.push_back({QStringLiteral("Kind") + QLatin1String(kind), QSize(33, 34), qRgb(0xC0, 0xC0, 0xC0)});

    for (const Set& s : sets) {
        SCOPED_TRACE(s.prefix.toStdString());
        const QImage image(folder + s.prefix + ".bmp");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), s.size);
        int keyed = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                keyed += (image.pixel(x, y) & 0xFFFFFF) == (s.key & 0xFFFFFF);
        const int all = image.width() * image.height();
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, s.key & 0xFFFFFF);  // the corners are background
        EXPECT_GT(keyed, all / 10);
        EXPECT_LT(keyed, all * 3 / 4);  // and there is a picture on it
    }
}

}  // namespace
