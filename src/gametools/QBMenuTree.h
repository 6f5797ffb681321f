#pragma once
// The Quick Battle menu tree of the Menus page as rows with their geometry,
// which the page only draws. Every row is 360 twips high: the eight stock
// menus, the custom menus, then a hidden spare row; under each open menu,
// one row per ship of that menu. Tops are computed from the rows, so opening
// and closing in any order always gives back the same layout.
//
// Positions (twips, within the scrolling panel):
//   menu bar   left 120, width 2250, height 270; caption left 480, height 240
//   ship bar   left 185, width 2205, height 270; caption left 560, width 1635, height 225
//   each caption 20 below its bar's top
// The panel is 2925 high at design (the stock menus) and 360 higher for every
// row the tree adds (the custom menus, the spare row, the ship rows).

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace gametools {

class QBMenuTree {
public:
    static constexpr int kRowHeight = 360;
    static constexpr int kDesignHeight = 2925;
    static constexpr int kPanelLeft = -120;
    static constexpr int kPanelTopStart = 120;
    static constexpr int kScrollStep = 60;
    static constexpr int kScrollBottom = 850;  // the panel's bottom edge may not rise above this
    static constexpr int kPageHeight = 4545;   // the page the panel is seen through
    static constexpr int kMenuBarLeft = 120, kMenuBarWidth = 2250, kMenuCaptionLeft = 480, kMenuCaptionHeight = 240;
    static constexpr int kShipBarLeft = 185, kShipBarWidth = 2205, kShipCaptionLeft = 560, kShipCaptionWidth = 1635,
                         kShipCaptionHeight = 225;
    static constexpr int kBarHeight = 270, kCaptionOffset = 20;

    QBMenuTree();

    // Rebuilds the custom menus (after the stock ones) from the custom menu
    // list; every menu ends closed and the chosen ship is cleared.
    void setCustomMenus(const QStringList& customMenus);

    // Menus, spare row excluded: 8 + the number of custom menus.
    int menuCount() const { return int(m_menus.size()); }
    QString menuCaption(int menu) const;
    bool isOpen(int menu) const;
    QList<int> openMenus() const;
    // The ships listed under an open menu, in list order.
    QStringList shipsOf(int menu) const;

    // Opens a menu listing the given ships (in the order given); with no
    // ships the menu stays closed. Closing removes its rows.
    void open(int menu, const QStringList& ships);
    void close(int menu);
    // Takes one ship's row out of an open menu; false when it is not listed there.
    bool removeShip(int menu, const QString& ship);
    // Takes each ship's row out of every open menu listing it, in one pass:
    // the tree ends as removeShip for each ship and open menu would leave it.
    void removeShips(const QSet<QString>& ships);

    // The chosen ship (the one Disable and Delete act on): kept by menu and
    // name, and cleared whenever its row goes away.
    struct Choice {
        int menu = -1;
        QString ship;
    };
    void choose(int menu, const QString& ship);
    void clearChoice() { m_choice.reset(); }
    std::optional<Choice> choice() const { return m_choice; }

    // Geometry: the top of a menu's bar (the spare row is menu menuCount()).
    int menuBarTop(int menu) const;
    // The row of one ship under an open menu; -1 when not listed there.
    int shipBarTop(int menu, const QString& ship) const;
    int panelHeight() const;
    int panelTop() const { return m_panelTop; }

    // The scroll arrows: up while the top is less than 120, down while the
    // panel's bottom lies below 850. False at the bound (nothing moved).
    // When rows go, a panel scrolled down comes back down in the same steps
    // until its bottom is where it was or at the page's bottom, whichever is
    // higher (or its top is back at 120): the rows left never stand above
    // an empty page.
    bool scrollUp();
    bool scrollDown();

    // Every row in screen order, for drawing and hit testing.
    struct Row {
        enum class Kind { Menu, Ship, Spare };
        Kind kind = Kind::Menu;
        int menu = 0;       // the menu, or the menu the ship is listed under
        QString caption;
        int barTop = 0;
        bool open = false;      // menus: shows the open bar
        bool selected = false;  // ships: the chosen ship
        int barLeft() const { return kind == Kind::Ship ? kShipBarLeft : kMenuBarLeft; }
        int barWidth() const { return kind == Kind::Ship ? kShipBarWidth : kMenuBarWidth; }
        int captionLeft() const { return kind == Kind::Ship ? kShipCaptionLeft : kMenuCaptionLeft; }
        int captionTop() const { return barTop + kCaptionOffset; }
        int captionHeight() const { return kind == Kind::Ship ? kShipCaptionHeight : kMenuCaptionHeight; }
    };
    QList<Row> rows() const;

private:
    struct Menu {
        QString caption;
        bool open = false;
        QStringList ships;
    };
    void dropChoiceIfGone();
    void settleScroll(int bottomBefore);

    QList<Menu> m_menus;
    std::optional<Choice> m_choice;
    int m_panelTop = kPanelTopStart;
};

}  // namespace gametools
