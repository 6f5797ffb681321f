/*
 * Paints the rows of a QBMenuTree as bitmap bars with captions, and turns mouse clicks and keys
 * into shipClicked and menuClicked. The view works on the rows copied by refresh(), so it must be
 * refreshed after the tree changes. A flag shared through a pointer tells whether a bar is being
 * hovered, and that flag decides when the hover beep plays. The keyboard cursor is a row index
 * that always skips Spare rows, and moving it scrolls the page through the m_scroll callback.
 */
#include "gametools/ui/QBMenuTreeView.h"

#include "core/LIB_Vantrel.h"
#include "widgets/SkinChrome.h"
#include "platform/Twips.h"
#include "platform/WinPath.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using gametools::QBMenuTree;
using platform::twipsToPixels;

namespace {

// A missing picture gives a null pixmap, and its bar is then filled orange when painted.
QPixmap picture(const char* name)
{
    return QPixmap(platform::nativePath(skin::gfxPath(QString::fromLatin1(name))));
}

constexpr int kPanelWidth = 2535;

}  // namespace

QBMenuTreeView::QBMenuTreeView(const QBMenuTree& tree, bool* hoverShown, QWidget* parent)
    : QWidget(parent), m_tree(tree), m_hoverShown(hoverShown), m_menu(picture("QBMenu.bmp")),
      m_menuOpen(picture("QBMenu_Open.bmp")), m_ship(picture("QBShip.bmp")), m_shipSelected(picture("QBShip_Selected.bmp"))
{
    setObjectName(QStringLiteral("fraQBMenu"));
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Quick Battle menus"));
    skin::setBlackBackground(this);
    refresh();
}

void QBMenuTreeView::refresh()
{
    m_rows = m_tree.rows();
    // Lit and pressed indexes may now name other rows, so they are dropped.
    m_lit.clear();
    m_pressed = -1;
    // The cursor stays on its row, or on the nearest row left.
    if (m_cursor >= 0) {
        // For example, a cursor at 12 with 8 rows goes to 7, and if row 7 is Spare it goes to the
        // nearest usable row above, or to −1 if there is none.
        m_cursor = std::min(m_cursor, int(m_rows.size()) - 1);
        if (m_cursor >= 0 && m_rows[m_cursor].kind == QBMenuTree::Row::Kind::Spare)
            m_cursor = rowFrom(m_cursor, -1);
    }
    skin::placeTwips(this, QBMenuTree::kPanelLeft, m_tree.panelTop(), kPanelWidth, m_tree.panelHeight());
    update();
}

void QBMenuTreeView::followScroll()
{
    // Only the height changes, to the tree's panel top; the rows are not read again.
    move(pos().x(), platform::twipsToPixels(m_tree.panelTop()));
}

QRect QBMenuTreeView::barRect(const QBMenuTree::Row& row) const
{
    return QRect(twipsToPixels(row.barLeft()), twipsToPixels(row.barTop), twipsToPixels(row.barWidth()),
                 twipsToPixels(QBMenuTree::kBarHeight));
}

int QBMenuTreeView::rowAt(const QPoint& point) const
{
    // Rows are in top order and 360 twips apart: the row is found by division.
    const int row = point.y() * platform::TwipsPerPixel / QBMenuTree::kRowHeight;
    // The bars of the rows just above and below are tried too, and the first whose bar holds the
    // point wins.
    for (int i : {row, row - 1, row + 1}) {
        if (i < 0 || i >= m_rows.size() || m_rows[i].kind == QBMenuTree::Row::Kind::Spare)
            continue;
        if (barRect(m_rows[i]).contains(point))
            return i;
    }
    return -1;
}

void QBMenuTreeView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect clip = event->rect();
    // Only the rows the clip rect touches are painted, one more on each side, and the range is
    // kept inside the rows.
    const int first = std::max(0, clip.top() * platform::TwipsPerPixel / QBMenuTree::kRowHeight - 1);
    const int last = std::min(int(m_rows.size()) - 1, clip.bottom() * platform::TwipsPerPixel / QBMenuTree::kRowHeight + 1);
    const QFont menuFont = skin::titleFont(9);
    const QFont shipFont = skin::titleFont(8.25);
    for (int i = first; i <= last; ++i) {
        const QBMenuTree::Row& row = m_rows[i];
        if (row.kind == QBMenuTree::Row::Kind::Spare)
            continue;
        const bool ship = row.kind == QBMenuTree::Row::Kind::Ship;
        const QPixmap& bar = ship ? (row.selected ? m_shipSelected : m_ship) : (row.open ? m_menuOpen : m_menu);
        const QRect rect = barRect(row);
        if (!bar.isNull())
            painter.drawPixmap(rect, bar);
        else
            painter.fillRect(rect, skin::Orange);
        // A ship's caption has a fixed width, while a menu's caption runs to the bar's right edge.
        const QRect caption(twipsToPixels(row.captionLeft()), twipsToPixels(row.captionTop()),
                            ship ? twipsToPixels(QBMenuTree::kShipCaptionWidth)
                                 : rect.right() - twipsToPixels(row.captionLeft()),
                            twipsToPixels(row.captionHeight()));
        painter.setFont(ship ? shipFont : menuFont);
        painter.setPen(m_lit.contains(i) ? skin::White : skin::Black);
        // A caption too long for its box ends in an ellipsis instead of spilling over the bar.
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(row.caption, Qt::ElideRight, caption.width()));
        // The focus ring shows only while focused, and focusOutEvent repaints so that it goes.
        if (i == m_cursor && hasFocus())
            skin::paintFocusRing(painter, rect);
    }
}

