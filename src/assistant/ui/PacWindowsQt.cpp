#include "assistant/ui/PacWindowsQt.h"

#include "core/AppHooks.h"
#include "assistant/ui/frmPac_Helper.h"
#include "widgets/Frame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QTimer>

namespace {
// The assistant window's design width in twips; its talk spot is 1299.
constexpr double kAssistantWindowWidth = 3600;
}  // namespace

PacWindowsQt::PacWindowsQt() = default;

PacWindowsQt::~PacWindowsQt()
{
    if (Pac_Windows() == this)
        Pac_SetWindows(nullptr);
    delete m_box.data();
}

void PacWindowsQt::messageBox(const QString& text, const QString& kind)
{
    MessageBoxes::Icon icon;
    if (kind == QLatin1String("Information"))
        icon = MessageBoxes::Icon::Information;
    else if (kind == QLatin1String("Question"))
        icon = MessageBoxes::Icon::Question;
    else if (kind == QLatin1String("Warning"))
        icon = MessageBoxes::Icon::Exclamation;
    else if (kind == QLatin1String("Critical"))
        icon = MessageBoxes::Icon::Critical;
    else
        return;
    if (MessageBoxes* boxes = AppHooks::messageBoxes())
        boxes->show(text, QStringLiteral("Vantrel"), icon);
}

frmPac_InputBox* PacWindowsQt::loadBox()
{
    if (!m_box)
        m_box = new frmPac_InputBox(frame::window(), m_assistant);
    return m_box;
}

void PacWindowsQt::questionBox(const QString& text, Layout layout, PacFirst first)
{
    // A box already on screen belongs to an outer question; this one gets its own.
    frmPac_InputBox* outer = nullptr;
    if (m_box && m_box->isVisible()) {
        outer = m_box;
        m_box = nullptr;
    }
    // The keyboard goes back to the window the user was working in (the
    // frame, or an outer box), not to the assistant's window beside it.
    const frame::KeyboardBack back(m_assistant);
    QPointer<frmPac_InputBox> box = loadBox();
    if (layout != Layout::TextEntry)
        box->applyYesNoLayout(layout == Layout::YesNoAll, first);
    box->setQuestion(text);
    box->exec();
    // Loaded afresh for every question.
    delete box.data();
    m_box = outer;
}

void PacWindowsQt::enableQuestionButtons() { loadBox()->enableButtons(); }

void PacWindowsQt::setPumpEnabled(bool enabled)
{
    QTimer* pump = frame::bufferTimer();
    if (!pump)
        return;
    if (enabled)
        pump->start();
    else
        pump->stop();
}

namespace {
frmPac_Helper* helperWindow(QWidget* window) { return qobject_cast<frmPac_Helper*>(window); }
}  // namespace

// Referring to the window loads it when it is not loaded.
void PacWindowsQt::showAssistantWindow()
{
    if (!m_assistant)
        frmPac_Helper::load();
    if (!m_assistant || m_assistant->isVisible())
        return;
    // Beside the frame as it stands now: the user may have moved it since
    // the window loaded.
    if (frmPac_Helper* helper = helperWindow(m_assistant))
        helper->placeBesideFrame();
    // The window the user works in keeps the keyboard: the assistant's asks
    // not to be made active, and where the platform makes it so all the
    // same, the keyboard is handed back below.
    const QPointer<QWidget> working = QApplication::activeWindow();
    m_assistant->show();
    // The question box is placed against the window's outer frame, which is
    // known only once the window manager has put the window on the screen;
    // a question often follows at once. Wait for that, a second at most.
    QWindow* window = m_assistant->windowHandle();
    QElapsedTimer waited;
    waited.start();
    while (window && !window->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    if (working && working != m_assistant && working->isVisible() && QApplication::activeWindow() == m_assistant)
        working->activateWindow();
}

double PacWindowsQt::assistantWindowWidth() const
{
    frmPac_Helper* helper = helperWindow(m_assistant);
    return helper ? helper->widthTwips() : kAssistantWindowWidth;
}

QString PacWindowsQt::bubbleText() const
{
    frmPac_Helper* helper = helperWindow(m_assistant);
    return helper ? helper->bubbleText() : QString();
}

void PacWindowsQt::hideBubble()
{
    if (frmPac_Helper* helper = helperWindow(m_assistant))
        helper->hideBubble();
}

void PacWindowsQt::endProgram()
{
    if (!frame::endProgram())
        QCoreApplication::exit(0);
}

void PacWindowsQt::setAssistantWindow(QWidget* window) { m_assistant = window; }

void InstallPacWindows()
{
    // Never destroyed: it must outlive every window, and the application too.
    static PacWindowsQt* windows = new PacWindowsQt;
    Pac_SetWindows(windows);
}
