// Every skinned screen by keyboard alone: Tab reaches each command, tab and
// menu entry, Enter and Space run them, the underlined letters (with Alt, or
// alone on a skinned control) run theirs, Escape leaves a section (asking
// first when work would be lost), and F1 opens the page of the screen in use.
// Keys go through the window system, as a user's do, so shortcuts are found
// the way they are for a user.

#include "gametools/ui/GameToolsTestKit.h"

#include "shell/Desktop.h"
#include "assistant/ui/PacWindowsQt.h"
#include "assistant/ui/frmPac_Helper.h"
#include "widgets/MessageBoxesQt.h"
#include "widgets/frmPac_InputBox.h"
#include "widgets/FileControls.h"
#include "widgets/MultiLineBox.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmHelp.h"
#include "gametools/ui/QBMenuTreeView.h"
#include "gametools/ui/frmGameToolsCheckerPage.h"
#include "gametools/ui/frmGameToolsMenusPage.h"
#include "gametools/ui/frmGameToolsShipPluginPage.h"
#include "packager/ui/frmPackager.h"
#include "tgltools/ShipTGLDefinition.h"
#include "tgltools/ui/frmTGLTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QSet>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <map>

namespace {

using gametoolstest::GameToolsTest;

struct PageOpener : Desktop {
    QStringList pages;  // the file names opened
    bool openUrl(const QUrl& url, std::function<void()>) override
    {
        pages << QFileInfo(url.toLocalFile()).fileName();
        return true;
    }
    bool hasHandlerFor(const QString&) override { return false; }
    bool startProgram(const QString&) override { return false; }
};

QWidget* focused() { return QApplication::focusWidget(); }

// Where a key goes: the focus, else the active box or window.
QWidget* keyTarget()
{
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    if (QWidget* box = QApplication::activeModalWidget())
        return box;
    return QApplication::activeWindow();
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = keyTarget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, k, modifiers);
}

class KeyboardTest : public GameToolsTest {
protected:
    PageOpener opener;

    void SetUp() override
    {
        GameToolsTest::SetUp();
        SetDesktop(&opener);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override
    {
        if (frmPackager* p = frmPackager::instance())
            p->unload();
        if (frmTGLTools* t = frmTGLTools::instance())
            t->unload();
        if (frmOptions* o = frmOptions::instance())
            o->unload();
        SetDesktop(nullptr);
        GameToolsTest::TearDown();
    }

    frmMainMenu* menu()
    {
        frmMainMenu* m = frmMainMenu::load();
        takeSounds();
        return m;
    }

    // The skinned controls Tab reaches from the focus on, once round.
    static QList<QWidget*> tabRound()
    {
        QList<QWidget*> reached;
        QWidget* start = focused();
        for (int i = 0; i < 200; ++i) {
            reached << focused();
            QTest::keyClick(focused(), Qt::Key_Tab);
            if (focused() == start)
                break;
        }
        return reached;
    }

    // Every skinned command, tab or entry shown on a screen: Tab reaches
    // each, and each has an access key of its own among what is shown.
    static void expectEveryCommandReachable(QWidget* screen, const QString& what)
    {
        SCOPED_TRACE(what.toStdString());
        const QList<QWidget*> reached = tabRound();
        std::map<QChar, QString> keys;
        for (SkinCaption* caption : screen->findChildren<SkinCaption*>()) {
            if (!caption->isVisible() || !caption->isEnabled())
                continue;
            EXPECT_TRUE(reached.contains(caption)) << caption->text().toStdString();
            EXPECT_FALSE(caption->accessKey().isNull()) << caption->text().toStdString();
        }
        // No two controls shown answer the same letter.
        QWidget* window = screen->window();
        for (QShortcut* shortcut : window->findChildren<QShortcut*>(QStringLiteral("vantrelAccessKey"))) {
            auto* owner = qobject_cast<QWidget*>(shortcut->parent());
            if (!owner->isVisible() || !owner->isEnabled())
                continue;
            const QChar letter = QChar(shortcut->key()[0].key());
            EXPECT_TRUE(keys.emplace(letter, owner->objectName() + owner->metaObject()->className()).second)
                << "Alt+" << QString(letter).toStdString() << " twice";
        }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            if (button->isVisible() && button->isEnabled() && !mnemonic.isEmpty()) {
                const QChar letter = QChar(mnemonic[0].key());
                EXPECT_TRUE(keys.emplace(letter, button->text()).second)
                    << "Alt+" << QString(letter).toStdString() << " twice";
            }
        }
    }

