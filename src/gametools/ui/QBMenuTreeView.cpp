#include "gametools/ui/QBMenuTreeView.h"

#include "app/LIB_Vantrel.h"
#include "app/ui/SkinChrome.h"
#include "platform/Twips.h"
#include "platform/WinPath.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using gametools::QBMenuTree;
using platform::twipsToPixels;

namespace {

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
    skin::setBlackBackground(this);
    refresh();
}

void QBMenuTreeView::refresh()
{
    m_rows = m_tree.rows();
    m_lit.clear();
    m_pressed = -1;
    skin::placeTwips(this, QBMenuTree::kPanelLeft, m_tree.panelTop(), kPanelWidth, m_tree.panelHeight());
    update();
}

void QBMenuTreeView::followScroll()
{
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
        const QRect caption(twipsToPixels(row.captionLeft()), twipsToPixels(row.captionTop()),
                            ship ? twipsToPixels(QBMenuTree::kShipCaptionWidth)
                                 : rect.right() - twipsToPixels(row.captionLeft()),
                            twipsToPixels(row.captionHeight()));
        painter.setFont(ship ? shipFont : menuFont);
        painter.setPen(m_lit.contains(i) ? skin::White : skin::Black);
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(row.caption, Qt::ElideRight, caption.width()));
    }
}

void QBMenuTreeView::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (row < 0) {
        if (*m_hoverShown && !m_lit.isEmpty()) {
            m_lit.clear();
            update();
        }
        *m_hoverShown = false;
        return;
    }
    if (!*m_hoverShown) {
        skin::playSfx(QStringLiteral("OverBeep.wav"), SND_FILENAME | SND_ASYNC | SND_NOSTOP);
        m_lit.insert(row);
        update(barRect(m_rows[row]));
    }
    *m_hoverShown = true;
}

void QBMenuTreeView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
}

void QBMenuTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    const int row = m_pressed;
    m_pressed = -1;
    if (row < 0 || event->button() != Qt::LeftButton || rowAt(event->position().toPoint()) != row)
        return;
    const QBMenuTree::Row clicked = m_rows[row];
    if (clicked.kind == QBMenuTree::Row::Kind::Ship)
        emit shipClicked(clicked.menu, clicked.caption);
    else
        emit menuClicked(clicked.menu);
}
