// The program as a user meets it, on a real X display with or without a
// window manager: the start-up's messages and Foundation question, every
// screen of the main menu, a question with a long file name, a moved frame,
// the keyboard alone (F1 with no browser, lists chosen by the arrows,
// questions that would lose work answered with Enter), the assistant beside
// the frame, and Exit. Checks where each window lands, what has the
// keyboard, and that the program ends by its own Exit.
//
//   vantrel_smoke <program folder> <work folder> [<screenshot folder>]
//
// The work folder receives a game folder and a program folder (the built
// program's data linked in) for this run; the settings store must already
// point into it (XDG_CONFIG_HOME), as run_smoke.sh does.

#include "smoke/SmokeScript.h"

#include "core/LIB_Vantrel.h"
#include "core/Settings.h"
#include "shell/ui/RunProgram.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmHelp.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmMainMenu.h"
#include "shell/ui/frmOptions.h"
#include "assistant/ui/Pac_Animation_Control.h"
#include "assistant/ui/frmPac_Helper.h"
#include "widgets/frmPac_InputBox.h"
#include "gametools/ui/frmGameTools.h"
#include "gametools/ui/QBMenuTreeView.h"
#include "gametools/ui/frmGameToolsCheckerPage.h"
#include "gametools/ui/frmGameToolsMenusPage.h"
#include "gametools/ui/frmGameToolsShipPluginPage.h"
#include "gametools/ui/frmGameToolsSoundPage.h"
#include "packager/PackageWriter.h"
#include "packager/ui/frmPackager.h"
#include "tgltools/ShipTGLDefinition.h"
#include "tgltools/ui/frmTGLTools.h"
#include "platform/Twips.h"
#include "platform/WinPath.h"
#include "widgets/FileControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using platform::twipsToPixels;
using smoke::Script;

