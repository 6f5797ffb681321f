// The question box, driven through its buttons and keys while Pac_Question and
// Pac_InputBox wait for it.
#include "core/AppHooks.h"
#include "core/LIB_Vantrel.h"
#include "widgets/MessageBoxesQt.h"
#include "shell/ui/SkinTestSupport.h"
#include "core/Pac_Helper.h"
#include "assistant/ui/PacWindowsQt.h"
#include "widgets/frmPac_InputBox.h"
#include "platform/Twips.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextLayout>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using platform::twipsToPixels;

#include <unistd.h>

namespace {

// Stands in for the sound player: each play is only recorded as its file and flags, in call order,
// so clicks() can count them.
class RecordingSound : public SoundPlayer {
public:
    void play(int fd, const QString& file, std::uint32_t flags) override
    {
        // A negative fd means no descriptor came with the call; any other is closed here, so the
        // many plays in these tests leave no descriptors open.
        if (fd >= 0)
            ::close(fd);
        played.push_back({file, flags});
    }
    // Grows by one entry per play; cases that count clicks clear it first, because clicks() looks
    // at the whole vector.
    std::vector<std::pair<QString, std::uint32_t>> played;
};

// Stands in for the message boxes: each show is recorded as a Call and nothing is drawn, so no
// modal window blocks Pac_Say.
class RecordingBoxes : public MessageBoxes {
public:
    struct Call {
        QString text;
        QString title;
        Icon icon;
    };
    void show(const QString& text, const QString& title, Icon icon) override { calls.push_back({text, title, icon}); }
    std::vector<Call> calls;
};

// Runs `action` on the question box once it is open and waiting, from inside
// its modal loop. A box still open two seconds later is closed as a failure.
void whenBoxOpens(std::function<void(frmPac_InputBox*)> action)
{
    // The timer has no parent and deletes itself once it finds the box. It fires from inside the
    // modal loop that Pac_Question or Pac_InputBox is blocked in, so whenBoxOpens must be called
    // before that blocking call.
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        // Any other modal widget, or a box not yet visible, is skipped and the poll simply tries
        // again a millisecond later.
        auto* box = qobject_cast<frmPac_InputBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        // The QPointer turns null if the box is deleted after it closes, so the two-second check
        // never touches a freed widget.
        QPointer<frmPac_InputBox> guard = box;
        action(box);
        // Rejecting a stuck box ends its modal loop, so the test fails and carries on instead of
        // hanging.
        QTimer::singleShot(2000, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the question box did not close";
                guard->done(QDialog::Rejected);
            }
        });
    });
    poll->start();
}

// Sent to the box itself and handled before sendEvent returns.
void pressEscape(QWidget* box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
}

class QuestionBoxTest : public ::testing::Test {
protected:
    // Each test starts from an empty PAC state with sound on, so button clicks are heard by the
    // recorder, and with this fixture's window registry installed.
    void SetUp() override
    {
        PAC() = {};
        LIB().SoundFXOn = true;
        AppHooks::setSoundPlayer(&sound);
        Pac_SetWindows(&windows);
    }
    // Undone in reverse order, so the global hooks never point at sound or windows once the
    // fixture's members are gone.
    void TearDown() override
    {
        Pac_SetWindows(nullptr);
        AppHooks::setSoundPlayer(nullptr);
        LIB().SoundFXOn = false;
        PAC() = {};
    }

    // Assistant on, the character idle at its talk spot: a question becomes
    // current at once and its buttons work.
    void assistantIdle()
    {
        if (!windows.assistantWindowAvailable())
            windows.setAssistantWindow(&assistantWindow);
        PAC().PacHelperOn = true;
        PAC().Pac_X = Pac_TalkSpot();
        PAC().Pac_CurrentMessage = QStringLiteral("earlier");
    }
    void assistantTalking()
    {
        assistantIdle();
        // With the character talking, the tests below show that a new question waits in the queue
        // with its buttons disabled until the pump hands it over.
        PAC().Pac_Action = QStringLiteral("Talk");
    }
    // Counts the plays of Sfx/Click.wav with flags exactly 0x20011. If any other sound was played
    // it returns -1, so an expected count also fails on a stray sound. For example, two clicks
    // give 2, a click plus another sound gives -1, and no sound gives 0.
    int clicks() const
    {
        int count = 0;
        for (const auto& [file, flags] : sound.played)
            if (file.endsWith(QLatin1String("Sfx/Click.wav")) && flags == 0x20011)
                ++count;
        return int(sound.played.size()) == count ? count : -1;
    }