    // A modal box opened by `open` (which returns when it closes): `inside`
    // runs while it is up, then Escape closes it.
    void whileBoxIsUp(const std::function<void()>& open, const std::function<void(QWidget*)>& inside)
    {
        bool ran = false;
        QTimer poll;
        poll.setInterval(10);
        // The keys go to the box once it has the keyboard, as a user sees it
        // come up: on a slow build it is shown some time before it is active.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || ran || QApplication::activeWindow() != box)
                return;
            ran = true;
            poll.stop();
            inside(box);
            QTest::keyClick(keyTarget() ? keyTarget() : box, Qt::Key_Escape);
        });
        // A box the keys did not close fails the test instead of holding it forever.
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "the box is still up: " << box->metaObject()->className();
                box->close();
            }
        });
        poll.start();
        stuck.start(30000);
        open();
        poll.stop();
        stuck.stop();
        EXPECT_TRUE(ran);
        // The frame is active again, as a window manager makes it.
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
};

TEST_F(KeyboardTest, TheMainMenuIsUsedByTheKeyboardAlone)
{
    frmMainMenu* m = menu();
    ASSERT_EQ(focused(), m->lblGameTools);
    // Top to bottom, then the logo (About) above them.
    const QList<QWidget*> round = tabRound();
    EXPECT_EQ(round, (QList<QWidget*>{m->lblGameTools, m->lblTGLTools, m->lblPackager, m->lblOptions, m->lblHelp,
                                      m->lblExit, m->imgLogo}));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), m->imgLogo);
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), m->lblGameTools);
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), m->lblTGLTools);

    // Alt and the underlined letter open a section; the keyboard goes into
    // it; Escape leaves it for the menu, on the entry that opened it.
    key(Qt::Key_P, Qt::AltModifier);
    ASSERT_NE(frmPackager::instance(), nullptr);
    EXPECT_EQ(m->lblTitle->text(), "Packager");
    EXPECT_EQ(focused(), frmPackager::instance()->lblModels);
    key(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmPackager::instance(), nullptr);
    expectMenuHandedBack(m, MenuSection::Packager);
    EXPECT_EQ(focused(), m->lblPackager);

    // Enter on an entry, and the letter alone while an entry has the focus.
    key(Qt::Key_Return);
    ASSERT_NE(frmPackager::instance(), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(frmPackager::instance(), nullptr);
    key(Qt::Key_O);
    ASSERT_NE(frmOptions::instance(), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(frmOptions::instance(), nullptr);
    key(Qt::Key_Space);  // on Options again
    ASSERT_NE(frmOptions::instance(), nullptr);
    key(Qt::Key_Escape);

    // While a section is open the menu's letters do nothing: Alt+G is the
    // Game TGL tab's, not Game Tools'.
    key(Qt::Key_T, Qt::AltModifier);
    ASSERT_NE(frmTGLTools::instance(), nullptr);
    key(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(frmGameTools::instance(), nullptr);
    EXPECT_EQ(frmTGLTools::instance()->selectedTab(), 3);
    key(Qt::Key_Escape);
    EXPECT_EQ(frmTGLTools::instance(), nullptr);
}

TEST_F(KeyboardTest, TheFocusIsShownWithTheSkinsRing)
{
    frmMainMenu* m = menu();
    ASSERT_EQ(focused(), m->lblGameTools);
    const int focusedCaption = skintest::whitePixels(m->lblGameTools);
    const int otherCaption = skintest::whitePixels(m->lblTGLTools);
    EXPECT_GT(focusedCaption, otherCaption + 2 * m->lblGameTools->width());
    key(Qt::Key_Down);
    EXPECT_EQ(skintest::whitePixels(m->lblGameTools), otherCaption);
    EXPECT_EQ(skintest::whitePixels(m->lblTGLTools), focusedCaption);
}

// The ring follows the mouse too: a click on a tab, a command or an arrow
// puts the focus on what was clicked, so that the keys go on from there.
TEST_F(KeyboardTest, AClickPutsTheRingOnWhatWasClicked)
{
    // Through the window system, as the user's mouse clicks.
    const auto mouseClick = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    frmMainMenu* m = menu();
    key(Qt::Key_G, Qt::AltModifier);
    frmGameTools* tools = frmGameTools::instance();
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(focused(), tools->lblShipPlugin);
    mouseClick(tools->lblChecker);
    EXPECT_EQ(tools->currentTab(), frmGameTools::CheckerTab);
    EXPECT_EQ(focused(), tools->lblChecker);
    mouseClick(tools->lblSoundPlugin);
    mouseClick(tools->imgButtonR);
    EXPECT_EQ(focused(), tools->imgButtonR);
    key(Qt::Key_Escape);

    key(Qt::Key_T, Qt::AltModifier);
    frmTGLTools* t = frmTGLTools::instance();
    ASSERT_NE(t, nullptr);
    mouseClick(t->lblGameTGL);
    EXPECT_EQ(t->selectedTab(), 3);
    EXPECT_EQ(focused(), t->lblGameTGL);
    mouseClick(t->lblEditTGL);
    mouseClick(t->lblEdit);  // disabled until a definition is chosen: nothing happens
    EXPECT_EQ(focused(), t->lblEditTGL);
    key(Qt::Key_Escape);

    key(Qt::Key_P, Qt::AltModifier);
    frmPackager* p = frmPackager::instance();
    ASSERT_NE(p, nullptr);
    mouseClick(p->lblPlugins);
    EXPECT_EQ(focused(), p->lblPlugins);
    key(Qt::Key_Escape);
    // The main menu's entry that the mouse opened a section with has the ring
    // when the section closes, drawn as the others are, not lit.
    mouseClick(m->lblOptions);
    ASSERT_NE(frmOptions::instance(), nullptr);
    mouseClick(frmOptions::instance()->lblExit);
    EXPECT_EQ(focused(), m->lblOptions);
    EXPECT_EQ(m->lblOptions->foreColor(), skin::Black);
}

// A disabled command (Save ShipTGL before a definition is chosen, the menu's
// entries while a section is open) is drawn dimmed, yet it still reads on
// each of the skin's buttons: its text stands out from the button's face at
// 4.5 to 1 at least (black stands at about 8).
TEST_F(KeyboardTest, ADisabledCommandStaysReadable)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const auto contrast = [&](const QColor& a, const QColor& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    SkinCaption caption(QStringLiteral("Save ShipTGL"));
    caption.resize(120, 26);
    caption.setEnabled(false);
    const QColor text = caption.palette().color(QPalette::Disabled, QPalette::WindowText);
    EXPECT_GT(contrast(text, skin::Black), 1.5);  // dimmed: not the black of a command that runs
    // Drawn in that colour.
    const QImage drawn = caption.grab().toImage();
    int inText = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inText += drawn.pixelColor(x, y) == text ? 1 : 0;
    EXPECT_GT(inText, 10);
    for (const char* button : {"ButtonBlue.bmp", "ButtonMenu.bmp", "ButtonTab.bmp"}) {
        const QImage face(QStringLiteral(VANTREL_BUILT_PROGRAM_DIR) + "/Gfx/" + button);
        ASSERT_FALSE(face.isNull()) << button;
        EXPECT_GE(contrast(text, face.pixelColor(face.width() / 2, face.height() / 2)), 4.5) << button;
    }
}

// A skinned image that works as a button: Enter or Space press it while
// held (once, however long the key repeats) and click it when let go.
TEST_F(KeyboardTest, AnImageButtonIsPressedWhileItsKeyIsHeld)
{
    QWidget holder;
    auto* arrow = new SkinImage(&holder);
    arrow->setKeyboardButton(QStringLiteral("Volume up"));
    EXPECT_EQ(arrow->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(arrow->toolTip(), "Volume up");
    QStringList seen;
    QObject::connect(arrow, &SkinImage::mousePressed, [&] { seen << "press"; });
    QObject::connect(arrow, &SkinImage::mouseReleased, [&] { seen << "release"; });
    QObject::connect(arrow, &SkinImage::clicked, [&] { seen << "click"; });
    QTest::keyPress(arrow, Qt::Key_Space);
    QTest::keyPress(arrow, Qt::Key_Space, Qt::NoModifier, -1);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(arrow, &repeat);
    QTest::keyRelease(arrow, Qt::Key_Space);
    EXPECT_EQ(seen, (QStringList{"press", "release", "click"}));
}

TEST_F(KeyboardTest, TabReachesEveryCommandOfEveryScreenAndEachHasItsOwnLetter)
{
    frmMainMenu* m = menu();
    expectEveryCommandReachable(m, "main menu");

    key(Qt::Key_O, Qt::AltModifier);
    frmOptions* options = frmOptions::instance();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(focused(), options->chkPacHelper);
    expectEveryCommandReachable(options, "Options");
    // A check box's letter ticks it.
    const bool sound = options->chkSoundFX->isChecked();
    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_NE(options->chkSoundFX->isChecked(), sound);
    EXPECT_EQ(focused(), options->chkSoundFX);
    key(Qt::Key_X, Qt::AltModifier);
    ASSERT_EQ(frmOptions::instance(), nullptr);

    key(Qt::Key_P, Qt::AltModifier);
    frmPackager* p = frmPackager::instance();
    ASSERT_NE(p, nullptr);
    expectEveryCommandReachable(p, "Packager");
    // The Auto-Add panel: the keyboard goes into it, the lists it covers are
    // out of reach, Cancel brings the keyboard back to its tab.
    key(Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(p->fraAutoAdd->isVisible());
    EXPECT_EQ(focused(), p->lstPlugins);
    EXPECT_FALSE(tabRound().contains(p->lstFile));
    expectEveryCommandReachable(p, "Packager's Auto-Add panel");
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(p->fraAutoAdd->isVisible());
    EXPECT_EQ(focused(), p->lblAutoAdd);
    EXPECT_TRUE(tabRound().contains(p->lstFile));
    key(Qt::Key_Escape);

    key(Qt::Key_G, Qt::AltModifier);
    frmGameTools* tools = frmGameTools::instance();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(focused(), tools->lblShipPlugin);
    for (const auto& [letter, tab] : {std::pair{Qt::Key_H, frmGameTools::ShipPluginTab},
                                      std::pair{Qt::Key_S, frmGameTools::SoundPluginTab},
                                      std::pair{Qt::Key_N, frmGameTools::MenusTab},
                                      std::pair{Qt::Key_C, frmGameTools::CheckerTab}}) {
        key(letter, Qt::AltModifier);
        ASSERT_EQ(tools->currentTab(), tab);
        EXPECT_EQ(focused(), tools->tabCaption(tab));
        expectEveryCommandReachable(tools, "Game Tools page " + QString::number(tab));
    }
    // The tree, the arrows and the Checker's report are reached too.
    key(Qt::Key_N, Qt::AltModifier);
    const QList<QWidget*> menusRound = tabRound();
    for (QWidget* w : std::initializer_list<QWidget*>{tools->menus()->fraQBMenu, tools->imgButtonU, tools->imgButtonD,
                                                      tools->menus()->lstDisabled})
        EXPECT_TRUE(menusRound.contains(w)) << w->metaObject()->className();
    key(Qt::Key_S, Qt::AltModifier);
    const QList<QWidget*> soundRound = tabRound();
    EXPECT_TRUE(soundRound.contains(tools->imgButtonL));
    EXPECT_TRUE(soundRound.contains(tools->imgButtonR));
    key(Qt::Key_X, Qt::AltModifier);
    ASSERT_EQ(frmGameTools::instance(), nullptr);

    key(Qt::Key_T, Qt::AltModifier);
    frmTGLTools* tgl = frmTGLTools::instance();
    ASSERT_NE(tgl, nullptr);
    EXPECT_EQ(focused(), tgl->lblNewTGL);
    for (const auto& [letter, tab] : {std::pair{Qt::Key_N, 0}, std::pair{Qt::Key_E, 1}, std::pair{Qt::Key_D, 2},
                                      std::pair{Qt::Key_G, 3}}) {
        key(letter, Qt::AltModifier);
        ASSERT_EQ(tgl->selectedTab(), tab);
        expectEveryCommandReachable(tgl, "TGL Tools tab " + QString::number(tab));
    }
    key(Qt::Key_Escape);
    EXPECT_EQ(frmTGLTools::instance(), nullptr);
}

// With the assistant on, its window comes up beside the frame without taking
// the keyboard, and when a question's box closes the frame has it back: the
// frame's letters work at once, as they do with the assistant off.
TEST_F(KeyboardTest, TheAssistantLeavesTheKeyboardToTheWindowInUse)
{
    frmMainMenu* m = menu();
    ASSERT_EQ(focused(), m->lblGameTools);
    PacWindowsQt windows;
    Pac_SetWindows(&windows);
    frmPac_Helper::load();
    PAC().PacHelperOn = true;
    PAC().Pac_X = -999;
    Pac_Say(QStringLiteral("Your Settings have been saved!"), QStringLiteral("Information"));
    frmPac_Helper* helper = frmPac_Helper::instance();
    ASSERT_NE(helper, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(helper));
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), frame.get());
    EXPECT_EQ(focused(), m->lblGameTools);

    // The character is free: the question comes up at once and Enter answers it.
    PAC().Pac_Action.clear();
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<frmPac_InputBox*>(QApplication::activeModalWidget());
        if (!box || answered || QApplication::activeWindow() != box)
            return;
        answered = true;
        QTest::keyClick(box->focusWidget(), Qt::Key_Return);
    });
    poll.start();
    EXPECT_EQ(Pac_Question(QStringLiteral("Leave anyway???"), QStringLiteral("Question")), QStringLiteral("No"));
    poll.stop();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == frame.get(); }));
    EXPECT_EQ(focused(), m->lblGameTools);
    key(Qt::Key_G, Qt::AltModifier);
    EXPECT_NE(frmGameTools::instance(), nullptr);

    helper->unload(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Pac_SetWindows(&hooks.pac);
}

