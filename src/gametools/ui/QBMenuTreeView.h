#pragma once
// The panel that draws the Quick Battle menu tree (fraQBMenu): one bar per
// row of the tree model, with its caption, at the model's positions. Clicks
// on a bar or its caption go to the page; the pointer over a bar lights its
// caption white (with a beep) when nothing was lit, and the panel's
// background between the bars puts every caption back to black.
//
// Rows are painted, not made of one control each, so a menu of a thousand
// ships opens as fast as one of ten.
//
// The keyboard: Tab reaches the tree; Up, Down, Home and End move its row
// cursor (shown with the skin's focus ring, the panel scrolled to keep it in
// view) and choose a ship they reach as a click does, and Enter or Space
// click the row under it (a menu opens or closes).

#include "gametools/QBMenuTree.h"

#include <QPixmap>
#include <QSet>
#include <QWidget>

#include <functional>

class QBMenuTreeView : public QWidget {
    Q_OBJECT
public:
    // HoverShown: the screen's flag that a highlight is shown, shared with its
    // other hover effects.
    QBMenuTreeView(const gametools::QBMenuTree& tree, bool* hoverShown, QWidget* parent = nullptr);

    // Takes the model's rows, height and scroll position after it changed.
    void refresh();
    // Only moves the panel to the model's scroll position.
    void followScroll();

    // The row drawn at a point of the panel, or -1 for the background.
    int rowAt(const QPoint& point) const;
    const QList<gametools::QBMenuTree::Row>& rows() const { return m_rows; }
    // The rows whose captions are lit (indexes into rows()).
    const QSet<int>& litRows() const { return m_lit; }
    // The row under the keyboard's cursor; -1 before the tree had the focus.
    int cursorRow() const { return m_cursor; }
    // How the panel scrolls one step (up or not); false at the bound.
    void setScroller(std::function<bool(bool up)> scroll) { m_scroll = std::move(scroll); }

signals:
    void menuClicked(int menu);
    void shipClicked(int menu, const QString& ship);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect barRect(const gametools::QBMenuTree::Row& row) const;
    void clickRow(int row);
    // The next row (not the spare one) from Row in Step's direction; Row
    // itself when there is none.
    int rowFrom(int row, int step) const;
    void moveCursor(int row);
    // The keys' move: the cursor to Row, choosing a ship it reaches.
    void cursorTo(int row);
    void scrollToCursor();

    const gametools::QBMenuTree& m_tree;
    bool* m_hoverShown;
    QList<gametools::QBMenuTree::Row> m_rows;
    QSet<int> m_lit;
    int m_pressed = -1;
    int m_cursor = -1;
    std::function<bool(bool up)> m_scroll;
    QPixmap m_menu, m_menuOpen, m_ship, m_shipSelected;
};
