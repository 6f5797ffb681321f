#include "shell/ui/frmMain.h"

#include "shell/HelpLinks.h"
#include "core/LIB_Vantrel.h"
#include "widgets/SkinChrome.h"
#include "widgets/FileControls.h"
#include "shell/ui/SkinLoaders.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmHelp.h"
#include "shell/ui/frmMainMenu.h"
#include "shell/ui/frmOptions.h"
#include "core/Pac_Helper.h"
#include "assistant/ui/frmPac_Helper.h"
#include "gametools/ui/frmGameTools.h"
#include "packager/ui/frmPackager.h"
#include "tgltools/ui/frmTGLTools.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace {
frmMain* g_frame = nullptr;

// The client area at design: 9630 by 7500 twips.
constexpr int kClientWidthTwips = 9630;
constexpr int kClientHeightTwips = 7500;

// The frame's inside: black, with the screens' area of the design size in
// its middle, so that a larger frame keeps the screens placed as drawn, in
// the centre instead of the corner.
class FrameInside : public QWidget {
public:
    FrameInside(QWidget* parent, const QSize& stageSize) : QWidget(parent), m_stage(new QWidget(this))
    {
        for (QWidget* widget : {static_cast<QWidget*>(this), m_stage}) {
            widget->setAutoFillBackground(true);
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, Qt::black);
            widget->setPalette(palette);
        }
        m_stage->resize(stageSize);
        // Never smaller than the screens need: their commands stay in reach.
        setMinimumSize(stageSize);
    }
    QWidget* stage() const { return m_stage; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_stage->move((width() - m_stage->width()) / 2, (height() - m_stage->height()) / 2);
    }

private:
    QWidget* m_stage;
};

QString oneLine(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}
}  // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    g_frame = this;
    SetStartupWindows(this);
    frame::install(this);

    auto* inside = new FrameInside(
        this, QSize(platform::twipsToPixels(kClientWidthTwips), platform::twipsToPixels(kClientHeightTwips)));
    setCentralWidget(inside);
    m_client = inside->stage();

    const QFont font = skin::captionFont(8.25);
    statusBar()->setFont(font);
    statusBar()->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setFont(font);
        m_panels[i]->setTextFormat(Qt::PlainText);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels[i]->setContentsMargins(4, 0, 4, 0);
        if (i == 0) {
            // A long status text is cut, never widening the frame.
            m_panels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            statusBar()->addWidget(m_panels[i], 1);
        }
        else
            statusBar()->addPermanentWidget(m_panels[i]);
    }

    // The time and date panels are kept current by the bar itself.
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &frmMain::updateClock);
    updateClock();
    m_clock->start();

    m_timerBuffer = new QTimer(this);
    m_timerBuffer->setInterval(2000);
    connect(m_timerBuffer, &QTimer::timeout, this, [] { Timer_Buffer_Timer(); });

    m_msgTimer = new QTimer(this);
    m_msgTimer->setInterval(2000);
    connect(m_msgTimer, &QTimer::timeout, this, &frmMain::Msg_Timer_Timer);

    // The help key works in every window of the program: the assistant's
    // and the modal boxes too, where a shortcut of the frame would not.
    qApp->installEventFilter(this);

    resize(platform::twipsToPixels(kClientWidthTwips),
           platform::twipsToPixels(kClientHeightTwips) + statusBar()->sizeHint().height());
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
    if (GetStartupWindows() == this)
        SetStartupWindows(nullptr);
    if (frame::host() == this)
        frame::install(nullptr);
    if (g_frame == this)
        g_frame = nullptr;
}

frmMain* frmMain::instance() { return g_frame; }

void frmMain::closeEvent(QCloseEvent* event)
{
    if (frmPackager* packager = frmPackager::instance())
        packager->unload();
    if (frmGameTools* gameTools = frmGameTools::instance())
        gameTools->unload();
    if (frmOptions* options = frmOptions::instance())
        options->unload();
    if (frmTGLTools* tools = frmTGLTools::instance())
        tools->unload();
    if (frmMainMenu* menu = frmMainMenu::instance())
        menu->unload();
    if (frmPac_Helper* assistant = frmPac_Helper::instance())
        assistant->unload(true);
    QMainWindow::closeEvent(event);
}
void frmMain::setStatusText(const QString& text) { m_panels[0]->setText(text); }
QString frmMain::statusText() const { return m_panels[0]->text(); }
QWidget* frmMain::clientArea() const { return m_client; }