// Every list of every screen answers the keys as the mouse: the row Down or
// Up moves to is chosen and the list reports a click on it, and Space
// chooses the row the cursor stands on; in a list of one row, which no
// arrow moves in, Down chooses that row.
TEST_F(KeyboardTest, EveryListChoosesTheRowTheKeysReachAsAClickDoes)
{
    writeGame("/scripts/ships/Galaxy.py", "\"Name\": \"Galaxy\",");
    writeGame("/scripts/Custom/Ships/Galaxy.py");
    writeGame("/scripts/Custom/Ships/Akira.Disabled");
    writeGame("/sfx/Weapons/Phaser.wav");
    ASSERT_TRUE(QDir().mkpath(prog("ShipTGLs")));
    WriteShipTGL("Galaxy", {"USS Galaxy", "A ship", "Phasers", "100", "200", "Fight"});
    frmMainMenu* m = menu();
    QStringList exercised;
    const auto chooseByKeys = [&](QAbstractItemView* list, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        exercised << name;
        // An empty list gets a row to choose.
        if (auto* rows = qobject_cast<QListWidget*>(list); rows && rows->count() == 0)
            rows->addItem(QStringLiteral("Row"));
        const int rowCount = list->model()->rowCount();
        list->selectionModel()->clear();
        QList<int> clicks;
        const auto connection =
            QObject::connect(list, &QAbstractItemView::clicked, [&](const QModelIndex& at) { clicks << at.row(); });
        const auto chosen = [list] {
            QList<int> rows;
            for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
                rows << index.row();
            return rows;
        };
        list->setFocus();
        ASSERT_EQ(focused(), list);
        // As Tab leaves it: the cursor on the first row, nothing chosen.
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        const int below = rowCount > 1 ? 1 : 0;
        key(Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), below);
        EXPECT_EQ(chosen(), QList<int>{below});
        EXPECT_EQ(clicks, QList<int>{below});
        key(Qt::Key_Up);
        EXPECT_EQ(chosen(), QList<int>{0});
        // A row already chosen that the arrow does not leave is not clicked again.
        QList<int> expected = rowCount > 1 ? QList<int>{1, 0} : QList<int>{0};
        EXPECT_EQ(clicks, expected);
        key(Qt::Key_Space);
        EXPECT_EQ(chosen(), QList<int>{0});
        EXPECT_EQ(clicks, expected << 0);
        // Ctrl: in a list of several choices the cursor moves without
        // choosing; in a list of one choice the arrow chooses as ever.
        if (rowCount > 1) {
            const bool several = list->selectionMode() == QAbstractItemView::ExtendedSelection;
            clicks.clear();
            key(Qt::Key_Down, Qt::ControlModifier);
            EXPECT_EQ(list->currentIndex().row(), 1);
            EXPECT_EQ(chosen(), several ? QList<int>{0} : QList<int>{1});
            if (several)
                EXPECT_TRUE(clicks.isEmpty());
            else
                EXPECT_EQ(clicks, QList<int>{1});
        }
        QObject::disconnect(connection);
    };
    // The lists shown on a screen, in their order.
    const auto shownLists = [](QWidget* screen) {
        QList<QAbstractItemView*> lists;
        for (QAbstractItemView* list : screen->findChildren<QAbstractItemView*>())
            if (list->isVisible() && list->isEnabled() && list->window() == screen->window())
                lists << list;
        return lists;
    };
    const auto chooseInEach = [&](QWidget* screen, const QString& where) {
        for (QAbstractItemView* list : shownLists(screen))
            chooseByKeys(list, where + ": " + list->metaObject()->className());
    };

    key(Qt::Key_O, Qt::AltModifier);
    chooseInEach(frmOptions::instance(), "Options");
    key(Qt::Key_X, Qt::AltModifier);

    key(Qt::Key_P, Qt::AltModifier);
    frmPackager* p = frmPackager::instance();
    key(Qt::Key_P, Qt::AltModifier);  // the Plugins folder, which holds files
    chooseInEach(p, "Packager");
    key(Qt::Key_D, Qt::AltModifier);
    chooseInEach(p->fraAutoAdd, "Packager's Auto-Add panel");
    key(Qt::Key_C, Qt::AltModifier);
    key(Qt::Key_X, Qt::AltModifier);

    key(Qt::Key_G, Qt::AltModifier);
    for (const Qt::Key tab : {Qt::Key_H, Qt::Key_S, Qt::Key_N, Qt::Key_C}) {
        key(tab, Qt::AltModifier);
        chooseInEach(frmGameTools::instance(), "Game Tools page " + QString(QChar(tab)));
    }
    key(Qt::Key_X, Qt::AltModifier);

    key(Qt::Key_T, Qt::AltModifier);
    frmTGLTools* t = frmTGLTools::instance();
    for (const Qt::Key tab : {Qt::Key_E, Qt::Key_D, Qt::Key_G}) {
        key(tab, Qt::AltModifier);
        chooseInEach(t, "TGL Tools tab " + QString(QChar(tab)));
    }
    const QStringList expected{
        "Options: DirListBox",
        "Packager: DirListBox",  "Packager: FileListBox",   "Packager: QListWidget",
        "Packager's Auto-Add panel: FileListBox",
        "Game Tools page H: FileListBox",
        "Game Tools page S: QListWidget", "Game Tools page S: FileListBox", "Game Tools page S: QListWidget",
        "Game Tools page N: QListWidget",
        "Game Tools page C: FileListBox",
        "TGL Tools tab E: FileListBox", "TGL Tools tab D: FileListBox", "TGL Tools tab G: FileListBox"};
    EXPECT_EQ(QSet<QString>(exercised.begin(), exercised.end()), QSet<QString>(expected.begin(), expected.end()))
        << exercised.join(" | ").toStdString();

    // What the keys chose works as a click's choice: the only definition is
    // read into the fields, and Update TGL takes the definition chosen.
    key(Qt::Key_E, Qt::AltModifier);
    t->txtLongName->clear();
    t->FileList->selectionModel()->clear();
    t->FileList->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(t->txtLongName->text(), "USS Galaxy");
    EXPECT_TRUE(t->lblEdit->isEnabled());
    key(Qt::Key_G, Qt::AltModifier);
    t->File2->selectionModel()->clear();
    t->File2->setFocus();
    key(Qt::Key_Down);
    hooks.pac.said.clear();
    key(Qt::Key_U, Qt::AltModifier);
    EXPECT_FALSE(hooks.pac.said.join('\n').contains("No ShipTGL was selected")) << hooks.pac.said.join('\n').toStdString();
    (void)m;
}