    RecordingSound sound;
    QWidget assistantWindow;  // stands in for the character's window
    PacWindowsQt windows;
};

// Every way of closing the box ends the same way: captions cleared, Pac_TalkTicks at 999 and no
// box left loaded. Only a button answer returns its text and plays one click; Escape and closing
// the window return empty and play none.
TEST_F(QuestionBoxTest, AnswersAndUnloadStepsHoweverTheBoxCloses)
{
    struct Case {
        const char* name;
        QString kind;
        std::function<void(frmPac_InputBox*)> close;
        QString answer;
        int clicks;
    };
    // All is tried with Warning because only that kind shows the Yes to All button, as the layout
    // test below checks.
    const Case cases[] = {
        {"Yes", "Question", [](frmPac_InputBox* b) { b->cmdYes->click(); }, "Yes", 1},
        {"No", "Question", [](frmPac_InputBox* b) { b->cmdNo->click(); }, "No", 1},
        {"All", "Warning", [](frmPac_InputBox* b) { b->cmdAll->click(); }, "All", 1},
        {"Escape", "Question", [](frmPac_InputBox* b) { pressEscape(b); }, "", 0},
        {"window closed", "Warning", [](frmPac_InputBox* b) { b->close(); }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound.played.clear();
        // Captions are set before every case and must be empty afterwards: they last for one box
        // only.
        Pac_SetButtonCaptions(QStringLiteral("Start"), QStringLiteral("Loop"));
        // Starting from 5 makes the later check for 999 prove that the box's close rewrote the
        // value.
        PAC().Pac_TalkTicks = 5;
        whenBoxOpens(c.close);
        EXPECT_EQ(Pac_Question(QStringLiteral("Install Foundation Now?"), c.kind), c.answer);
        EXPECT_EQ(PAC().Pac_Answer, c.answer);
        EXPECT_EQ(clicks(), c.clicks);
        EXPECT_TRUE(PAC().Pac_ButtonCaptions[0].isEmpty());
        EXPECT_TRUE(PAC().Pac_ButtonCaptions[1].isEmpty());
        EXPECT_EQ(PAC().Pac_TalkTicks, 999);
        EXPECT_EQ(windows.loadedBox(), nullptr);
    }
}

void pressKey(frmPac_InputBox* box, Qt::Key key, const QString& text)
{
    QWidget* target = box->focusWidget() ? box->focusWidget() : box;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

TEST_F(QuestionBoxTest, APlainLetterAnswersWhileAButtonHasTheFocus)
{
    struct Case {
        const char* name;
        QString kind;  // empty: the text layout
        QString captions[2];
        Qt::Key key;
        QString text;
        QString answer;  // after the letter; a box left open is then closed with Enter
        PacFirst first = PacFirst::No;
    };
    // N answers No even though Yes has the focus. With Question there is no All button, so a stays
    // unanswered and Enter then gives the focused No. With custom captions, s matches neither
    // button, so Enter gives Yes, which comes first.
    const Case cases[] = {
        {"Y", "Question", {}, Qt::Key_Y, "y", "Yes"},
        {"N", "Question", {}, Qt::Key_N, "N", "No", PacFirst::Yes},
        {"A with Yes to All", "Warning", {}, Qt::Key_A, "a", "All"},
        {"A without it", "Question", {}, Qt::Key_A, "a", "No"},
        {"captions without a letter", "Question", {"Start", "Loop"}, Qt::Key_S, "s", "Yes", PacFirst::Yes},
        {"letters type into the text field", "", {}, Qt::Key_C, "c", "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pac_SetButtonCaptions(c.captions[0], c.captions[1]);
        whenBoxOpens([&](frmPac_InputBox* box) {
            if (c.kind.isEmpty())
                box->txtInputBox->setFocus();  // where the user types the name
            else
                EXPECT_TRUE(qobject_cast<QPushButton*>(box->focusWidget()));
            pressKey(box, c.key, c.text);
            // A letter that already answered has closed the box; only a box still open gets Enter.
            if (box->isVisible())
                pressKey(box, Qt::Key_Return, "\r");
        });
        // An empty kind selects the text layout through Pac_InputBox; every other case asks a
        // question with its own first answer.
        const QString answer = c.kind.isEmpty() ? Pac_InputBox(QStringLiteral("Enter New QB Menu Name..."), "Information")
                                                : Pac_Question(QStringLiteral("Overwrite?"), c.kind, c.first);
        EXPECT_EQ(answer, c.answer);
    }
}

// Enter gives the answer that has the keyboard: No where the caller says Yes
// would lose something, however the box comes up (at once, or once the
// character has reached the question), and that button wears the skin's ring.
TEST_F(QuestionBoxTest, EnterGivesTheFirstAnswerWhichWearsTheRing)
{
    enum class Mode { AssistantOff, AssistantIdle, AssistantBusy };
    struct Case {
        const char* name;
        Mode mode;
        QString kind;
        PacFirst first;
        QString answer;
    };
    const Case cases[] = {
        {"off, No first", Mode::AssistantOff, "Question", PacFirst::No, "No"},
        {"off, Yes first", Mode::AssistantOff, "Question", PacFirst::Yes, "Yes"},
        {"off, No first beside Yes to All", Mode::AssistantOff, "Warning", PacFirst::No, "No"},
        {"idle assistant, No first", Mode::AssistantIdle, "Question", PacFirst::No, "No"},
        {"busy assistant, No first", Mode::AssistantBusy, "Question", PacFirst::No, "No"},
        {"busy assistant, Yes first", Mode::AssistantBusy, "Question", PacFirst::Yes, "Yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty state, so the earlier case's question leaves nothing
        // behind.
        PAC() = {};
        if (c.mode == Mode::AssistantIdle)
            assistantIdle();
        if (c.mode == Mode::AssistantBusy) {
            assistantTalking();
            // Said while the character talks, this message queues ahead of the question, so the
            // box opens with its buttons still waiting.
            Pac_Say(QStringLiteral("before"), QStringLiteral("Information"));
        }
        bool checked = false;
        whenBoxOpens([&](frmPac_InputBox* box) {
            if (c.mode == Mode::AssistantBusy) {
                // The character takes the waiting message, then the question.
                for (int i = 0; i < 2; ++i) {
                    PAC().Pac_Action.clear();
                    Timer_Buffer_Timer();
                }
            }
            // A failed ASSERT leaves only the lambda. The watchdog then closes the box and checked
            // stays false, so the case still fails.
            ASSERT_TRUE(box->cmdNo->isEnabled());
            // The keys and the ring need the box to be the active window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            QPushButton* first = c.first == PacFirst::No ? box->cmdNo : box->cmdYes;
            QPushButton* other = c.first == PacFirst::No ? box->cmdYes : box->cmdNo;
            EXPECT_EQ(box->focusWidget(), first);
            // A ring round the whole button, not a thin line.
            EXPECT_GT(skintest::whitePixels(first), skintest::whitePixels(other) + first->width());
            checked = true;
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(Pac_Question(QStringLiteral("Leave anyway???"), c.kind, c.first), c.answer);
        // Proves the lambda ran to its end rather than returning early on a failed ASSERT.
        EXPECT_TRUE(checked);
    }
}

TEST_F(QuestionBoxTest, InputBoxReturnsTheTypedTextOnOkAndNothingOnCancel)
{
    bool textLayout = false;
    whenBoxOpens([&](frmPac_InputBox* box) {
        // The text layout shows the field with OK and Cancel and hides Yes and No.
        textLayout = box->txtInputBox->isVisible() && box->cmdOk->isVisible() && box->cmdCancel->isVisible()
            && !box->cmdYes->isVisible() && !box->cmdNo->isVisible();
        EXPECT_EQ(box->lblInput->text(), QStringLiteral("Enter New QB Menu Name..."));
        // The prompt is plain text, and the typed markup comes back as the answer unchanged.
        EXPECT_EQ(box->lblInput->textFormat(), Qt::PlainText);
        box->txtInputBox->setText(QStringLiteral("Custom <b>Ships</b>"));
        box->cmdOk->click();
    });
    EXPECT_EQ(Pac_InputBox(QStringLiteral("Enter New QB Menu Name..."), QStringLiteral("Information")),
              QStringLiteral("Custom <b>Ships</b>"));
    EXPECT_TRUE(textLayout);

    whenBoxOpens([](frmPac_InputBox* box) {
        box->txtInputBox->setText(QStringLiteral("typed"));
        box->cmdCancel->click();
    });
    EXPECT_EQ(Pac_InputBox(QStringLiteral("Enter New QB Menu Name..."), QStringLiteral("Information")), QString());
    // OK and Cancel each play one click, 2 in all, while Escape plays none.
    EXPECT_EQ(clicks(), 2);
}

TEST_F(QuestionBoxTest, YesNoLayoutsStandOnTheOkCancelLine)
{
    // A member pointer lets one table name the same button on whichever box is open.
    struct Button {
        QPushButton* frmPac_InputBox::*button;
        // Twips as left, top, width and height.
        QRectF place;
    };
    struct Case {
        QString kind;
        std::vector<Button> shown;
        bool allShown;
    };
    // Both layouts end at the same right edge, 3135 twips. Question uses 360+1335=1695 and then
    // 1800+1335=3135. Warning uses 360+735=1095, 1200+615=1815 and 1920+1215=3135. Each gap is 105
    // twips.
    const Case cases[] = {
        {"Question",
         {{&frmPac_InputBox::cmdYes, {360, 1200, 1335, 375}}, {&frmPac_InputBox::cmdNo, {1800, 1200, 1335, 375}}},
         false},
        {"Warning",
         {{&frmPac_InputBox::cmdYes, {360, 1200, 735, 375}},
          {&frmPac_InputBox::cmdNo, {1200, 1200, 615, 375}},
          {&frmPac_InputBox::cmdAll, {1920, 1200, 1215, 375}}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        whenBoxOpens([&](frmPac_InputBox* box) {
            for (const Button& b : c.shown) {
                QPushButton* button = box->*b.button;
                EXPECT_EQ(box->twipsGeometry(button), b.place) << button->text().toStdString();
                EXPECT_TRUE(button->isVisible());
                // The pixel left edge matches the converted twips, so the twips layout is what
                // gets drawn.
                EXPECT_EQ(button->geometry().left(), twipsToPixels(b.place.left()));
            }
            EXPECT_EQ(box->cmdAll->isVisible(), c.allShown);
            EXPECT_FALSE(box->Shape1->isVisible());
            EXPECT_FALSE(box->txtInputBox->isVisible());
            EXPECT_FALSE(box->cmdOk->isVisible());
            EXPECT_FALSE(box->cmdCancel->isVisible());
            EXPECT_EQ(box->twipsGeometry(box->Shape2).top(), 120);
            // 1955 twips is the designed height, whichever buttons are shown.
            EXPECT_EQ(box->heightTwips(), 1815 + 90 + 50);
            EXPECT_EQ(box->lblInput->text(), QStringLiteral("Delete Plugin?"));
            box->cmdNo->click();
        });
        EXPECT_EQ(Pac_Question(QStringLiteral("Delete Plugin?"), c.kind), QStringLiteral("No"));
    }
}

TEST_F(QuestionBoxTest, ALongNameInTheQuestionIsShownWhole)
{
    const QString tail = QStringLiteral(" already exists!!!  Would you like to Overwrite???");
    // 176 letters plus ".tga" make the 180-character name of the second case.
    const QString longName = QString(176, QLatin1Char('n')) + QStringLiteral(".tga");
    struct Case {
        const char* name;
        QString question;
        bool grows;  // the smallest text does not fit the designed box
    };
    const Case cases[] = {
        {"path", "File \\data\\Models\\Ships\\GalaxyRefit\\HighTextures\\GalaxyRefitHull.tga" + tail, false},
        {"180-character file name", "File \\data\\Models\\Ships\\Galaxy\\" + longName + tail, true},
        {"deep folders", "File C:\\Games\\BC" + QStringLiteral("\\Folder With Blanks").repeated(14) + "\\S.py" + tail,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget frame;
        // Built directly rather than through Pac_Question, so no modal loop runs and the geometry
        // can be read at once.
        frmPac_InputBox box(&frame, nullptr);
        box.applyYesNoLayout(true);
        box.setQuestion(c.question);
        const QLabel* label = box.lblInput;
        QString shown = label->text();
        // Only chances to wrap were added (and word joiners keeping a drive with its path).
        EXPECT_EQ(shown.remove(QChar(0x200B)).remove(QChar(0x2060)), c.question);
        // The 100000-pixel height leaves wrapping unlimited, so this is the space the wrapped text
        // really needs, and it must fit the label.
        const QRect needed = QFontMetrics(label->font()).boundingRect(
            QRect(0, 0, label->width(), 100000), Qt::TextWordWrap | Qt::AlignHCenter, label->text());
        EXPECT_LE(needed.height(), label->height());
        EXPECT_LE(needed.width(), label->width());
        // The buttons stand below the text, inside the box.
        EXPECT_LE(label->geometry().bottom(), box.cmdYes->geometry().top());
        EXPECT_EQ(box.cmdNo->geometry().top(), box.cmdYes->geometry().top());
        EXPECT_EQ(box.cmdAll->geometry().top(), box.cmdYes->geometry().top());
        EXPECT_LE(box.cmdYes->geometry().bottom(), box.cmdYes->parentWidget()->height());
        EXPECT_LE(box.cmdYes->parentWidget()->geometry().bottom(), box.height());
        // Only the long cases push the height past the designed 1955 twips; the path fits as
        // designed.
        EXPECT_EQ(box.heightTwips() > 1815 + 90 + 50, c.grows);
        EXPECT_EQ(box.height(), twipsToPixels(box.heightTwips()));
    }
}

TEST_F(QuestionBoxTest, AssistantOffTheBoxOpensOverTheFrameAndUnfolds)
{
    QWidget frame;
    frame.setGeometry(120, 90, 642, 520);
    frmPac_InputBox box(&frame, nullptr);
    const QRect outer = frame.frameGeometry();
    // For an outer rectangle of 642 by 520 at (120, 90) this is (120+214, 90+173), that is (334,
    // 263), using integer division.
    EXPECT_EQ(box.pos(), QPoint(outer.x() + outer.width() / 3, outer.y() + outer.height() / 3));
    // With the assistant off, every button is live at once and has no picture.
    for (QPushButton* button : {box.cmdYes, box.cmdNo, box.cmdOk, box.cmdCancel}) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(frmPac_InputBox::hasPicture(button));
    }
    EXPECT_TRUE(box.cmdAll->isEnabled());

    EXPECT_EQ(box.widthTwips(), 0);
    // The box opens with zero width and unfolds towards 3515 twips.
    EXPECT_EQ(box.TargetWidth(), 3585 - 70);
    box.show();
    QElapsedTimer clock;
    clock.start();
    // Events are pumped for up to three seconds so the unfolding timer can run to its end.
    while (box.InputBox_Timer->isActive() && clock.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(box.InputBox_Timer->isActive());
    // The width grows in steps of 150 and stops at the first step not below the target. The only
    // multiple of 150 from 3515 up to but not including 3665 is 3600.
    EXPECT_GE(box.widthTwips(), box.TargetWidth());
    EXPECT_LT(box.widthTwips(), box.TargetWidth() + 150);
    EXPECT_EQ(std::fmod(box.widthTwips(), 150), 0);
    EXPECT_EQ(box.width(), twipsToPixels(box.widthTwips()));
    // The box was shown without a modal loop, so it is closed by hand.
    box.done(QDialog::Rejected);
}

TEST_F(QuestionBoxTest, AssistantOnTheBoxOpensBelowItsWindowWhichGrowsAndShrinksBack)
{
    QWidget assistant;
    assistant.setGeometry(0, 40, twipsToPixels(3600), twipsToPixels(3555));
    windows.setAssistantWindow(&assistant);
    const QRect before = assistant.frameGeometry();
    assistantIdle();

    bool checked = false;
    whenBoxOpens([&](frmPac_InputBox* box) {
        checked = true;
        // The box stands 50 twips in from the assistant window's left, at its bottom edge.
        EXPECT_EQ(box->pos(), QPoint(before.x() + twipsToPixels(50), before.y() + before.height()));
        // The box's own height, plus 100.
        EXPECT_EQ(assistant.height() - before.height(), twipsToPixels(1815 + 90 + 100));
        for (QPushButton* button : {box->cmdYes, box->cmdNo}) {
            EXPECT_TRUE(button->isEnabled());
            // With the assistant on, the Yes and No buttons have pictures.
            EXPECT_TRUE(frmPac_InputBox::hasPicture(button));
        }
        box->cmdYes->click();
    });
    EXPECT_EQ(Pac_Question(QStringLiteral("Install Foundation Now?"), QStringLiteral("Question")),
              QStringLiteral("Yes"));
    EXPECT_TRUE(checked);
    // Once answered, the assistant window is back to its earlier frame and the question flag is
    // cleared.
    EXPECT_EQ(assistant.frameGeometry(), before);
    EXPECT_FALSE(PAC().Pac_IsQuestion[0]);
    // The assistant window is local to this test, so it is unregistered before it is destroyed.
    windows.setAssistantWindow(nullptr);
}

TEST_F(QuestionBoxTest, ButtonsWaitUntilThePumpHandsTheQuestionOver)
{
    assistantTalking();
    Pac_Say(QStringLiteral("before"), QStringLiteral("Information"));
    whenBoxOpens([](frmPac_InputBox* box) {
        // The question is still queued behind "before": the button is disabled and a click neither
        // answers nor closes.
        EXPECT_FALSE(box->cmdYes->isEnabled());
        box->cmdYes->click();  // does nothing yet
        EXPECT_TRUE(box->isVisible());
        PAC().Pac_Action.clear();
        Timer_Buffer_Timer();  // "before"
        EXPECT_FALSE(box->cmdYes->isEnabled());
        PAC().Pac_Action.clear();
        // Only the second pump step makes the question current and enables the buttons.
        Timer_Buffer_Timer();  // the question
        EXPECT_TRUE(box->cmdYes->isEnabled());
        EXPECT_TRUE(box->cmdNo->isEnabled());
        box->cmdNo->click();
    });
    EXPECT_EQ(Pac_Question(QStringLiteral("Overwrite?"), QStringLiteral("Question")), QStringLiteral("No"));
}

TEST_F(QuestionBoxTest, EscapeBeforeTheQuestionCameUpTakesItOutOfTheQueue)
{
    assistantTalking();
    // Escape comes before any pump step, while the question is still waiting for the talking
    // character.
    whenBoxOpens([](frmPac_InputBox* box) { pressEscape(box); });
    EXPECT_EQ(Pac_Question(QStringLiteral("Delete TGL?"), QStringLiteral("Question")), QString());
    // Neither the message slot nor the question flag checked here still holds the question.
    EXPECT_TRUE(PAC().Pac_Messages[0].isEmpty());
    EXPECT_FALSE(PAC().Pac_IsQuestion[1]);
}

TEST_F(QuestionBoxTest, QuestionThatCannotBeQueuedWorksAtOnce)
{
    assistantTalking();
    // Ten waiting messages leave the question unable to join the queue, so its box works at once
    // instead of waiting.
    for (int i = 0; i < 10; ++i)
        Pac_Say(QStringLiteral("message %1").arg(i), QStringLiteral("Information"));
    whenBoxOpens([](frmPac_InputBox* box) {
        EXPECT_TRUE(box->cmdYes->isEnabled());
        box->cmdYes->click();
    });
    EXPECT_EQ(Pac_Question(QStringLiteral("Delete Plugin?"), QStringLiteral("Question")), QStringLiteral("Yes"));
}

TEST_F(QuestionBoxTest, ButtonCaptionsRelabelTheNextBoxOnly)
{
    assistantIdle();
    // Set once, before the first question only.
    Pac_SetButtonCaptions(QStringLiteral("Start"), QStringLiteral("Loop"));
    std::vector<QString> captions;
    std::vector<bool> pictures;
    auto look = [&](frmPac_InputBox* box) {
        captions.push_back(box->cmdYes->text());
        captions.push_back(box->cmdNo->text());
        // Custom captions come without pictures; the default &Yes and &No come with them.
        pictures.push_back(frmPac_InputBox::hasPicture(box->cmdYes));
        pictures.push_back(frmPac_InputBox::hasPicture(box->cmdNo));
        box->cmdYes->click();
    };
    whenBoxOpens(look);
    EXPECT_EQ(Pac_Question(QStringLiteral("Choose Phaser Sound Type..."), QStringLiteral("Question")),
              QStringLiteral("Yes"));
    // Cleared as before each pump step above, so the second question meets an idle character.
    PAC().Pac_Action.clear();
    whenBoxOpens(look);
    // Its answer is not checked; look clicks Yes and records the default captions.
    Pac_Question(QStringLiteral("Again?"), QStringLiteral("Question"));
    EXPECT_EQ(captions, (std::vector<QString>{"Start", "Loop", "&Yes", "&No"}));
    EXPECT_EQ(pictures, (std::vector<bool>{false, false, true, true}));
}

TEST_F(QuestionBoxTest, ListModeShowsTheItemsAndKeepsTheSelection)
{
    // Slot 1 is empty, so the list shows two rows; the stale selection must be cleared when the
    // box is built.
    PAC().Pac_ListItems[0] = QStringLiteral("Federation");
    PAC().Pac_ListItems[2] = QStringLiteral("Klingon");
    PAC().Pac_ListSelected[5] = QStringLiteral("stale");
    {
        frmPac_InputBox box(nullptr, nullptr);
        EXPECT_FALSE(box.lstPac_Input->isHidden());
        EXPECT_EQ(box.lstPac_Input->count(), 2);
        EXPECT_EQ(box.txtInputBox->text(), QStringLiteral("List"));
        EXPECT_TRUE(PAC().Pac_ListSelected[5].isEmpty());
        // The chosen row is 1, holding Klingon, which was item slot 2. After accepting, it is
        // stored under the row index 1, and slot 0 stays empty.
        box.lstPac_Input->item(1)->setSelected(true);
        box.done(QDialog::Accepted);
        EXPECT_TRUE(box.lstPac_Input->isHidden());
    }
    EXPECT_TRUE(PAC().Pac_ListSelected[0].isEmpty());
    EXPECT_EQ(PAC().Pac_ListSelected[1], QStringLiteral("Klingon"));

    // The Combo style shows the combo box and hides the list.
    PAC().Pac_ListStyle = QStringLiteral("Combo");
    frmPac_InputBox combo(nullptr, nullptr);
    EXPECT_FALSE(combo.cboPac_Input->isHidden());
    EXPECT_TRUE(combo.lstPac_Input->isHidden());
    combo.done(QDialog::Rejected);
}

// The answer of a box with an editable list is what was typed: an item that
// begins with it only shows in the pop-up list of matches.
TEST_F(QuestionBoxTest, AnEditableListAnswersWhatWasTyped)
{
    PAC().Pac_ListStyle = QStringLiteral("Combo");
    PAC().Pac_ListItems[0] = QStringLiteral("Sovereign Refit");
    PAC().Pac_ListItems[1] = QStringLiteral("Galaxy");
    whenBoxOpens([](frmPac_InputBox* b) {
        // "Sovereign Refit" begins with the typed text, yet the current text stays just
        // "Sovereign".
        skintest::typeInto(b->cboPac_Input, QStringLiteral("Sovereign"));
        EXPECT_EQ(b->cboPac_Input->currentText(), QStringLiteral("Sovereign"));
        skintest::click(b->cmdOk);
    });
    EXPECT_EQ(Pac_InputBox(QStringLiteral("Which Ship?"), QStringLiteral("Question")), QStringLiteral("Sovereign"));
}

// Same polling as whenBoxOpens, but for a QMessageBox raised by MessageBoxesQt. show blocks until
// Escape closes it.
TEST_F(QuestionBoxTest, EscapeClosesAMessageBox)
{
    MessageBoxesQt boxes;
    bool seen = false;
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [&seen, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        seen = true;
        // Escape goes to the focused widget, as a keyboard would send it.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QTimer::singleShot(2000, [box = QPointer<QMessageBox>(box)] {
            if (box && box->isVisible()) {
                ADD_FAILURE() << "the message box did not close";
                box->done(0);
            }
        });
    });
    poll->start();
    boxes.show(QStringLiteral("Your Settings have been saved!"), QStringLiteral("Vantrel"),
               MessageBoxes::Icon::Information);
    EXPECT_TRUE(seen);
}

TEST_F(QuestionBoxTest, MessageBoxesTakeTheKindsIconAndTheProgramsTitle)
{
    RecordingBoxes boxes;
    // Pac_Say is expected to report each message as shown through the recorder rather than through
    // a real box.
    AppHooks::setMessageBoxes(&boxes);
    const std::pair<QString, MessageBoxes::Icon> kinds[] = {
        {"Information", MessageBoxes::Icon::Information},
        {"Question", MessageBoxes::Icon::Question},
        {"Warning", MessageBoxes::Icon::Exclamation},
        {"Critical", MessageBoxes::Icon::Critical},
    };
    for (const auto& [kind, icon] : kinds) {
        boxes.calls.clear();
        EXPECT_TRUE(Pac_Say(QStringLiteral("Your Settings have been saved!"), kind));
        ASSERT_EQ(boxes.calls.size(), 1u) << kind.toStdString();
        EXPECT_EQ(boxes.calls[0].text, QStringLiteral("Your Settings have been saved!"));
        EXPECT_EQ(boxes.calls[0].title, QStringLiteral("Vantrel"));
        EXPECT_EQ(boxes.calls[0].icon, icon);
    }
    boxes.calls.clear();
    // A lower-case kind passed to the window registry's messageBox records no call at all.
    windows.messageBox(QStringLiteral("x"), QStringLiteral("information"));
    EXPECT_TRUE(boxes.calls.empty());
    // The recorder is local to this test, so the hook is cleared before it is destroyed.
    AppHooks::setMessageBoxes(nullptr);
}

// A path wraps after its separators (a long part anywhere) but never right
// after its drive: no line ends in "Z:" or "Z:\", whatever the width.
TEST(BreakChancesTest, APathWrapsAfterItsSeparatorsNeverAfterItsDrive)
{
    const QString text = QStringLiteral("There is no copy of the Foundation System in Z:\\tmp\\tmp.NPLnzjtXHc\\run\\prog\\"
                                        "Foundation!!!  Nothing has been changed.");
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    int lines = 0;
    // 121 widths from 60 to 420 pixels in steps of 3, each wrapped separately.
    for (int width = 60; width <= 420; width += 3) {
        // Only invisible break chances and joiners may be added, as the next check confirms.
        const QString shown = frmPac_InputBox::withBreakChances(text, metrics, width);
        QString visible = shown;
        visible.remove(QChar(0x200B)).remove(QChar(0x2060));
        ASSERT_EQ(visible, text);
        // A word-wrapping QTextLayout breaks the shown text into lines at each width, as a wrapped
        // label would.
        QTextLayout layout(shown, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString piece = shown.mid(line.textStart(), line.textLength());
            piece.remove(QChar(0x200B)).remove(QChar(0x2060));
            // Invisible marks and the spaces left at a break are dropped before the ends of the
            // line are checked.
            piece = piece.trimmed();
            EXPECT_FALSE(piece.endsWith(QLatin1String("Z:")) || piece.endsWith(QLatin1String("Z:\\")))
                << width << ": " << piece.toStdString();
            // Above 200 pixels, no line may begin with a backslash followed by more text:
            // separators stay at the end of the line before.
            EXPECT_FALSE(piece.startsWith(QLatin1Char('\\')) && piece.size() > 1 && width > 200) << piece.toStdString();
            ++lines;
        }
        layout.endLayout();
    }
    // More than 200 lines over 121 widths shows that many widths really did wrap.
    EXPECT_GT(lines, 200);
}

}  // namespace
