#pragma once
// The keyboard on the skinned screens. A skinned command, tab or menu entry
// (SkinCaption, SkinChrome.h) takes the focus with Tab and Shift+Tab, shows
// it with a ring in the skin's white, and runs on Enter or Space; its access
// key is the underlined letter: Alt with it runs it from anywhere on its
// screen, and the letter alone does while a skinned control has the focus.
// What a screen adds: its tab order, its letters, and what Escape does.

#include <QChar>
#include <QString>

#include <functional>
#include <initializer_list>

class QAbstractItemView;
class QLabel;
class QPainter;
class QRect;
class QWidget;

namespace skin {

// The ring that shows the focus on a skinned control: a capsule in white,
// lined in black inside, so that it stands out on every button of the skin.
void paintFocusRing(QPainter& painter, const QRect& rect);
// Makes Alt+Key run `activate` while `owner` is shown and enabled (on its
// window); the letter alone does too while a skinned control has the focus.
void addAccessKey(QWidget* owner, QChar key, std::function<void()> activate);
// Runs the access key Key of the window: the first shown, enabled owner of
// that letter. False when there is none.
bool runAccessKey(QWidget* window, QChar key);
// Underlines the first Key of a plain label's text (any case) and makes the
// key reach `target`: a check box is clicked, anything else takes the focus.
void labelAccessKey(QLabel* label, QChar key, QWidget* target);
// Tab and Shift+Tab go through the widgets in this order (hidden and
// disabled ones are passed over).
void tabOrder(std::initializer_list<QWidget*> widgets);

// What Escape does on a section: it leaves for the main menu as the screen's
// Exit does, after asking when `unsaved` names work that would be lost
// ("the Ship Plugin for Falcon has not been made"; empty: nothing).
struct Leaving {
    QString screenName;                   // "TGL Tools", "the Packager", ...
    std::function<QString()> unsaved;     // may be empty
    std::function<void()> exit;           // the screen's Exit
};
// The keys of a section: `first` takes the focus each time the screen is
// shown, and Escape does as `leaving` says. In its lists the keys choose a
// row as a click does, and the list reports the click: the row an arrow,
// Home, End, a page key or a typed letter moves to, and with Space the row
// the cursor stands on (in a list of several choices, with Ctrl they move
// without choosing).
void sectionKeys(QWidget* screen, QWidget* first, Leaving leaving);
// The question Escape asks, with its answer: true to leave.
bool confirmLeaving(const QString& unsaved, const QString& screenName);
// A panel that lies over other controls of its screen while it is shown:
// those are out of the keyboard's reach meanwhile (disabled, unseen under
// it), the keyboard goes into the panel (to `first`) as it opens, and back
// to `back` when it closes with the focus in it.
void panelOver(QWidget* panel, std::initializer_list<QWidget*> covered, QWidget* first, QWidget* back);
// A label's text as the label draws it, with its first Key (any case)
// underlined (no key: as it is).
void drawLabelText(QPainter& painter, const QLabel* label, QChar key);

}  // namespace skin