// A message box closed with the keyboard hands it back to the window the
// user worked in, whether or not a window manager would.
TEST_F(KeyboardTest, AMessageBoxGivesTheKeyboardBack)
{
    frmMainMenu* m = menu();
    key(Qt::Key_P, Qt::AltModifier);
    frmPackager* p = frmPackager::instance();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(focused(), p->lblModels);
    MessageBoxesQt boxes;
    QTimer poll;
    poll.setInterval(10);
    bool closed = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || closed || QApplication::activeWindow() != box)
            return;
        closed = true;
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    poll.start();
    boxes.show(QStringLiteral("Orvix Created!"), QStringLiteral("Vantrel"), MessageBoxes::Icon::Information);
    poll.stop();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == frame.get(); }));
    EXPECT_EQ(focused(), p->lblModels);
    key(Qt::Key_Escape);
    EXPECT_EQ(frmPackager::instance(), nullptr);
    EXPECT_EQ(focused(), m->lblPackager);
}

// The Checker's list is used with the arrow keys: each ship reached is checked.
TEST_F(KeyboardTest, TheArrowKeysInTheCheckersListCheckTheShipReached)
{
    writeGame("/scripts/ships/Akira.py", "\"Name\": \"Akira\",");
    writeGame("/scripts/ships/Galaxy.py", "\"Name\": \"Galaxy\",");
    menu();
    key(Qt::Key_G, Qt::AltModifier);
    frmGameTools* tools = frmGameTools::instance();
    ASSERT_NE(tools, nullptr);
    key(Qt::Key_C, Qt::AltModifier);
    key(Qt::Key_Tab);
    auto* list = tools->checker()->FileList3;
    ASSERT_EQ(focused(), list);
    key(Qt::Key_End);
    const QString last = tools->checker()->txtFileDisplay->toPlainText();
    EXPECT_TRUE(last.contains("\\scripts\\ships\\Galaxy.py")) << last.toStdString();
    key(Qt::Key_Up);
    EXPECT_TRUE(tools->checker()->txtFileDisplay->toPlainText().contains("\\scripts\\ships\\Akira.py"));
    key(Qt::Key_X, Qt::AltModifier);
}