void frmMain::MDIForm_Load()
{
    // Both timers run from the load on, also while the start-up's question waits.
    m_timerBuffer->start();
    m_msgTimer->start();

    centre();
    m_centreWhenFramed = true;

    // The menu is skinned as it appears and again after the start-up: its
    // bitmaps are read once for both.
    const skin::PictureScope pictures;
    m_loading = true;
    InitProgram();
    m_loading = false;
    if (m_ended)
        return;
    try {
        LoadMainMenuSkin();
    } catch (...) {
    }
    setWindowTitle(QStringLiteral("Bridge Commander - Vantrel (") + LIB().AppVersion + QStringLiteral(")"));
}

void frmMain::centre()
{
    if (QScreen* s = screen()) {
        const QRect available = s->availableGeometry();
        const QSize outer = frameGeometry().size();
        move(available.x() + available.width() / 2 - outer.width() / 2,
             available.y() + available.height() / 2 - outer.height() / 2);
    }
}

void frmMain::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The window manager's border and title are known only once the frame
    // is on screen: it is centred again, once, by its outer size.
    if (m_centreWhenFramed && frameGeometry().size() != geometry().size()) {
        m_centreWhenFramed = false;
        centre();
        // The assistant's window goes beside it again.
        if (frmPac_Helper* assistant = frmPac_Helper::instance())
            assistant->placeBesideFrame();
    }
}

void frmMain::Msg_Timer_Timer()
{
    m_msgTimer->stop();
    if (PAC().PacHelperOn)
        Pac_Say(QStringLiteral("Click on the Make New Ship Plugin Button to Begin!!!"), QStringLiteral("Information"));
}

void frmMain::endProgram()
{
    m_ended = true;
    m_timerBuffer->stop();
    m_msgTimer->stop();
    hide();
    // During the load the event loop has not started yet: the caller sees
    // programEnded() and does not start it. Asking an idle loop to exit would
    // instead end every local event loop started later.
    if (!m_loading)
        QCoreApplication::exit(0);
}

bool frmMain::loadAssistantWindow()
{
    // While the assistant is off its window is not built: the assistant
    // builds it when it first shows it.
    if (!PAC().PacHelperOn)
        return true;
    return frmPac_Helper::load() != nullptr;
}

void frmMain::showMainMenu()
{
    // A child window shows its frame, as the main menu is the first to appear.
    if (!isVisible())
        show();
    frmMainMenu::load();
    // Skinned now as well as after the start-up, so that the menu is whole
    // behind the Foundation question and the messages the start-up may show.
    LoadMainMenuSkin();
}

void frmMain::openOptionsFromStartup()
{
    if (frmMainMenu* menu = frmMainMenu::instance()) {
        menu->setEnabled(false);
        menu->lblTitle->setText(QStringLiteral("Options"));
    }
    // Sent here to choose the game folder: the keyboard starts on its list.
    frmOptions::open()->lstDir->setFocus(Qt::OtherFocusReason);
}

void frmMain::setHelpFile(const QString& path) { m_helpFile = path; }

void frmMain::setSectionTitle(const QString& title)
{
    if (frmMainMenu* menu = frmMainMenu::instance())
        menu->lblTitle->setText(title);
}

void frmMain::sectionClosed(MenuSection section) { CloseSection(section); }

void frmMain::runStartup() { InitProgram(); }

void frmMain::updateClock()
{
    const QLocale locale = QLocale::system();
    m_panels[1]->setText(oneLine(locale.toString(QTime::currentTime(), QLocale::ShortFormat)));
    m_panels[2]->setText(oneLine(locale.toString(QDate::currentDate(), QLocale::ShortFormat)));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                openHelp();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QString frmMain::helpPageInUse()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (qobject_cast<frmAbout*>(modal))
        return QStringLiteral("about.html");
    if (qobject_cast<frmHelp*>(modal))
        return QStringLiteral("helpbox.html");
    if (!modal && qobject_cast<frmPac_Helper*>(QApplication::activeWindow()))
        return QStringLiteral("assistant.html");
    if (frmOptions::instance())
        return QStringLiteral("options.html");
    if (frmPackager::instance())
        return QStringLiteral("packager.html");
    if (frmGameTools* tools = frmGameTools::instance()) {
        switch (tools->currentTab()) {
        case frmGameTools::ShipPluginTab:
            return QStringLiteral("gametools-shipplugin.html");
        case frmGameTools::SoundPluginTab:
            return QStringLiteral("gametools-soundplugin.html");
        case frmGameTools::MenusTab:
            return QStringLiteral("gametools-menus.html");
        case frmGameTools::CheckerTab:
            return QStringLiteral("gametools-checker.html");
        }
    }
    if (frmTGLTools* tools = frmTGLTools::instance())
        return tools->selectedTab() == 3 ? QStringLiteral("tgltools-game.html") : QStringLiteral("tgltools.html");
    return QStringLiteral("mainmenu.html");
}

void frmMain::openHelp() { OpenHelpPage(helpPageInUse(), m_helpFile); }
