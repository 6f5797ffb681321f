// The menu tree panel: drawn where the model says, hover and clicks by row.

#include "gametools/ui/QBMenuTreeView.h"

#include "app/AppFakes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

using gametools::QBMenuTree;

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton)
{
    const QPointF p(at);
    QMouseEvent e(type, p, w->mapToGlobal(p), button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The middle of a row's bar, in the panel's pixels.
QPoint barMiddle(int rowIndex, int barLeftTwips)
{
    return QPoint((barLeftTwips + 600) / 15, (rowIndex * 360 + 135) / 15);
}

TEST(QBMenuTreeViewTest, FollowsTheModelAndReportsClicksByRow)
{
    apptest::HookScope hooks;
    LIB().SoundFXOn = true;
    QBMenuTree tree;
    tree.setCustomMenus({QStringLiteral("Borg Ships")});
    bool hoverShown = false;
    QWidget page;
    QBMenuTreeView view(tree, &hoverShown, &page);
    EXPECT_EQ(view.geometry(), QRect(-8, 8, 169, (2925 + 720) / 15));

    tree.open(1, {QStringLiteral("Bird"), QStringLiteral("Vorcha")});
    tree.scrollDown();
    view.refresh();
    EXPECT_EQ(view.geometry(), QRect(-8, 4, 169, (2925 + 4 * 360) / 15));
    ASSERT_EQ(view.rows().size(), 12);

    QList<int> menus;
    QStringList ships;
    QObject::connect(&view, &QBMenuTreeView::menuClicked, [&](int m) { menus << m; });
    QObject::connect(&view, &QBMenuTreeView::shipClicked, [&](int m, const QString& s) { ships << QString::number(m) + s; });
    for (const auto& [row, left] : {std::pair{3, 185}, std::pair{4, 120}, std::pair{10, 120}, std::pair{11, 120}}) {
        mouse(&view, QEvent::MouseButtonPress, barMiddle(row, left), Qt::LeftButton);
        mouse(&view, QEvent::MouseButtonRelease, barMiddle(row, left), Qt::LeftButton);
    }
    EXPECT_EQ(ships, QStringList{QStringLiteral("1Vorcha")});
    EXPECT_EQ(menus, (QList<int>{2, 8}));  // the spare row is no menu

    // The gap between two bars is the panel's background.
    EXPECT_EQ(view.rowAt(QPoint(30, (3 * 360 + 300) / 15)), -1);

    hooks.sounds.played.clear();
    mouse(&view, QEvent::MouseMove, barMiddle(0, 120));
    mouse(&view, QEvent::MouseMove, barMiddle(0, 120));
    EXPECT_EQ(view.litRows(), QSet<int>{0});
    EXPECT_TRUE(hoverShown);
    EXPECT_EQ(hooks.sounds.played.size(), 1u);
    mouse(&view, QEvent::MouseMove, QPoint(30, (360 + 300) / 15));  // across the background
    EXPECT_TRUE(view.litRows().isEmpty());
    EXPECT_FALSE(hoverShown);
    mouse(&view, QEvent::MouseMove, barMiddle(2, 185));
    EXPECT_EQ(view.litRows(), QSet<int>{2});
    EXPECT_EQ(hooks.sounds.played.size(), 2u);
}

}  // namespace