// Escape leaves a section as its Exit does; where work would be lost it asks
// first, and only Yes leaves.
TEST_F(KeyboardTest, EscapeAsksFirstWhereWorkWouldBeLost)
{
    writeGame("/scripts/ships/Galaxy.py", "x");
    menu();
    // Escape on the open section: nothing to lose leaves at once; with work
    // to lose, the question, then no answer and No stay, Yes leaves.
    const auto escape = [this](const QString& question, const std::function<QWidget*()>& screen) {
        QWidget* open = screen();
        ASSERT_NE(open, nullptr);
        const QStringList asked = question.isEmpty() ? QStringList() : QStringList{question};
        if (!question.isEmpty()) {
            for (const QString& answer : {QString(), QStringLiteral("No")}) {
                hooks.pac.answer = answer;
                hooks.pac.questions.clear();
                key(Qt::Key_Escape);
                EXPECT_EQ(hooks.pac.questions, asked);
                EXPECT_EQ(screen(), open);
            }
        }
        hooks.pac.answer = "Yes";
        hooks.pac.questions.clear();
        hooks.pac.firsts.clear();
        key(Qt::Key_Escape);
        EXPECT_EQ(hooks.pac.questions, asked);
        // No has the keyboard: Enter stays.
        EXPECT_EQ(hooks.pac.firsts, std::vector<PacFirst>(asked.size(), PacFirst::No));
        EXPECT_EQ(screen(), nullptr);
    };
    const auto typeShip = [](QWidget* box, const QString& ship) {
        box->setFocus();
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), ship);
    };

    // Packager: a file listed and no package made of it.
    key(Qt::Key_P, Qt::AltModifier);
    escape(QString(), [] { return frmPackager::instance(); });
    key(Qt::Key_P, Qt::AltModifier);
    frmPackager* p = frmPackager::instance();
    key(Qt::Key_S, Qt::AltModifier);  // the Scripts folder
    p->lstFileSelect->setFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(p->PackageFileList, QStringList{"\\scripts\\ships\\Galaxy.py"});
    escape("The Files in your list have not been made into an Orvix File!!!  Leave the Packager anyway???",
           [] { return frmPackager::instance(); });

    // Options: a switch changed and not saved (the keyboard is on the first).
    key(Qt::Key_O, Qt::AltModifier);
    escape(QString(), [] { return frmOptions::instance(); });
    key(Qt::Key_O, Qt::AltModifier);
    key(Qt::Key_Space);
    escape("Your changed Options have not been saved!!!  Leave Options anyway???", [] { return frmOptions::instance(); });

    // Game Tools: a ship named whose plugin is not made.
    key(Qt::Key_G, Qt::AltModifier);
    typeShip(frmGameTools::instance()->shipPlugin()->cboShipName, "Falcon");
    escape("The Ship Plugin for Falcon has not been made!!!  Leave Game Tools anyway???",
           [] { return frmGameTools::instance(); });

    // TGL Tools: only a ship's name chosen loses nothing; a new definition's
    // texts typed and not saved do.
    key(Qt::Key_T, Qt::AltModifier);
    typeShip(frmTGLTools::instance()->cboShipNames, "Galaxy");
    escape(QString(), [] { return frmTGLTools::instance(); });
    key(Qt::Key_T, Qt::AltModifier);
    typeShip(frmTGLTools::instance()->cboShipNames, "Galaxy");
    frmTGLTools::instance()->txtTactics->setFocus();
    QTest::keyClicks(focused(), "Keep your distance");
    escape("The Ship TGL Definition for Galaxy has not been saved!!!  Leave TGL Tools anyway???",
           [] { return frmTGLTools::instance(); });
}

