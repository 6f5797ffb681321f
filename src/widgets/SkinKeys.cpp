#include "widgets/SkinKeys.h"

#include "widgets/SkinChrome.h"
#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace {

// The object name by which the access keys' shortcuts are found.
const char* const kAccessKeyName = "vantrelAccessKey";

// Draws a plain label with its access key underlined.
class AccessLabelPainter : public QObject {
public:
    AccessLabelPainter(QLabel* label, QChar key) : QObject(label), m_label(label), m_key(key) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_label || event->type() != QEvent::Paint)
            return false;
        QPainter painter(m_label);
        skin::drawLabelText(painter, m_label, m_key);
        return true;
    }

private:
    QLabel* m_label;
    QChar m_key;
};

void chooseByKeysIn(QWidget* screen);

// The keys of a section: the focus as it is shown, and Escape. Escape is
// taken as a key press that reaches the screen, as a dialog takes it, not as
// a shortcut: an open drop-down list gets it first, and Escape there closes
// only the list.
class SectionKeys : public QObject {
public:
    SectionKeys(QWidget* screen, QWidget* first, skin::Leaving leaving)
        : QObject(screen), m_screen(screen), m_first(first), m_leaving(std::move(leaving))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_screen && event->type() == QEvent::Show) {
            chooseByKeysIn(m_screen);
            // Each time the screen is shown the keyboard starts on it.
            if (m_first)
                m_first->setFocus(Qt::OtherFocusReason);
            // Escape also counts when nothing has the focus (the window has the key).
            if (QWidget* window = m_screen->window(); window != m_screen && window != m_window) {
                window->installEventFilter(this);
                m_window = window;
            }
        }
        if (event->type() != QEvent::KeyPress || !m_screen->isVisible())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        // The screen itself, or its window when nothing in the screen has the focus.
        if (watched != m_screen && QApplication::focusWidget() && m_screen->isAncestorOf(QApplication::focusWidget()))
            return false;
        key->accept();
        if (!key->isAutoRepeat())
            leave();
        return true;
    }

private:
    void leave()
    {
        const QString unsaved = m_leaving.unsaved ? m_leaving.unsaved() : QString();
        if (!unsaved.isEmpty() && !skin::confirmLeaving(unsaved, m_leaving.screenName))
            return;
        m_leaving.exit();
    }

    QWidget* m_screen;
    QPointer<QWidget> m_first;
    QPointer<QWidget> m_window;
    skin::Leaving m_leaving;
};

// A list used with the keys as with the mouse: the row the keys move to (an
// arrow, Home, End, a page key, a typed letter) is chosen as a click on it
// chooses it, and the list reports the click; Space chooses the row the
// cursor stands on, also the only row of a list, which no arrow moves to.
// In a list of several choices Ctrl moves without choosing and Ctrl+Space
// adds or takes out a row, as in every list of the platform; in a list of
// one choice Ctrl changes nothing.
class KeyChoice : public QObject {
public:
    explicit KeyChoice(QAbstractItemView* list) : QObject(list), m_list(list) { list->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QItemSelectionModel* selection = m_list->selectionModel();
        const bool several = m_list->selectionMode() == QAbstractItemView::ExtendedSelection
                             || m_list->selectionMode() == QAbstractItemView::MultiSelection;
        if (!selection || (several && (key->modifiers() & Qt::ControlModifier)) || !choosingKey(key->key()))
            return false;
        const QPersistentModelIndex before = m_list->currentIndex();
        const bool chosenBefore = before.isValid() && selection->isSelected(before);
        // The list takes the key first; what it chose is then made whole.
        static_cast<QObject*>(m_list)->event(event);
        const QModelIndex current = m_list->currentIndex();
        if (!current.isValid() || m_list->selectionMode() == QAbstractItemView::NoSelection)
            return true;
        if (!selection->isSelected(current)) {
            const auto rows = QItemSelectionModel::Rows;
            selection->select(current, (m_list->selectionMode() == QAbstractItemView::MultiSelection
                                            ? QItemSelectionModel::Select
                                            : QItemSelectionModel::ClearAndSelect) | rows);
        }
        const bool space = key->key() == Qt::Key_Space || key->key() == Qt::Key_Select;
        if (current != QModelIndex(before) || !chosenBefore || (space && !key->isAutoRepeat()))
            emit m_list->clicked(current);
        return true;
    }

private:
    static bool choosingKey(int key)
    {
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return false;
        default:
            return key < Qt::Key_Escape || (key >= Qt::Key_Home && key <= Qt::Key_PageDown) || key == Qt::Key_Select;
        }
    }

    QAbstractItemView* m_list;
};