namespace {

// ---------------------------------------------------------------------------
// The screens the main menu opens. Adding a screen is one entry here: a tool
// screen with toolScreen; a modal box or the assistant's window fills the
// fields itself.

struct ScreenEntry {
    QString name;
    std::function<void()> open;                    // what the user does to open it
    std::function<QWidget*()> loaded;              // the open screen; nullptr while it is closed
    std::function<bool(QWidget*)> settled;         // done opening (unfolded)
    std::function<void(Script&, QWidget*)> check;  // where it must stand
    std::function<void(QWidget*)> close;           // what the user does to close it
    // Once it stands, what the user clicks first (a page's tab): the focus
    // ring is then on it.
    std::function<QWidget*(QWidget*)> choice = {};
    std::function<bool(QWidget*)> chosen = {};     // what was chosen is shown
    int menuButton = -1;                           // the main menu's entry that opens it
};

void checkInFrame(Script& script, const QString& name, QWidget* screen, const QRectF& twips);

// The Exit a user clicks on a tool screen: its own, or that of the page shown.
template <class Screen>
QWidget* exitOf(Screen* screen)
{
    return screen->lblExit;
}
QWidget* exitOf(frmTGLTools* screen) { return screen->lblExit[0]; }

// A section of the main menu: opened by its button, settled where the tool
// screens settle in the frame's screen area, closed by its Exit.
template <class Screen>
ScreenEntry toolScreen(const QString& name, int menuButton)
{
    static const QRectF place(1180, 1740, 6900, 5065);
    return {name,
            [menuButton] { Script::click(frmMainMenu::instance()->caption(menuButton)); },
            [] { return static_cast<QWidget*>(Screen::instance()); },
            [](QWidget* screen) {
                return screen->isVisible()
                       && screen->size() == QSize(twipsToPixels(place.width()), twipsToPixels(place.height()));
            },
            [name](Script& script, QWidget* screen) { checkInFrame(script, name, screen, place); },
            [](QWidget* screen) { Script::click(exitOf(static_cast<Screen*>(screen))); },
            {},
            {},
            menuButton};
}

void checkXAgrees(Script& script, QWidget* window, const QString& what);
frmMain* frame();

// A modal box of the main menu: opened by a click on `control`, closed with
// the keyboard; it stands over the frame, wholly on the screen.
template <class Box>
ScreenEntry menuBox(const QString& name, std::function<QWidget*()> control, const QString& closeKey)
{
    return {name,
            [control] { Script::click(control()); },
            [] { return static_cast<QWidget*>(qobject_cast<Box*>(QApplication::activeModalWidget())); },
            // Keys reach it once it has the focus.
            [](QWidget* box) { return box->isVisible() && box->isActiveWindow(); },
            [name](Script& script, QWidget* box) {
                script.check(frame()->frameGeometry().intersects(box->frameGeometry()), name + QStringLiteral(" over the frame"));
                script.check(box->screen()->availableGeometry().contains(box->frameGeometry()),
                             name + QStringLiteral(" wholly on the screen"));
                checkXAgrees(script, box, name);
            },
            [closeKey](QWidget*) { Script::key(closeKey); }};
}

// A page of Game Tools: the screen opened from the menu, the page's tab
// clicked once it stands, and the page's own Exit.
ScreenEntry gameToolsPage(const QString& page, frmGameTools::Tab tab,
                          const std::function<QWidget*(frmGameTools*)>& exit)
{
    ScreenEntry entry = toolScreen<frmGameTools>(QStringLiteral("Game Tools: ") + page, 0);
    entry.choice = [tab](QWidget* screen) -> QWidget* { return static_cast<frmGameTools*>(screen)->tabCaption(tab); };
    entry.chosen = [tab](QWidget* screen) {
        auto* tools = static_cast<frmGameTools*>(screen);
        return tools->currentTab() == tab && tools->pageFrame(tab)->isVisible();
    };
    entry.close = [exit](QWidget* screen) { Script::click(exit(static_cast<frmGameTools*>(screen))); };
    return entry;
}

// A screen whose first click is `choice`, shown once `chosen` holds.
ScreenEntry chosenFirst(ScreenEntry entry, std::function<QWidget*(QWidget*)> choice,
                        std::function<bool(QWidget*)> chosen)
{
    entry.choice = std::move(choice);
    entry.chosen = std::move(chosen);
    return entry;
}

const std::vector<ScreenEntry>& screens()
{
    static const std::vector<ScreenEntry> list = {
        toolScreen<frmGameTools>(QStringLiteral("Game Tools"), 0),
        gameToolsPage(QStringLiteral("Sound Plugin"), frmGameTools::SoundPluginTab,
                      [](frmGameTools* tools) { return tools->sound()->lblExit2; }),
        gameToolsPage(QStringLiteral("Menus"), frmGameTools::MenusTab,
                      [](frmGameTools* tools) { return tools->menus()->lblExit3; }),
        gameToolsPage(QStringLiteral("Checker"), frmGameTools::CheckerTab,
                      [](frmGameTools* tools) { return tools->checker()->lblExit1; }),
        chosenFirst(toolScreen<frmTGLTools>(QStringLiteral("TGL Tools"), 1),
                    [](QWidget* screen) -> QWidget* { return static_cast<frmTGLTools*>(screen)->lblGameTGL; },
                    [](QWidget* screen) { return static_cast<frmTGLTools*>(screen)->selectedTab() == 3; }),
        chosenFirst(toolScreen<frmPackager>(QStringLiteral("Packager"), 2),
                    [](QWidget* screen) -> QWidget* { return static_cast<frmPackager*>(screen)->lblPlugins; },
                    [](QWidget* screen) {
                        return static_cast<frmPackager*>(screen)->lstDir->Path().endsWith(
                            QLatin1String("\\Custom\\Ships"), Qt::CaseInsensitive);
                    }),
        toolScreen<frmOptions>(QStringLiteral("Options"), 3),
        menuBox<frmHelp>(QStringLiteral("Help"), [] { return frmMainMenu::instance()->lblHelp; },
                         QStringLiteral("Escape")),
        menuBox<frmAbout>(QStringLiteral("About"), [] { return frmMainMenu::instance()->imgLogo; },
                          QStringLiteral("Return")),
    };
    return list;
}

const ScreenEntry& screenNamed(const QString& name)
{
    for (const ScreenEntry& entry : screens())
        if (entry.name == name)
            return entry;
    std::fprintf(stderr, "no screen %s in the table\n", qPrintable(name));
    std::exit(2);
}

// ---------------------------------------------------------------------------

const QString kLongName = QString(176, QLatin1Char('n')) + QStringLiteral(".tga");
// The long name of the program folder's one ship TGL definition, Galaxy.TGL.
const QString kDefinitionName = QStringLiteral("USS Galaxy");

// A path as the program shows it: a drive, then "\" separators only.
bool inWindowsForm(const QString& path)
{
    return path.size() > 3 && path[0].isLetter() && path.mid(1, 2) == QLatin1String(":\\")
           && !path.contains(QLatin1Char('/'));
}

bool writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A game without Foundation and a program folder whose copy of it is
// missing, with one package that overwrites a file of the game.
bool makeFixture(const QString& built, const QString& work)
{
    const QString game = work + QStringLiteral("/game");
    const QString prog = work + QStringLiteral("/prog");
    bool ok = writeFile(game + QStringLiteral("/stbc.exe"));
    ok = ok && writeFile(game + QStringLiteral("/data/Models/Ships/Galaxy/") + kLongName, "old");
    ok = ok && writeFile(game + QStringLiteral("/scripts/ships/Galaxy.py"), "ship");
    for (const char* folder : {"/scripts/Custom/Ships", "/scripts/ships/Hardpoints", "/sfx/Weapons"})
        QDir().mkpath(game + QLatin1String(folder));
    QDir().mkpath(prog);
    for (const char* shared : {"Gfx", "Sfx", "Help", "Backup", "QBMenus"})
        ok = ok && QFile::link(built + QLatin1Char('/') + QLatin1String(shared), prog + QLatin1Char('/') + QLatin1String(shared));
    for (const char* own : {"Orvixs", "ShipTGLs", "Foundation"})
        ok = ok && QDir().mkpath(prog + QLatin1Char('/') + QLatin1String(own));

    SetProgramFolder(prog);
    LIB().GamePath = game;
    WriteShipTGL(QStringLiteral("Galaxy"), {kDefinitionName, QStringLiteral("A ship of the line"),
                                            QStringLiteral("Phasers"), QStringLiteral("100"), QStringLiteral("200"),
                                            QStringLiteral("Hold the line")});
    const packager::PackResult packed = packager::writePackage(
        prog + QStringLiteral("/Orvixs/Long Names.Orvix"),
        {QStringLiteral("\\data\\Models\\Ships\\Galaxy\\") + kLongName, QStringLiteral("\\scripts\\ships\\Galaxy.py")},
        QStringLiteral("1/1/2026"));
    LIB() = {};
    // Installed anew, without a question about it.
    QFile::remove(game + QStringLiteral("/scripts/ships/Galaxy.py"));
    if (!packed.ok)
        std::fprintf(stderr, "package: %s\n", qPrintable(packed.message));

    SaveSetting(QStringLiteral("GamePath"), game);
    SaveSetting(QStringLiteral("PacHelper"), QStringLiteral("0"));
    SaveSetting(QStringLiteral("SoundFX"), QStringLiteral("0"));
    SaveSetting(QStringLiteral("VideoFX"), QStringLiteral("1"));
    return ok && packed.ok;
}

frmMain* frame() { return frmMain::instance(); }

// A text as it reads: without the invisible chances to wrap a path.
QString readable(QString text)
{
    return text.remove(QChar(0x200B)).remove(QChar(0x2060));
}

QMessageBox* messageBox(const QString& saying)
{
    // Keys reach it once it has the focus, as the X server sees it.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->isActiveWindow() && readable(box->text()).contains(saying) ? box : nullptr;
}

frmPac_InputBox* questionBox()
{
    auto* box = qobject_cast<frmPac_InputBox*>(QApplication::activeModalWidget());
    // Checked once it has unfolded.
    return box && box->isVisible() && !box->InputBox_Timer->isActive() ? box : nullptr;
}

// Closes a message box the way a user does with the keyboard.
void escapeFrom(Script& script, const QString& saying)
{
    script.step(QStringLiteral("message: ") + saying, [saying] { return messageBox(saying) != nullptr; },
                [&script, saying] {
                    script.shot(QStringLiteral("message"));
                    Script::key(QStringLiteral("Escape"));
                });
}

// A top-level window lies where Qt has it, as the X server sees it too.
// Qt learns of a move made by the window manager a moment later: the two are
// given that moment to agree.
void checkXAgrees(Script& script, QWidget* window, const QString& what)
{
    std::optional<QPoint> x;
    for (int attempt = 0; attempt < 40; ++attempt) {
        x = Script::xPosition(window);
        if (x && *x == window->geometry().topLeft())
            break;
        script.settle(50);
    }
    if (x)
        script.checkAt(*x, window->geometry().topLeft(), what + QStringLiteral(" (as X has it)"), 1);
    else
        script.check(false, what + QStringLiteral(": xwininfo could not tell where it is"));
}

// The question box opens a third of the way into the frame, and answers the
// letter typed while its button has the focus.
void answerQuestion(Script& script, const QString& what, const QString& letter,
                    const std::function<void(frmPac_InputBox*)>& more = {})
{
    script.step(QStringLiteral("question: ") + what, [] { return questionBox() != nullptr; },
                [&script, what, letter, more] {
                    frmPac_InputBox* box = questionBox();
                    const QRect outer = frame()->frameGeometry();
                    script.checkAt(box->pos(), outer.topLeft() + QPoint(outer.width() / 3, outer.height() / 3),
                                   what + QStringLiteral(": question box"));
                    checkXAgrees(script, box, what + QStringLiteral(": question box"));
                    script.check(frame()->frameGeometry().intersects(box->frameGeometry()),
                                 what + QStringLiteral(": question box over the frame"));
                    if (more)
                        more(box);
                    script.shot(QStringLiteral("question"));
                    Script::key(letter);
                });
}

// A screen has settled at its place: fully inside the frame's screen area,
// which lies wholly in view inside the frame.
bool settled(const ScreenEntry& entry)
{
    QWidget* screen = entry.loaded();
    return screen && entry.settled(screen);
}

void checkInFrame(Script& script, const QString& name, QWidget* screen, const QRectF& twips)
{
    QWidget* area = frame()->clientArea();
    script.check(screen->parentWidget() == area, name + QStringLiteral(" inside the frame"));
    script.checkAt(screen->pos(), QPoint(twipsToPixels(twips.left()), twipsToPixels(twips.top())),
                   name + QStringLiteral(" in the screen area"), 0);
    const QRect inside = frame()->centralWidget()->rect();
    const QRect areaRect(area->mapTo(frame()->centralWidget(), QPoint(0, 0)), area->size());
    script.check(inside.contains(areaRect), name + QStringLiteral(": the screen area is wholly in view"));
}

bool menuIdle()
{
    frmMainMenu* menu = frmMainMenu::instance();
    return menu && menu->isVisible() && menu->isEnabled() && menu->widthTwips() >= 9465
           && menu->lblTitle->text() == QLatin1String("Main Menu");
}

void openAndClose(Script& script, const ScreenEntry& entry)
{
    script.step(QStringLiteral("open ") + entry.name, menuIdle, entry.open);
    if (entry.choice) {
        script.step(QStringLiteral("settled: ") + entry.name, [entry] { return settled(entry); },
                    [entry] { Script::click(entry.choice(entry.loaded())); });
    }
    script.step(QStringLiteral("shown: ") + entry.name,
                [entry] { return settled(entry) && (!entry.chosen || entry.chosen(entry.loaded())); },
                [&script, entry] {
                    entry.check(script, entry.loaded());
                    // The ring follows the mouse: it is on what was clicked.
                    if (entry.choice)
                        script.check(QApplication::focusWidget() == entry.choice(entry.loaded()),
                                     entry.name + QStringLiteral(": the focus on what was clicked"));
                    script.shot(entry.name);
                    entry.close(entry.loaded());
                });
    script.step(QStringLiteral("closed: ") + entry.name, [entry] { return !entry.loaded() && menuIdle(); },
                [&script, entry] {
                    // The entry that opened it is not left lit, looking disabled.
                    if (entry.menuButton >= 0) {
                        frmMainMenu* menu = frmMainMenu::instance();
                        script.check(menu->caption(entry.menuButton)->foreColor() == skin::Black
                                         && menu->imgButton[size_t(entry.menuButton)]->pictureFile().endsWith(
                                             QLatin1String("ButtonMenu.bmp")),
                                     entry.name + QStringLiteral(": its menu entry drawn as the others"));
                    }
                });
}

QWidget* focused();
bool menuIdleWithFocus();
template <class Screen>
bool unfolded(QWidget* screen);

// The frame is the active window, for Qt and, under a window manager, for X.
void checkFrameActive(Script& script, const QString& when)
{
    script.check(frame()->isActiveWindow(), QStringLiteral("the frame is active ") + when);
    if (qEnvironmentVariableIsSet("VANTREL_SMOKE_WM")) {
        const std::optional<qulonglong> active = Script::activeXWindow();
        script.check(active && *active == qulonglong(frame()->winId()),
                     QStringLiteral("the window manager has the frame active ") + when);
    }
}

// With the assistant on, the frame keeps the keyboard (for Qt and for the
// window manager): the main menu has it, and its letters work at once.
void keysStayInTheFrame(Script& script, const QString& after)
{
    script.step(QStringLiteral("the frame has the keyboard after ") + after,
                [] { return QApplication::activeModalWidget() == nullptr && menuIdleWithFocus(); },
                [&script, after] {
                    checkFrameActive(script, QStringLiteral("after ") + after);
                    script.shot(QStringLiteral("assistant-keyboard"));
                    Script::key(QStringLiteral("alt+g"));
                },
                20000);
    script.step(QStringLiteral("Alt+G opens Game Tools after ") + after,
                [] { return frmGameTools::instance() && unfolded<frmGameTools>(frmGameTools::instance()); },
                [] { Script::key(QStringLiteral("Escape")); });
    script.step(QStringLiteral("Escape leaves Game Tools after ") + after,
                [] { return !frmGameTools::instance() && menuIdleWithFocus(); });
}

// ---------------------------------------------------------------------------
// The assistant, switched on in Options.

frmPac_Helper* assistant() { return frmPac_Helper::instance(); }

bool bubbleSays(const QString& text)
{
    frmPac_Helper* helper = assistant();
    return helper && helper->isVisible() && helper->bubbleShown() && helper->bubbleText().contains(text);
}

// With the assistant on, a question's box opens just below the assistant's
// window (which grows down behind it) and works once the character has
// reached the question.
void answerAssistantQuestion(Script& script, const QString& what, const QString& saying, const QString& letter)
{
    script.step(
        QStringLiteral("assistant's question: ") + what,
        [saying] {
            frmPac_InputBox* box = questionBox();
            return box && box->isActiveWindow() && box->cmdNo->isEnabled() && bubbleSays(saying);
        },
        [&script, what, letter] {
            frmPac_InputBox* box = questionBox();
            frmPac_Helper* helper = assistant();
            const QRect outer = helper->frameGeometry();
            // Below where the window ended before it grew: its inside's top
            // plus its design height, plus the border's bottom edge.
            const QPoint expected(outer.x() + twipsToPixels(50), helper->geometry().y() + twipsToPixels(3015));
            script.checkAt(box->pos(), expected, what + QStringLiteral(": box below the assistant"), 6);
            script.check(outer.contains(box->frameGeometry().topLeft() + QPoint(0, 1)),
                         what + QStringLiteral(": the assistant's window reaches behind the box"));
            checkXAgrees(script, box, what + QStringLiteral(": question box"));
            const QLabel* label = helper->lblPac_Label;
            const QRect room = label->contentsRect();
            const QRect needed = QFontMetrics(label->font())
                                     .boundingRect(QRect(0, 0, room.width(), 100000),
                                                   Qt::TextWordWrap | Qt::AlignHCenter, label->text());
            script.check(needed.height() <= room.height() && needed.width() <= room.width(),
                         what + QStringLiteral(": the bubble holds the whole question"));
            script.shot(QStringLiteral("assistant-question"));
            Script::key(letter);
        },
        40000);
}

void withTheAssistant(Script& script)
{
    const ScreenEntry& options = screenNamed(QStringLiteral("Options"));
    // The Foundation is in the game for now: the start-up that the Save runs
    // asks nothing, and the assistant's window comes up beside the frame.
    const auto foundationProbe = [] {
        return platform::nativePath(LIB().GamePath + QStringLiteral("\\scripts\\Custom\\FoundationConfig.py"));
    };
    script.step(QStringLiteral("open Options to switch the assistant on"), menuIdle, [options, foundationProbe] {
        writeFile(foundationProbe());
        options.open();
    });
    script.step(QStringLiteral("switch the assistant on"), [options] { return settled(options); }, [] {
        frmOptions* o = frmOptions::instance();
        if (!o->chkPacHelper->isChecked())
            Script::click(o->chkPacHelper);
    });
    script.step(QStringLiteral("save with the assistant on"),
                [] { return frmOptions::instance() && frmOptions::instance()->chkPacHelper->isChecked(); },
                [] { Script::click(frmOptions::instance()->lblSave); });
    // Switched on as the settings are saved: the assistant says so itself.
    script.step(QStringLiteral("the assistant says the settings are saved"),
                [] { return bubbleSays(QStringLiteral("Your Settings have been saved!")); }, {}, 20000);

    // The start-up runs again: the assistant walks in beside the frame and greets.
    script.step(QStringLiteral("the assistant greets"), [] { return bubbleSays(QStringLiteral("Hi There")); },
                [&script] {
                    frmPac_Helper* helper = assistant();
                    const QRect mine = helper->frameGeometry();
                    const QRect theirs = frame()->frameGeometry();
                    const QRect available = helper->screen()->availableGeometry();
                    script.checkAt(QPoint(0, mine.y()), QPoint(0, theirs.y()), QStringLiteral("the assistant level with the frame"));
                    script.check(mine.x() >= available.x() && mine.x() + mine.width() <= theirs.x() + 6,
                                 QStringLiteral("the assistant left of the frame, on the screen"));
                    script.check(helper->Pac_Helper->x() == twipsToPixels(1299),
                                 QStringLiteral("the character at its talk spot"));
                    checkXAgrees(script, helper, QStringLiteral("the assistant's window"));
                    script.shot(QStringLiteral("assistant"));
                },
                40000);
    // The assistant came up and spoke: the frame kept the keyboard, and its
    // letters work at once.
    keysStayInTheFrame(script, QStringLiteral("the assistant spoke"));

    // Without the Foundation the start-up asks for it again, through the assistant.
    script.step(QStringLiteral("open Options to save again"), menuIdle, [options, foundationProbe] {
        QFile::remove(foundationProbe());
        options.open();
    });
    script.step(QStringLiteral("save again with the assistant on"), [options] { return settled(options); },
                [] { Script::click(frmOptions::instance()->lblSave); });
    answerAssistantQuestion(script, QStringLiteral("Install Foundation Now?"), QStringLiteral("Install Foundation"),
                            QStringLiteral("n"));
    // Declined: the start-up opens Options, which the Save that ran the
    // start-up then closes, back to the main menu.
    script.step(QStringLiteral("declined, says the assistant"), [] { return bubbleSays(QStringLiteral("OK Then")); },
                {}, 20000);
    // The question closed: the frame has the keyboard back, not the
    // assistant's window beside it.
    keysStayInTheFrame(script, QStringLiteral("the assistant's question"));

    // The overwrite question, brought by the assistant.
    const ScreenEntry& packager = screenNamed(QStringLiteral("Packager"));
    script.step(QStringLiteral("open the Packager with the assistant on"), menuIdle, packager.open, 30000);
    script.step(QStringLiteral("install the package again"), [packager] { return settled(packager); }, [] {
        frmPackager* p = frmPackager::instance();
        p->cboFileName->setCurrentIndex(p->cboFileName->findText(QStringLiteral("Long Names")));
        p->cboFileName_Click();
        Script::click(p->lblTest);
    });
    answerAssistantQuestion(script, QStringLiteral("overwrite"), QStringLiteral("already exists"), QStringLiteral("a"));
    // Said, and the question closed: the keys work in the Packager.
    script.step(QStringLiteral("installed, says the assistant"),
                [] { return bubbleSays(QStringLiteral("has been installed")); }, {}, 30000);
    script.step(QStringLiteral("the Packager has the keyboard after the assistant spoke"),
                [] {
                    frmPackager* p = frmPackager::instance();
                    return QApplication::activeModalWidget() == nullptr && p && p->isAncestorOf(focused());
                },
                [&script] {
                    checkFrameActive(script, QStringLiteral("after the overwrite question"));
                    Script::key(QStringLiteral("Escape"));
                },
                20000);
}


// ---------------------------------------------------------------------------
// The keyboard alone: every section opened by its letter, every command,
// tab and entry reached with Tab, the focus shown on a command (screenshot),
// and Escape back to the main menu.

QWidget* focused() { return QApplication::focusWidget(); }

// The skinned commands, tabs and entries shown on a screen.
QList<SkinCaption*> shownCaptions(QWidget* screen)
{
    QList<SkinCaption*> shown;
    for (SkinCaption* caption : screen->findChildren<SkinCaption*>())
        if (caption->isVisible() && caption->isEnabled())
            shown << caption;
    return shown;
}

// What one walk of Tab presses reached.
struct TabWalk {
    QSet<QWidget*> reached;
    QPointer<QWidget> last;
    bool shot = false;
};

// Presses Tab `count` times on `screen` (what screen() gives when the walk
// runs), taking a screenshot when the focus reaches `command`, then checks
// that every command shown was reached.
void tabThrough(Script& script, const QString& name, std::function<QWidget*()> screen,
                std::function<QWidget*()> command, int count)
{
    auto walk = std::make_shared<TabWalk>();
    script.then(QStringLiteral("walk %1 by Tab").arg(name), [walk] {
        walk->last = focused();
        if (focused())
            walk->reached.insert(focused());
    });
    for (int i = 0; i < count; ++i) {
        script.then(QStringLiteral("%1: Tab %2").arg(name).arg(i + 1), [] { Script::key(QStringLiteral("Tab")); });
        // The program has taken the key when the focus has moved.
        script.step(QStringLiteral("%1: focus moved").arg(name), [walk] { return focused() && focused() != walk->last; },
                    [&script, walk, name, command] {
                        walk->last = focused();
                        walk->reached.insert(focused());
                        if (!walk->shot && focused() == command()) {
                            walk->shot = true;
                            script.settle(100);
                            script.shot(QStringLiteral("keys-") + name);
                        }
                    },
                    3000);
    }
    script.then(QStringLiteral("%1: every command reached").arg(name), [&script, walk, name, screen, command] {
        script.check(walk->shot, name + QStringLiteral(": the focus came to the command ") +
                                     (command() ? command()->objectName() : QString()));
        for (SkinCaption* caption : shownCaptions(screen()))
            script.check(walk->reached.contains(caption),
                         name + QStringLiteral(": Tab reaches \"") + caption->text() + QLatin1Char('"'));
    });
}

bool menuIdleWithFocus()
{
    frmMainMenu* menu = frmMainMenu::instance();
    return menuIdle() && menu->isAncestorOf(focused());
}

// A section opened by its letter, walked, and left with Escape.
void sectionByKeys(Script& script, const QString& name, const QString& letter, std::function<QWidget*()> screen,
                   std::function<bool(QWidget*)> settled, std::function<void()> inside)
{
    script.step(QStringLiteral("keys: open %1 with Alt+%2").arg(name, letter), menuIdleWithFocus,
                [letter] { Script::key(QStringLiteral("alt+") + letter.toLower()); });
    script.step(QStringLiteral("keys: %1 open, the keyboard in it").arg(name),
                [screen, settled] {
                    QWidget* s = screen();
                    return s && settled(s) && s->isAncestorOf(focused());
                });
    inside();
    script.then(QStringLiteral("keys: leave %1 with Escape").arg(name), [] { Script::key(QStringLiteral("Escape")); });
    script.step(QStringLiteral("keys: %1 closed, the keyboard on its entry").arg(name),
                [screen] { return !screen() && menuIdleWithFocus(); });
}

template <class Screen>
bool unfolded(QWidget* screen)
{
    return screen->isVisible() && screen->size() == QSize(twipsToPixels(6900), twipsToPixels(5065));
}

// The frame has the keyboard: a window manager gives it to the window the
// user last used; without one the program takes it back itself.
void frameTakesTheKeyboard(Script& script, const QString& after)
{
    script.step(QStringLiteral("keys: the frame is active after ") + after,
                [] { return QApplication::activeModalWidget() == nullptr && menuIdle(); }, [] {
                    if (!frame()->isActiveWindow())
                        frame()->activateWindow();
                });
    script.step(QStringLiteral("keys: the main menu has the keyboard after ") + after, menuIdleWithFocus);
}

void walkByKeyboard(Script& script)
{
    // The main menu: its entries and the logo, by Tab.
    frameTakesTheKeyboard(script, QStringLiteral("the mouse's walk"));
    tabThrough(script, QStringLiteral("main menu"), [] { return frmMainMenu::instance(); },
               [] { return frmMainMenu::instance()->lblPackager; }, 7);

    // The About box: the logo by Shift+Tab from the first entry, then Enter.
    script.step(QStringLiteral("keys: to the logo"), menuIdleWithFocus, [] {
        frmMainMenu::instance()->lblGameTools->setFocus();
        Script::key(QStringLiteral("shift+Tab"));
    });
    script.step(QStringLiteral("keys: the logo has the keyboard"),
                [] { return focused() == frmMainMenu::instance()->imgLogo; },
                [&script] {
                    script.shot(QStringLiteral("keys-logo"));
                    Script::key(QStringLiteral("Return"));
                });
    script.step(QStringLiteral("keys: About"), [] {
        auto* box = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        return box && box->isActiveWindow();
    }, [&script] {
        script.shot(QStringLiteral("keys-About"));
        Script::key(QStringLiteral("Escape"));
    });
    frameTakesTheKeyboard(script, QStringLiteral("About"));
    // The Help box by its letter: its two links by Tab.
    script.step(QStringLiteral("keys: Help with Alt+H"), menuIdleWithFocus, [] { Script::key(QStringLiteral("alt+h")); });
    script.step(QStringLiteral("keys: the Help box's first link"), [] {
        auto* box = qobject_cast<frmHelp*>(QApplication::activeModalWidget());
        return box && box->isActiveWindow() && focused() == box->lblLinkVantrel;
    }, [] { Script::key(QStringLiteral("Tab")); });
    script.step(QStringLiteral("keys: the Help box's mail link"), [] {
        auto* box = qobject_cast<frmHelp*>(QApplication::activeModalWidget());
        return box && focused() == box->lblEmail;
    }, [&script] {
        script.shot(QStringLiteral("keys-Help"));
        Script::key(QStringLiteral("Escape"));
    });
    frameTakesTheKeyboard(script, QStringLiteral("Help"));

    sectionByKeys(script, QStringLiteral("Options"), QStringLiteral("O"),
                  [] { return static_cast<QWidget*>(frmOptions::instance()); }, unfolded<frmOptions>, [&script] {
                      tabThrough(script, QStringLiteral("Options"), [] { return frmOptions::instance(); },
                                 [] { return frmOptions::instance()->lblSave; }, 8);
                  });

    sectionByKeys(script, QStringLiteral("Packager"), QStringLiteral("P"),
                  [] { return static_cast<QWidget*>(frmPackager::instance()); }, unfolded<frmPackager>, [&script] {
                      tabThrough(script, QStringLiteral("Packager"), [] { return frmPackager::instance(); },
                                 [] { return frmPackager::instance()->lblSave; }, 18);
                      // The Auto-Add panel: opened by its letter, walked, closed by Cancel's.
                      script.then(QStringLiteral("keys: Auto-Add with Alt+D"),
                                  [] { Script::key(QStringLiteral("alt+d")); });
                      script.step(QStringLiteral("keys: the Auto-Add panel has the keyboard"), [] {
                          frmPackager* p = frmPackager::instance();
                          return p->fraAutoAdd->isVisible() && p->fraAutoAdd->isAncestorOf(focused());
                      });
                      tabThrough(script, QStringLiteral("Auto-Add"), [] { return frmPackager::instance()->fraAutoAdd; },
                                 [] { return frmPackager::instance()->lblAuto; }, 12);
                      script.then(QStringLiteral("keys: Cancel with Alt+C"), [] { Script::key(QStringLiteral("alt+c")); });
                      script.step(QStringLiteral("keys: the panel closed, the keyboard on its tab"), [] {
                          frmPackager* p = frmPackager::instance();
                          return !p->fraAutoAdd->isVisible() && focused() == p->lblAutoAdd;
                      });
                  });

    sectionByKeys(script, QStringLiteral("Game Tools"), QStringLiteral("G"),
                  [] { return static_cast<QWidget*>(frmGameTools::instance()); }, unfolded<frmGameTools>, [&script] {
                      const struct {
                          const char* name;
                          const char* letter;
                          frmGameTools::Tab tab;
                          std::function<QWidget*()> command;
                      } pages[] = {
                          {"Ship Plugin", "h", frmGameTools::ShipPluginTab,
                           [] { return frmGameTools::instance()->shipPlugin()->lblMakeShipPlugin; }},
                          {"Sound Plugin", "s", frmGameTools::SoundPluginTab,
                           [] { return frmGameTools::instance()->sound()->lblAddSound; }},
                          {"Menus", "n", frmGameTools::MenusTab, [] { return frmGameTools::instance()->menus()->lblEnable; }},
                          {"Checker", "c", frmGameTools::CheckerTab,
                           [] { return frmGameTools::instance()->checker()->lblExit1; }},
                      };
                      for (const auto& page : pages) {
                          const QString name = QStringLiteral("Game Tools ") + QLatin1String(page.name);
                          const QString letter = QLatin1String(page.letter);
                          const frmGameTools::Tab tab = page.tab;
                          script.then(name + QStringLiteral(": Alt+") + letter.toUpper(),
                                      [letter] { Script::key(QStringLiteral("alt+") + letter); });
                          script.step(name + QStringLiteral(": shown"), [tab] {
                              frmGameTools* tools = frmGameTools::instance();
                              return tools->currentTab() == tab && tools->pageFrame(tab)->isVisible()
                                     && focused() == tools->tabCaption(tab);
                          });
                          tabThrough(script, name, [] { return frmGameTools::instance(); }, page.command, 17);
                      }
                      // The menu tree by its keys: the first menu opened with Enter.
                      script.then(QStringLiteral("keys: Menus again"), [] { Script::key(QStringLiteral("alt+n")); });
                      script.step(QStringLiteral("keys: to the tree"),
                                  [] { return frmGameTools::instance()->currentTab() == frmGameTools::MenusTab; },
                                  [] { frmGameTools::instance()->menus()->fraQBMenu->setFocus(); });
                      script.step(QStringLiteral("keys: the tree has the keyboard"),
                                  [] { return focused() == frmGameTools::instance()->menus()->fraQBMenu; },
                                  [&script] {
                                      script.shot(QStringLiteral("keys-tree"));
                                      Script::key(QStringLiteral("Down"));
                                  });
                      script.step(QStringLiteral("keys: the tree's cursor moved"),
                                  [] { return frmGameTools::instance()->menus()->fraQBMenu->cursorRow() == 1; });
                  });

    sectionByKeys(script, QStringLiteral("TGL Tools"), QStringLiteral("T"),
                  [] { return static_cast<QWidget*>(frmTGLTools::instance()); }, unfolded<frmTGLTools>, [&script] {
                      tabThrough(script, QStringLiteral("TGL Tools New TGL"), [] { return frmTGLTools::instance(); },
                                 [] { return frmTGLTools::instance()->lblNew; }, 14);
                      for (const auto& [letter, tab] : {std::pair{"e", 1}, std::pair{"d", 2}, std::pair{"g", 3}}) {
                          const QString name = QStringLiteral("TGL Tools tab %1").arg(tab);
                          const QString key = QLatin1String(letter);
                          const int index = tab;
                          script.then(name, [key] { Script::key(QStringLiteral("alt+") + key); });
                          script.step(name + QStringLiteral(": shown"),
                                      [index] { return frmTGLTools::instance()->selectedTab() == index; });
                          tabThrough(script, name, [] { return frmTGLTools::instance(); },
                                     [index] {
                                         frmTGLTools* t = frmTGLTools::instance();
                                         return index == 3 ? static_cast<QWidget*>(t->lblUpdateGame)
                                                           : static_cast<QWidget*>(t->lblExit[0]);
                                     },
                                     10);
                      }
                  });
}

// Presses Tab until `target` has the focus (at most `most` times).
void tabTo(Script& script, const QString& what, const std::function<QWidget*()>& target, int most)
{
    for (int i = 0; i < most; ++i) {
        auto last = std::make_shared<QPointer<QWidget>>();
        script.then(what + QStringLiteral(": Tab"), [target, last] {
            *last = focused();
            if (focused() != target())
                Script::key(QStringLiteral("Tab"));
        });
        script.step(what + QStringLiteral(": focus moved"),
                    [target, last] { return focused() == target() || (focused() && focused() != last->data()); },
                    {}, 3000);
    }
    script.step(what + QStringLiteral(": reached"), [target] { return focused() == target(); }, {}, 3000);
}

// The question box, up and working, whose text says `saying`.
frmPac_InputBox* askingBox(const QString& saying)
{
    frmPac_InputBox* box = questionBox();
    return box && box->isActiveWindow() && box->cmdNo->isEnabled() && readable(box->lblInput->text()).contains(saying)
               ? box
               : nullptr;
}

// A question whose Yes would lose something: No has the keyboard (and its
// ring), so Enter keeps everything.
void enterSaysNo(Script& script, const QString& what, const QString& saying)
{
    script.step(QStringLiteral("question: ") + what, [saying] { return askingBox(saying) != nullptr; },
                [&script, what, saying] {
                    frmPac_InputBox* box = askingBox(saying);
                    script.check(focused() == box->cmdNo, what + QStringLiteral(": No has the keyboard"));
                    script.settle(50);
                    script.shot(QStringLiteral("question-no"));
                    Script::key(QStringLiteral("Return"));
                });
}

// F1 with no program to show web pages (run_smoke.sh leaves none on the
// search path): the desktop's opener gives up, and the user is told so,
// with the page's file in Windows form.
void helpWithoutBrowser(Script& script)
{
    frameTakesTheKeyboard(script, QStringLiteral("the walk by the keys"));
    script.then(QStringLiteral("F1 with no browser"), [] { Script::key(QStringLiteral("F1")); });
    script.step(
        QStringLiteral("no browser, says the program"),
        [] { return messageBox(QStringLiteral("could not open the Help page")) != nullptr; },
        [&script] {
            const QString text = readable(messageBox(QStringLiteral("could not open the Help page"))->text());
            const qsizetype at = text.indexOf(QStringLiteral("Help page ")) + 10;
            const QString page = text.mid(at, text.indexOf(QStringLiteral("!!!")) - at);
            script.check(inWindowsForm(page) && page.endsWith(QLatin1String("\\Help\\Pages\\mainmenu.html")),
                         QStringLiteral("the page's file named in Windows form: ") + page);
            script.shot(QStringLiteral("no-browser"));
            Script::key(QStringLiteral("Escape"));
        },
        30000);
    frameTakesTheKeyboard(script, QStringLiteral("the help key"));
}

// The lists by the keys alone, and the questions that would lose work.
void listsAndQuestionsByKeys(Script& script)
{
    const auto tgl = [] { return frmTGLTools::instance(); };
    const auto definition = [] { return ProgramFolder() + QStringLiteral("\\ShipTGLs\\Galaxy.TGL"); };
    script.step(QStringLiteral("lists: TGL Tools with Alt+T"), menuIdleWithFocus,
                [] { Script::key(QStringLiteral("alt+t")); });
    script.step(QStringLiteral("lists: TGL Tools open"),
                [tgl] { return tgl() && unfolded<frmTGLTools>(tgl()) && tgl()->isAncestorOf(focused()); },
                [] { Script::key(QStringLiteral("alt+e")); });
    script.step(QStringLiteral("lists: the Edit tab"), [tgl] { return tgl()->selectedTab() == 1; });
    tabTo(script, QStringLiteral("lists: to the definitions"), [tgl]() -> QWidget* { return tgl()->FileList; }, 6);
    script.then(QStringLiteral("lists: Down on the only definition"), [] { Script::key(QStringLiteral("Down")); });
    script.step(QStringLiteral("lists: the definition read in"),
                [tgl] { return tgl()->txtLongName->text() == kDefinitionName; },
                [&script, tgl] {
                    script.check(tgl()->lblEdit->isEnabled(), QStringLiteral("lists: Save ShipTGL works"));
                    script.shot(QStringLiteral("keys-edit-list"));
                    Script::key(QStringLiteral("alt+d"));
                });
    // Deleting a definition: Enter on the question deletes nothing.
    script.step(QStringLiteral("lists: the Delete tab"), [tgl] { return tgl()->selectedTab() == 2; });
    tabTo(script, QStringLiteral("lists: to the definitions to delete"), [tgl]() -> QWidget* { return tgl()->FileList; }, 6);
    script.then(QStringLiteral("lists: Space chooses it"), [] { Script::key(QStringLiteral("space")); });
    script.step(QStringLiteral("lists: chosen to delete"), [tgl] { return tgl()->txtLongName->text() == kDefinitionName; },
                [] { Script::key(QStringLiteral("alt+l")); });
    enterSaysNo(script, QStringLiteral("delete the definition"), QStringLiteral("Do you want to Delete Galaxy.TGL"));
    script.step(QStringLiteral("lists: not deleted"), [] { return messageBox(QStringLiteral("NOT Deleted")) != nullptr; },
                [&script, definition] {
                    script.check(QFileInfo(platform::nativePath(definition())).isFile(),
                                 QStringLiteral("Enter left the definition on the disk"));
                    Script::key(QStringLiteral("Escape"));
                });
    // The Game TGL list: Down chooses the definition, and Update TGL takes it.
    script.step(QStringLiteral("lists: Game TGL with Alt+G"),
                [tgl] { return QApplication::activeModalWidget() == nullptr && tgl()->isActiveWindow(); },
                [] { Script::key(QStringLiteral("alt+g")); });
    script.step(QStringLiteral("lists: the Game TGL tab"), [tgl] { return tgl()->selectedTab() == 3; });
    tabTo(script, QStringLiteral("lists: to the game's list"), [tgl]() -> QWidget* { return tgl()->File2; }, 6);
    script.then(QStringLiteral("lists: Down in the game's list"), [] { Script::key(QStringLiteral("Down")); });
    script.step(QStringLiteral("lists: the definition chosen"), [tgl] { return tgl()->File2->Selected(0); },
                [&script] {
                    script.shot(QStringLiteral("keys-game-list"));
                    Script::key(QStringLiteral("alt+u"));
                });
    script.step(QStringLiteral("lists: Update TGL reports"), [] { return messageBox(QString()) != nullptr; },
                [&script] {
                    const QString text = readable(messageBox(QString())->text());
                    script.check(!text.contains(QStringLiteral("No ShipTGL was selected")),
                                 QStringLiteral("Update TGL took the definition chosen by the keys: ") + text);
                    Script::key(QStringLiteral("Escape"));
                },
                30000);
    script.step(QStringLiteral("lists: leave TGL Tools"),
                [tgl] { return QApplication::activeModalWidget() == nullptr && tgl()->isActiveWindow(); },
                [] { Script::key(QStringLiteral("Escape")); });

    // Options changed and not saved: Enter on the question stays, nothing stored.
    script.step(QStringLiteral("questions: Options with Alt+O"), [tgl] { return !tgl() && menuIdleWithFocus(); },
                [] { Script::key(QStringLiteral("alt+o")); });
    script.step(QStringLiteral("questions: Options open"),
                [] {
                    frmOptions* o = frmOptions::instance();
                    return o && unfolded<frmOptions>(o) && focused() == o->chkPacHelper;
                },
                [] { Script::key(QStringLiteral("space")); });
    script.step(QStringLiteral("questions: a switch changed"),
                [] { return frmOptions::instance()->chkPacHelper->isChecked(); },
                [] { Script::key(QStringLiteral("Escape")); });
    enterSaysNo(script, QStringLiteral("leave Options"), QStringLiteral("Leave Options anyway???"));
    script.step(QStringLiteral("questions: Options stayed"),
                [] { return QApplication::activeModalWidget() == nullptr && frmOptions::instance(); },
                [&script] {
                    script.check(frmOptions::instance()->chkPacHelper->isChecked(),
                                 QStringLiteral("Enter kept the changed switch"));
                    script.check(GetSetting(QStringLiteral("PacHelper"), QString()) == QLatin1String("0"),
                                 QStringLiteral("Enter stored nothing"));
                    Script::key(QStringLiteral("Escape"));
                });
    script.step(QStringLiteral("questions: asked again"), [] { return askingBox(QStringLiteral("Leave Options")); },
                [] { Script::key(QStringLiteral("y")); });
    script.step(QStringLiteral("questions: Options left"), [] { return !frmOptions::instance() && menuIdleWithFocus(); });

    // The volume arrows: a click steps once; the ring is on the arrow.
    script.then(QStringLiteral("arrows: Game Tools with Alt+G"), [] { Script::key(QStringLiteral("alt+g")); });
    script.step(QStringLiteral("arrows: Game Tools open"),
                [] {
                    frmGameTools* tools = frmGameTools::instance();
                    return tools && unfolded<frmGameTools>(tools) && tools->isAncestorOf(focused());
                },
                [] { Script::key(QStringLiteral("alt+s")); });
    script.step(QStringLiteral("arrows: the Sound Plugin page"),
                [] {
                    frmGameTools* tools = frmGameTools::instance();
                    return tools->currentTab() == frmGameTools::SoundPluginTab && tools->imgButtonL->isVisible()
                           && QApplication::activeModalWidget() == nullptr;
                },
                [] { Script::click(frmGameTools::instance()->imgButtonL); });
    script.step(QStringLiteral("arrows: the click stepped"),
                [] {
                    frmGameTools* tools = frmGameTools::instance();
                    return tools->SoundVolume != 100 && !tools->Scroll_Timer->isActive();
                },
                [&script] {
                    frmGameTools* tools = frmGameTools::instance();
                    script.check(tools->SoundVolume == 90,
                                 QStringLiteral("one click, one step: %1%").arg(tools->SoundVolume));
                    script.check(focused() == tools->imgButtonL, QStringLiteral("arrows: the ring on the arrow clicked"));
                    script.shot(QStringLiteral("volume-click"));
                    Script::key(QStringLiteral("Escape"));
                },
                5000);
    script.step(QStringLiteral("arrows: Game Tools left"), [] { return !frmGameTools::instance() && menuIdleWithFocus(); });
}

void writeScript(Script& script, bool withWindowManager)
{
    script.step(QStringLiteral("the frame and the start-up's first message"),
                [] { return frame() && frame()->isVisible() && messageBox(QStringLiteral("not installed")); },
                [&script] {
                    // Centred on the screen.
                    const QRect available = frame()->screen()->availableGeometry();
                    const QPoint centre = frame()->frameGeometry().center();
                    script.checkAt(centre, available.center(), QStringLiteral("the frame's centre"), 3);
                    checkXAgrees(script, frame(), QStringLiteral("the frame"));
                    script.shot(QStringLiteral("start"));
                    Script::key(QStringLiteral("Escape"));
                });
    answerQuestion(script, QStringLiteral("Install Foundation Now? at the start"), QStringLiteral("n"));
    escapeFrom(script, QStringLiteral("OK Then"));

    // Options opened by the start-up; the frame is moved before it is saved.
    const ScreenEntry& options = screenNamed(QStringLiteral("Options"));
    static QPoint before;
    script.step(QStringLiteral("Options from the start-up"), [options] { return settled(options); },
                [&script, options] {
                    options.check(script, options.loaded());
                    before = frame()->frameGeometry().topLeft();
                    Script::moveWindow(frame(), QPoint(40, 30));
                });
    script.step(QStringLiteral("the frame moved"), [] { return frame()->frameGeometry().topLeft() != before; },
                [&script] {
                    script.check(frame()->frameGeometry().topLeft() != before, QStringLiteral("the frame moved"));
                    Script::click(frmOptions::instance()->lblSave);
                });
    escapeFrom(script, QStringLiteral("Your Settings have been saved!"));
    escapeFrom(script, QStringLiteral("not installed"));
    answerQuestion(script, QStringLiteral("Install Foundation Now? after the frame moved"), QStringLiteral("y"));
    script.step(QStringLiteral("no copy of the framework"), [] { return messageBox(QStringLiteral("no copy")); },
                [&script] {
                    const QString text = readable(messageBox(QStringLiteral("no copy"))->text());
                    script.check(text.contains(QStringLiteral("\\Foundation!!!")),
                                 QStringLiteral("the message names the Foundation folder: ") + text);
                    script.shot(QStringLiteral("no-copy"));
                    Script::key(QStringLiteral("Escape"));
                });

    for (const ScreenEntry& entry : screens())
        openAndClose(script, entry);
    walkByKeyboard(script);
    helpWithoutBrowser(script);
    listsAndQuestionsByKeys(script);

    // The Packager's overwrite question names a file of 180 characters.
    const ScreenEntry& packager = screenNamed(QStringLiteral("Packager"));
    script.step(QStringLiteral("open the Packager to install"), menuIdle, packager.open);
    script.step(QStringLiteral("install the package"), [packager] { return settled(packager); }, [&script] {
        frmPackager* p = frmPackager::instance();
        p->cboFileName->setCurrentIndex(p->cboFileName->findText(QStringLiteral("Long Names")));
        p->cboFileName_Click();
        const QString label = p->lblFile->text();
        script.check(inWindowsForm(label) && label.contains(QStringLiteral("\\Orvixs\\Long Names.Orvix")),
                     QStringLiteral("the package's path under the bar in Windows form: ") + label);
        Script::click(p->lblTest);
    });
    answerQuestion(script, QStringLiteral("overwrite"), QStringLiteral("n"), [&script](frmPac_InputBox* box) {
        const QString shown = readable(box->lblInput->text());
        script.check(shown.contains(kLongName), QStringLiteral("the overwrite question names the whole file"));
        script.check(box->cmdAll->isVisible(), QStringLiteral("the overwrite question offers Yes to All"));
        const QString label = frmPackager::instance()->lblFile->text();
        script.check(inWindowsForm(label) && label.endsWith(kLongName),
                     QStringLiteral("the file being written under the bar in Windows form: ") + label);
    });
    escapeFrom(script, QStringLiteral("Long Names"));
    script.step(QStringLiteral("close the Packager"), [] { return QApplication::activeModalWidget() == nullptr; },
                [] { Script::click(frmPackager::instance()->lblExit); });

    withTheAssistant(script);

    script.step(QStringLiteral("Exit"), menuIdle, [&script, withWindowManager] {
        script.shot(withWindowManager ? QStringLiteral("end-wm") : QStringLiteral("end-bare"));
        Script::click(frmMainMenu::instance()->lblExit);
    });
    // The assistant says good-bye beside the hidden frame, walks off, and
    // the program ends.
    script.step(QStringLiteral("good-bye"), [] { return !frame()->isVisible() && bubbleSays(QStringLiteral("Good-Bye")); },
                [&script] { script.shot(QStringLiteral("good-bye")); });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: vantrel_smoke <program folder> <work folder> [<screenshot folder>]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    const QString built = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);
    if (!makeFixture(built, work)) {
        std::fprintf(stderr, "could not make the fixture in %s\n", argv[2]);
        return 2;
    }
    const bool withWindowManager = qEnvironmentVariableIsSet("VANTREL_SMOKE_WM");

    Script script(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    writeScript(script, withWindowManager);
    script.start();
    const int result = RunProgram();

    script.check(script.finished(), QStringLiteral("the program ended by its Exit after the whole walk"));
    script.check(result == 0, QStringLiteral("exit code %1").arg(result));
    for (const QString& failure : script.failures())
        std::fprintf(stderr, "failed: %s\n", qPrintable(failure));
    return script.failures().isEmpty() ? 0 : 1;
}
