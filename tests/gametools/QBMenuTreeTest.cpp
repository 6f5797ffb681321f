// The menu tree's layout: rows 360 twips apart, menus pushed down by the
// ship rows of the menus above them, the panel growing with every row.

#include "gametools/QBMenuTree.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

using gametools::QBMenuTree;

// Every row's top is 360 below the one before it, the first at 0.
void expectEvenRows(const QBMenuTree& tree)
{
    const QList<QBMenuTree::Row> rows = tree.rows();
    for (qsizetype i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i].barTop, int(i) * 360) << "row " << i;
    EXPECT_EQ(tree.panelHeight(), 2925 + (int(rows.size()) - 8) * 360);
}

TEST(QBMenuTreeTest, ClosedTreeStandsAtTheDesignPositions)
{
    QBMenuTree tree;
    tree.setCustomMenus({QStringLiteral("Borg Ships"), QStringLiteral("Dominion Ships")});
    ASSERT_EQ(tree.menuCount(), 10);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(tree.menuBarTop(i), 360 * i);
    EXPECT_EQ(tree.panelHeight(), 2925 + 3 * 360);  // two custom menus and the spare row
    const QList<QBMenuTree::Row> rows = tree.rows();
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows[0].caption, QStringLiteral("Federation Ships"));
    EXPECT_EQ(rows[7].caption, QStringLiteral("Bases"));
    EXPECT_EQ(rows[9].caption, QStringLiteral("Dominion Ships"));
    EXPECT_EQ(rows[10].kind, QBMenuTree::Row::Kind::Spare);
    EXPECT_EQ(rows[3].barLeft(), 120);
    EXPECT_EQ(rows[3].captionLeft(), 480);
    EXPECT_EQ(rows[3].captionTop(), 3 * 360 + 20);

    QBMenuTree plain;  // no custom menus: the spare row is position 8
    EXPECT_EQ(plain.rows().size(), 9);
    EXPECT_EQ(plain.panelHeight(), 2925 + 360);
}