// Escape on an open drop-down closes the list, not the screen under it.
TEST_F(KeyboardTest, EscapeOnAnOpenListClosesOnlyTheList)
{
    writeGame("/scripts/Custom/Ships/Galaxy.py", "x");
    menu();
    key(Qt::Key_G, Qt::AltModifier);
    frmGameTools* tools = frmGameTools::instance();
    ASSERT_NE(tools, nullptr);
    tools->shipPlugin()->cboShipName->setFocus();
    key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    // As the window system brings it: to the list's own window, which holds
    // the keyboard while it is open.
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    QTest::qWait(50);
    EXPECT_EQ(frmGameTools::instance(), tools);
    EXPECT_TRUE(tools->isVisible());
    // The next Escape, on the box that has the keyboard again, leaves the
    // screen, nothing being lost.
    QTest::keyClick(tools->shipPlugin()->cboShipName, Qt::Key_Escape);
    EXPECT_EQ(frmGameTools::instance(), nullptr);
}

// F1 opens the page of the screen in use, from every screen and box; a
// question or message over a screen belongs to that screen.
TEST_F(KeyboardTest, F1OpensThePageOfTheScreenInUse)
{
    for (const char* page : {"index", "mainmenu", "options", "packager", "gametools-shipplugin", "gametools-soundplugin",
                             "gametools-menus", "gametools-checker", "tgltools", "tgltools-game", "about", "helpbox",
                             "assistant"})
        ASSERT_TRUE(apptest::writeFile(prog("Help/Pages/") + page + ".html", "<html></html>"));
    frmMainMenu* m = menu();
    const auto f1 = [this](QWidget* where = nullptr) {
        opener.pages.clear();
        QTest::keyClick(where ? where : keyTarget(), Qt::Key_F1);
        return opener.pages.join(QLatin1Char(','));
    };
    EXPECT_EQ(f1(), "mainmenu.html");

    // The boxes of the main menu: About (its logo) and Help.
    m->imgLogo->setFocus();
    whileBoxIsUp([] { key(Qt::Key_Return); },
                 [&](QWidget* box) {
                     EXPECT_NE(qobject_cast<frmAbout*>(box), nullptr);
                     EXPECT_EQ(f1(), "about.html");
                 });
    m->lblHelp->setFocus();
    whileBoxIsUp([] { key(Qt::Key_Return); },
                 [&](QWidget* box) {
                     auto* help = qobject_cast<frmHelp*>(box);
                     ASSERT_NE(help, nullptr);
                     EXPECT_EQ(f1(), "helpbox.html");
                     // Its links are reached by Tab and opened with Enter.
                     EXPECT_EQ(focused(), help->lblLinkVantrel);
                     opener.pages.clear();
                     key(Qt::Key_Return);
                     EXPECT_EQ(opener.pages, QStringList{"index.html"});
                     key(Qt::Key_Tab);
                     EXPECT_EQ(focused(), help->lblEmail);
                 });

    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(f1(), "options.html");
    key(Qt::Key_Escape);
    key(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(f1(), "packager.html");
    // A message over the Packager is about the Packager.
    QMessageBox message(QMessageBox::Information, "Vantrel", "A message", QMessageBox::Ok, frame.get());
    whileBoxIsUp([&] { message.exec(); }, [&](QWidget*) { EXPECT_EQ(f1(), "packager.html"); });
    key(Qt::Key_Escape);

    key(Qt::Key_G, Qt::AltModifier);
    for (const auto& [letter, page] : {std::pair{Qt::Key_S, "gametools-soundplugin.html"},
                                       std::pair{Qt::Key_N, "gametools-menus.html"},
                                       std::pair{Qt::Key_C, "gametools-checker.html"},
                                       std::pair{Qt::Key_H, "gametools-shipplugin.html"}}) {
        key(letter, Qt::AltModifier);
        EXPECT_EQ(f1(), page);
    }
    key(Qt::Key_Escape);
    key(Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(f1(), "tgltools.html");
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(f1(), "tgltools.html");
    key(Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(f1(), "tgltools-game.html");
    key(Qt::Key_Escape);
}

// The page of each screen (as the build ships it) says what each of its
// commands, tabs and entries is, and its letter.
TEST_F(KeyboardTest, EachScreensHelpPageNamesEveryCommandWithItsLetter)
{
    const auto pageText = [](const QString& page) {
        QFile file(QStringLiteral(VANTREL_BUILT_PROGRAM_DIR) + "/Help/Pages/" + page);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        return QString::fromUtf8(file.readAll());
    };
    const auto expectExplained = [&](QWidget* screen, const QString& page) {
        SCOPED_TRACE(page.toStdString());
        const QString text = pageText(page);
        for (SkinCaption* caption : screen->findChildren<SkinCaption*>()) {
            if (!caption->isVisible())
                continue;
            EXPECT_TRUE(text.contains(caption->text())) << caption->text().toStdString();
            EXPECT_TRUE(text.contains("<kbd>Alt+" + QString(caption->accessKey()) + "</kbd>"))
                << caption->text().toStdString();
        }
    };
    frmMainMenu* m = menu();
    expectExplained(m, "mainmenu.html");
    key(Qt::Key_O, Qt::AltModifier);
    expectExplained(frmOptions::instance(), "options.html");
    key(Qt::Key_Escape);
    key(Qt::Key_P, Qt::AltModifier);
    expectExplained(frmPackager::instance(), "packager.html");
    key(Qt::Key_D, Qt::AltModifier);
    expectExplained(frmPackager::instance(), "packager.html");
    key(Qt::Key_Escape);
    key(Qt::Key_G, Qt::AltModifier);
    for (const auto& [letter, page] : {std::pair{Qt::Key_H, "gametools-shipplugin.html"},
                                       std::pair{Qt::Key_S, "gametools-soundplugin.html"},
                                       std::pair{Qt::Key_N, "gametools-menus.html"},
                                       std::pair{Qt::Key_C, "gametools-checker.html"}}) {
        key(letter, Qt::AltModifier);
        expectExplained(frmGameTools::instance(), page);
    }
    key(Qt::Key_Escape);
    key(Qt::Key_T, Qt::AltModifier);
    for (const auto& [letter, page] : {std::pair{Qt::Key_N, "tgltools.html"}, std::pair{Qt::Key_E, "tgltools.html"},
                                       std::pair{Qt::Key_D, "tgltools.html"},
                                       std::pair{Qt::Key_G, "tgltools-game.html"}}) {
        key(letter, Qt::AltModifier);
        expectExplained(frmTGLTools::instance(), page);
    }
    key(Qt::Key_Escape);
}

}  // namespace