// Every list of a screen is used with the keys as with the mouse; lists made
// later are taken in when the screen is shown again. The lists of a drop-down
// box lie in a window of their own and are left to it.
void chooseByKeysIn(QWidget* screen)
{
    static const char* const kTaken = "vantrelKeyChoice";
    for (QAbstractItemView* list : screen->findChildren<QAbstractItemView*>()) {
        if (list->window() != screen->window() || list->property(kTaken).toBool())
            continue;
        list->setProperty(kTaken, true);
        new KeyChoice(list);
    }
}

// The keyboard around a panel lying over other controls.
class PanelOver : public QObject {
public:
    PanelOver(QWidget* panel, std::vector<QPointer<QWidget>> covered, QWidget* first, QWidget* back)
        : QObject(panel), m_panel(panel), m_covered(std::move(covered)), m_first(first), m_back(back)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_panel)
            return false;
        if (event->type() == QEvent::Show) {
            for (const QPointer<QWidget>& widget : m_covered)
                if (widget)
                    widget->setEnabled(false);
            if (m_first)
                m_first->setFocus(Qt::OtherFocusReason);
        } else if (event->type() == QEvent::Hide) {
            for (const QPointer<QWidget>& widget : m_covered)
                if (widget)
                    widget->setEnabled(true);
            // Still inside while it hides: the focus goes where the panel came from.
            QWidget* focus = QApplication::focusWidget();
            if (m_back && focus && m_panel->isAncestorOf(focus))
                m_back->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }

private:
    QWidget* m_panel;
    std::vector<QPointer<QWidget>> m_covered;
    QPointer<QWidget> m_first;
    QPointer<QWidget> m_back;
};

}  // namespace

namespace skin {

void drawLabelText(QPainter& painter, const QLabel* label, QChar key)
{
    QString shown = label->text();
    int flags = int(QStyle::visualAlignment(label->layoutDirection(), label->alignment()));
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    if (!key.isNull()) {
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const qsizetype at = shown.indexOf(key, 0, Qt::CaseInsensitive);
        if (at >= 0)
            shown.insert(at, QLatin1Char('&'));
        flags |= Qt::TextShowMnemonic;
    }
    label->style()->drawItemText(&painter, label->contentsRect(), flags, label->palette(), label->isEnabled(), shown,
                                 label->foregroundRole());
}

void paintFocusRing(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF outer = QRectF(rect).adjusted(1, 1, -1, -1);
    const qreal radius = std::min(outer.width(), outer.height()) / 2;
    painter.setPen(QPen(White, 2));
    painter.drawRoundedRect(outer, radius, radius);
    const QRectF inner = outer.adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(Black, 1));
    painter.drawRoundedRect(inner, std::max<qreal>(0, radius - 1.5), std::max<qreal>(0, radius - 1.5));
    painter.restore();
}

void addAccessKey(QWidget* owner, QChar key, std::function<void()> activate)
{
    const QChar letter = key.toUpper();
    auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(letter.unicode()))), owner);
    shortcut->setObjectName(QLatin1String(kAccessKeyName));
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, owner, std::move(activate));
}

bool runAccessKey(QWidget* window, QChar key)
{
    if (!window)
        return false;
    const QChar letter = key.toUpper();
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(letter.unicode())));
    const QList<QShortcut*> shortcuts = window->findChildren<QShortcut*>(QLatin1String(kAccessKeyName));
    for (QShortcut* shortcut : shortcuts) {
        auto* owner = qobject_cast<QWidget*>(shortcut->parent());
        if (shortcut->key() != wanted || !shortcut->isEnabled() || !owner || owner->window() != window
            || !owner->isVisible() || !owner->isEnabled())
            continue;
        emit shortcut->activated();
        return true;
    }
    return false;
}

void labelAccessKey(QLabel* label, QChar key, QWidget* target)
{
    label->installEventFilter(new AccessLabelPainter(label, key.toUpper()));
    label->update();
    addAccessKey(target, key, [target] {
        target->setFocus(Qt::ShortcutFocusReason);
        if (auto* button = qobject_cast<QAbstractButton*>(target))
            button->click();
    });
}

void tabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* before = nullptr;
    for (QWidget* widget : widgets) {
        if (!widget)
            continue;
        if (before)
            QWidget::setTabOrder(before, widget);
        before = widget;
    }
}

void sectionKeys(QWidget* screen, QWidget* first, Leaving leaving)
{
    screen->installEventFilter(new SectionKeys(screen, first, std::move(leaving)));
}

void panelOver(QWidget* panel, std::initializer_list<QWidget*> covered, QWidget* first, QWidget* back)
{
    panel->installEventFilter(new PanelOver(panel, std::vector<QPointer<QWidget>>(covered.begin(), covered.end()),
                                            first, back));
}

bool confirmLeaving(const QString& unsaved, const QString& screenName)
{
    PlaySfx(QStringLiteral("Question.wav"), 0x20011);
    return Pac_Question(unsaved + QStringLiteral("!!!  Leave ") + screenName + QStringLiteral(" anyway???"),
                        QStringLiteral("Question"))
           == QLatin1String("Yes");
}

}  // namespace skin
