#pragma once
// The panel that draws the Quick Battle menu tree (fraQBMenu): one bar per
// row of the tree model, with its caption, at the model's positions. Clicks
// on a bar or its caption go to the page; the pointer over a bar lights its
// caption white (with a beep) when nothing was lit, and the panel's
// background between the bars puts every caption back to black.
//
// Rows are painted, not made of one control each, so a menu of a thousand
// ships opens as fast as one of ten.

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

signals:
    void menuClicked(int menu);
    void shipClicked(int menu, const QString& ship);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect barRect(const gametools::QBMenuTree::Row& row) const;

    const gametools::QBMenuTree& m_tree;
    bool* m_hoverShown;
    QList<gametools::QBMenuTree::Row> m_rows;
    QSet<int> m_lit;
    int m_pressed = -1;
    QPixmap m_menu, m_menuOpen, m_ship, m_shipSelected;
};