void QBMenuTreeView::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (row < 0) {
        // The beep and the lighting happen only when the pointer comes onto a bar from no bar;
        // leaving every bar unlights them and clears the shared flag.
        if (*m_hoverShown && !m_lit.isEmpty()) {
            m_lit.clear();
            update();
        }
        *m_hoverShown = false;
        return;
    }
    if (!*m_hoverShown) {
        PlaySfx(QStringLiteral("OverBeep.wav"), SND_FILENAME | SND_ASYNC | SND_NOSTOP);
        m_lit.insert(row);
        update(barRect(m_rows[row]));
    }
    *m_hoverShown = true;
}

void QBMenuTreeView::mousePressEvent(QMouseEvent* event)
{
    // Only a left press records a row; any other button clears the press.
    m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
}

void QBMenuTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    const int row = m_pressed;
    m_pressed = -1;
    // A click needs the release on the same row as the press, so dragging off a bar cancels it.
    if (row < 0 || event->button() != Qt::LeftButton || rowAt(event->position().toPoint()) != row)
        return;
    clickRow(row);
}

void QBMenuTreeView::clickRow(int row)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].kind == QBMenuTree::Row::Kind::Spare)
        return;
    // Copied so that its fields stay valid if a slot refreshes the view and replaces m_rows.
    const QBMenuTree::Row clicked = m_rows[row];
    if (clicked.kind == QBMenuTree::Row::Kind::Ship)
        emit shipClicked(clicked.menu, clicked.caption);
    else
        emit menuClicked(clicked.menu);
}

int QBMenuTreeView::rowFrom(int row, int step) const
{
    // Walks in the step's direction past Spare rows; if none is found, the row itself is kept when
    // it is usable, else the result is −1. Home passes −1 and End passes the row count, so these
    // reach the first and last usable rows.
    for (int i = row + step; i >= 0 && i < m_rows.size(); i += step)
        if (m_rows[i].kind != QBMenuTree::Row::Kind::Spare)
            return i;
    return row >= 0 && row < m_rows.size() && m_rows[row].kind != QBMenuTree::Row::Kind::Spare ? row : -1;
}

void QBMenuTreeView::moveCursor(int row)
{
    // −1 (no row found) leaves the cursor where it is.
    if (row < 0)
        return;
    m_cursor = row;
    scrollToCursor();
    update();
}

void QBMenuTreeView::cursorTo(int row)
{
    const int before = m_cursor;
    moveCursor(row);
    // A ship the keys reach is chosen, as its click chooses it; a menu opens
    // or closes only on Enter or Space, so that the keys can pass over it.
    if (m_cursor != before && m_cursor >= 0 && m_rows[m_cursor].kind == QBMenuTree::Row::Kind::Ship)
        clickRow(m_cursor);
}

void QBMenuTreeView::scrollToCursor()
{
    // Without a parent page, a scroll callback or a cursor, nothing scrolls.
    const QWidget* page = parentWidget();
    if (!page || !m_scroll || m_cursor < 0)
        return;
    // Step by step, as the arrows scroll, until the row stands inside the page.
    for (int guard = 0; guard < 10000; ++guard) {
        // The bar is taken in the page's coordinates, and each step scrolls once; it stops when
        // the callback refuses or after 10000 steps.
        const QRect bar = barRect(m_rows[m_cursor]).translated(pos());
        if (bar.top() < 0) {
            if (!m_scroll(true))
                break;
        } else if (bar.bottom() >= page->height()) {
            if (!m_scroll(false))
                break;
        } else {
            break;
        }
    }
}

void QBMenuTreeView::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier is ignored so that keypad arrows work; keys with any other modifier go
    // to QWidget.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        cursorTo(rowFrom(m_cursor, -1));
        break;
    case Qt::Key_Down:
        cursorTo(rowFrom(m_cursor, 1));
        break;
    case Qt::Key_Home:
        cursorTo(rowFrom(-1, 1));
        break;
    case Qt::Key_End:
        cursorTo(rowFrom(int(m_rows.size()), -1));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Auto-repeat is ignored, so holding Enter does not open and close a menu again and again.
        if (!event->isAutoRepeat())
            clickRow(m_cursor);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void QBMenuTreeView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The first time, the cursor starts on the chosen ship, else the first menu.
    if (m_cursor < 0) {
        // The first usable row, unless a selected ship exists; the last selected ship found wins.
        m_cursor = rowFrom(-1, 1);
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].kind == QBMenuTree::Row::Kind::Ship && m_rows[i].selected)
                m_cursor = i;
    }
    scrollToCursor();
    update();
}

void QBMenuTreeView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