TEST(QBMenuTreeTest, OpeningKlingonShipsWithTwoShips)
{
    QBMenuTree tree;
    tree.setCustomMenus({QStringLiteral("Borg Ships")});
    const int height = tree.panelHeight();
    tree.open(1, {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_TRUE(tree.isOpen(1));
    EXPECT_EQ(tree.shipBarTop(1, QStringLiteral("A")), 360 + 360);
    EXPECT_EQ(tree.shipBarTop(1, QStringLiteral("B")), 360 + 720);
    for (int i = 2; i <= 9; ++i)
        EXPECT_EQ(tree.menuBarTop(i), 360 * i + 720) << i;
    EXPECT_EQ(tree.panelHeight(), height + 720);
    const QBMenuTree::Row shipA = tree.rows()[2];
    EXPECT_EQ(shipA.kind, QBMenuTree::Row::Kind::Ship);
    EXPECT_EQ(shipA.barLeft(), 185);
    EXPECT_EQ(shipA.barWidth(), 2205);
    EXPECT_EQ(shipA.captionLeft(), 560);
    EXPECT_EQ(shipA.captionTop(), 720 + 20);
    EXPECT_EQ(shipA.captionHeight(), 225);

    tree.close(1);
    for (int i = 0; i <= 9; ++i)
        EXPECT_EQ(tree.menuBarTop(i), 360 * i);
    EXPECT_EQ(tree.panelHeight(), height);
}

TEST(QBMenuTreeTest, MenusOpenedAndClosedInAnyOrderKeepTheirRows)
{
    QBMenuTree tree;
    tree.open(5, {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")});
    tree.open(2, {QStringLiteral("R1")});
    EXPECT_EQ(tree.menuBarTop(5), 5 * 360 + 360);
    EXPECT_EQ(tree.shipBarTop(5, QStringLiteral("K1")), 6 * 360 + 360);
    EXPECT_EQ(tree.shipBarTop(5, QStringLiteral("K3")), 8 * 360 + 360);
    expectEvenRows(tree);
    tree.close(2);
    EXPECT_EQ(tree.shipBarTop(5, QStringLiteral("K1")), 6 * 360);
    expectEvenRows(tree);
    tree.open(7, {QStringLiteral("Base")});
    tree.close(5);
    EXPECT_EQ(tree.shipBarTop(7, QStringLiteral("Base")), 8 * 360);
    expectEvenRows(tree);

    // Opening a menu with no ship leaves it closed and moves nothing.
    tree.open(3, {});
    EXPECT_FALSE(tree.isOpen(3));
    EXPECT_EQ(tree.openMenus(), QList<int>{7});
}

TEST(QBMenuTreeTest, RandomSequencesAlwaysComeBackToTheDesign)
{
    QRandomGenerator random(20241214);
    QBMenuTree tree;
    for (int round = 0; round < 300; ++round) {
        const int action = random.bounded(5);
        if (action == 0) {
            QStringList custom;
            for (int i = random.bounded(4); i > 0; --i)
                custom << QStringLiteral("C%1 Ships").arg(i);
            tree.setCustomMenus(custom);
        } else {
            const int menu = random.bounded(tree.menuCount());
            if (tree.isOpen(menu) && action == 1) {
                const QStringList ships = tree.shipsOf(menu);
                tree.removeShip(menu, ships[random.bounded(int(ships.size()))]);
            } else if (tree.isOpen(menu)) {
                tree.close(menu);
            } else {
                QStringList ships;
                for (int i = random.bounded(4); i > 0; --i)
                    ships << QStringLiteral("S%1").arg(i);
                tree.open(menu, ships);
            }
        }
        expectEvenRows(tree);
    }
    for (int menu : tree.openMenus())
        tree.close(menu);
    for (int i = 0; i <= tree.menuCount(); ++i)
        EXPECT_EQ(tree.menuBarTop(i), 360 * i);
    EXPECT_EQ(tree.panelHeight(), 2925 + (tree.menuCount() - 7) * 360);
}

// The chosen ship is kept by menu and name, shown on its own row only, and
// goes when its row goes or the tree is rebuilt.
TEST(QBMenuTreeTest, TheChosenShipFollowsItsRow)
{
    QBMenuTree tree;
    tree.open(0, {QStringLiteral("Galaxy"), QStringLiteral("Nebula")});
    tree.open(6, {QStringLiteral("Galaxy")});  // one plugin may name two menus
    tree.choose(6, QStringLiteral("Galaxy"));
    int selected = 0;
    for (const QBMenuTree::Row& row : tree.rows())
        if (row.selected) {
            ++selected;
            EXPECT_EQ(row.menu, 6);
        }
    EXPECT_EQ(selected, 1);

    tree.close(0);  // another row goes: the choice stays
    ASSERT_TRUE(tree.choice());
    EXPECT_EQ(tree.choice()->ship, QStringLiteral("Galaxy"));
    tree.removeShip(6, QStringLiteral("Galaxy"));
    EXPECT_FALSE(tree.choice());
    EXPECT_FALSE(tree.isOpen(6));  // its last ship went

    tree.open(1, {QStringLiteral("Bird")});
    tree.choose(1, QStringLiteral("Bird"));
    tree.choose(2, QStringLiteral("Nowhere"));  // not a row: nothing changes
    EXPECT_EQ(tree.choice()->menu, 1);
    tree.setCustomMenus({});
    EXPECT_FALSE(tree.choice());
    EXPECT_TRUE(tree.openMenus().isEmpty());
}

TEST(QBMenuTreeTest, ScrollingStopsAtItsBounds)
{
    QBMenuTree tree;
    EXPECT_FALSE(tree.scrollUp());  // at 120 from the start
    EXPECT_EQ(tree.panelTop(), 120);
    int steps = 0;
    while (tree.scrollDown())
        ++steps;
    // The bottom may not rise above 850: 120 - 60 n + 3285 <= 850 first at n = 43.
    EXPECT_EQ(steps, 43);
    EXPECT_EQ(tree.panelTop(), 120 - 43 * 60);
    EXPECT_LE(tree.panelTop() + tree.panelHeight(), 850);
    EXPECT_GT(tree.panelTop() + 60 + tree.panelHeight(), 850);
    while (tree.scrollUp())
        --steps;
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(tree.panelTop(), 120);

    // A long menu scrolled through and closed: the panel comes back down so
    // that the page is not left empty; a row that goes from a full page
    // moves nothing.
    QStringList ships;
    for (int i = 0; i < 30; ++i)
        ships << QStringLiteral("S%1").arg(i);
    tree.setCustomMenus({QStringLiteral("A Ships"), QStringLiteral("B Ships"), QStringLiteral("C Ships"),
                         QStringLiteral("D Ships"), QStringLiteral("E Ships")});
    tree.open(6, ships);
    while (tree.scrollDown()) {
    }
    EXPECT_LT(tree.panelTop() + tree.menuBarTop(7), 0);  // every menu above the page
    const int bottom = tree.panelTop() + tree.panelHeight();
    tree.removeShip(6, QStringLiteral("S0"));  // scrolled to the bound: the bottom stays where it was
    EXPECT_EQ(tree.panelTop() + tree.panelHeight(), bottom);
    tree.close(6);
    // 2925 + 6 * 360 high: its bottom back where it was.
    EXPECT_EQ(tree.panelTop() + tree.panelHeight(), bottom);

    tree.open(6, ships);
    for (int i = 0; i < 10; ++i)
        tree.scrollDown();
    const int top = tree.panelTop();
    tree.removeShip(6, QStringLiteral("S1"));
    EXPECT_EQ(tree.panelTop(), top);
}

// Many ships switched off at once leave the tree as taking them out one by
// one does: the same rows, the same scroll position, the same choice.
TEST(QBMenuTreeTest, RemovingShipsTogetherEqualsOneByOne)
{
    QRandomGenerator random(20250301);
    for (int round = 0; round < 200; ++round) {
        QBMenuTree one, together;
        QStringList custom;
        for (int i = random.bounded(4); i > 0; --i)
            custom << QStringLiteral("C%1 Ships").arg(i);
        for (QBMenuTree* tree : {&one, &together})
            tree->setCustomMenus(custom);
        // Open menus sharing ships, some listing one twice.
        for (int menu = 0; menu < one.menuCount(); ++menu) {
            if (random.bounded(3) == 0)
                continue;
            QStringList ships;
            for (int i = random.bounded(12); i > 0; --i)
                ships << QStringLiteral("S%1").arg(random.bounded(15));
            one.open(menu, ships);
            together.open(menu, ships);
        }
        const int down = random.bounded(60);
        const QList<QBMenuTree::Row> rows = one.rows();
        const QBMenuTree::Row& chosen = rows[random.bounded(int(rows.size()))];
        for (QBMenuTree* tree : {&one, &together}) {
            for (int i = 0; i < down; ++i)
                tree->scrollDown();
            tree->choose(chosen.menu, chosen.caption);
        }
        QStringList gone;  // each ship once, as the page switches each off once
        for (int i = random.bounded(10); i > 0; --i)
            gone << QStringLiteral("S%1").arg(random.bounded(15));
        gone.removeDuplicates();
        for (const QString& ship : gone)
            for (int menu : one.openMenus())
                one.removeShip(menu, ship);
        together.removeShips(QSet<QString>(gone.cbegin(), gone.cend()));

        const std::string where = "round " + std::to_string(round);
        ASSERT_EQ(together.openMenus(), one.openMenus()) << where;
        for (int menu = 0; menu < one.menuCount(); ++menu)
            ASSERT_EQ(together.shipsOf(menu), one.shipsOf(menu)) << where << ", menu " << menu;
        EXPECT_EQ(together.panelTop(), one.panelTop()) << where;
        EXPECT_EQ(together.panelHeight(), one.panelHeight()) << where;
        ASSERT_EQ(bool(together.choice()), bool(one.choice())) << where;
        if (one.choice()) {
            EXPECT_EQ(together.choice()->menu, one.choice()->menu) << where;
            EXPECT_EQ(together.choice()->ship, one.choice()->ship) << where;
        }
    }
}

}  // namespace
