// The menu tree panel: drawn where the model says, hover and clicks by row.

#include "gametools/ui/QBMenuTreeView.h"

#include "core/AppFakes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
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

void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The keyboard walks the rows (never the spare one), keeps the row it is on
// inside the page by scrolling as the arrows do, and clicks with Enter.
TEST(QBMenuTreeViewTest, TheKeyboardWalksTheRowsScrollingThemIntoView)
{
    apptest::HookScope hooks;
    QBMenuTree tree;
    tree.setCustomMenus({QStringLiteral("Borg Ships"), QStringLiteral("Custom")});
    bool hoverShown = false;
    QWidget page;
    page.resize(200, 100);  // six rows of the tree are seen
    QBMenuTreeView view(tree, &hoverShown, &page);
    int scrolls = 0;
    view.setScroller([&](bool up) {
        ++scrolls;
        const bool moved = up ? tree.scrollUp() : tree.scrollDown();
        view.followScroll();
        return moved;
    });
    EXPECT_EQ(view.focusPolicy(), Qt::TabFocus);
    QList<int> menus;
    QStringList ships;
    QObject::connect(&view, &QBMenuTreeView::menuClicked, [&](int m) {
        menus << m;
        tree.open(m, {QStringLiteral("Cube"), QStringLiteral("Sphere")});
        view.refresh();
    });
    QObject::connect(&view, &QBMenuTreeView::shipClicked, [&](int m, const QString& s) { ships << QString::number(m) + s; });

    press(&view, Qt::Key_Down);
    EXPECT_EQ(view.cursorRow(), 0);
    for (int i = 0; i < 8; ++i)
        press(&view, Qt::Key_Down);
    EXPECT_EQ(view.cursorRow(), 8);  // "Borg Ships", below the page at first
    EXPECT_GT(scrolls, 0);
    const QRect bar(view.x(), view.y() + 8 * 24, 150, 18);
    EXPECT_GE(bar.top(), 0);
    EXPECT_LE(bar.bottom(), page.height());

    // Passing over the menus opened none; Enter opens the one reached, and
    // the arrows choose each ship they reach, as its click does.
    EXPECT_TRUE(menus.isEmpty());
    press(&view, Qt::Key_Return);
    EXPECT_EQ(menus, QList<int>{8});
    press(&view, Qt::Key_Down);
    EXPECT_EQ(ships, QStringList{QStringLiteral("8Cube")});
    press(&view, Qt::Key_Down);
    press(&view, Qt::Key_Space);
    EXPECT_EQ(ships, (QStringList{QStringLiteral("8Cube"), QStringLiteral("8Sphere"), QStringLiteral("8Sphere")}));
    EXPECT_EQ(menus, QList<int>{8});

    // End: the last menu, past the ships; the spare row below it is never reached.
    press(&view, Qt::Key_End);
    EXPECT_EQ(view.rows()[view.cursorRow()].caption, QStringLiteral("Custom"));
    press(&view, Qt::Key_Down);
    EXPECT_EQ(view.rows()[view.cursorRow()].caption, QStringLiteral("Custom"));
    press(&view, Qt::Key_Home);
    EXPECT_EQ(view.cursorRow(), 0);
    EXPECT_GE(view.y() + view.rows()[0].barTop / 15, 0);  // scrolled back into view
}

}  // namespace
