#pragma once
// A page of the Game Tools screen (see frmGameTools.h for how a page plugs in).

#include <QObject>
#include <QString>

#include <cstddef>

class FileListBox;
class QWidget;
class SkinCaption;
class frmGameTools;

class frmGameToolsPage : public QObject {
    Q_OBJECT
public:
    explicit frmGameToolsPage(frmGameTools* screen) : QObject(nullptr), m_screen(screen) {}
    ~frmGameToolsPage() override = default;

    // The page's part of the screen's load, after the Ship Plugin page has
    // been opened and before the file lists are pointed (the species lists
    // and the menu tree are filled here).
    virtual void formLoad() {}
    // The extra steps of the page's tab, after the page is shown.
    virtual void tabOpened() {}
    // One step of a held arrow ("Up", "Down", "Left" or "Right") of this
    // page; false at the bound, when nothing was moved.
    virtual bool arrowStep(const QString& direction)
    {
        Q_UNUSED(direction);
        return false;
    }
    // What leaving the screen would lose on this page, as a sentence ("The
    // Ship Plugin for Falcon has not been made"); empty: nothing.
    virtual QString unsavedWork() const { return QString(); }

protected:
    frmGameTools& screen() const { return *m_screen; }
    // A list of the game's ship scripts on a page, one chosen at a time.
    static FileListBox* shipScriptList(QWidget* page, int x, int y, int width, int height);
    // Command Index of the screen on a page (design pixels): its button and
    // its caption, stored in the screen's imgCommand and lblCommand.
    SkinCaption* makeCommand(std::size_t index, QWidget* page, const QString& caption, int x, int y, int width,
                             int height);

private:
    frmGameTools* m_screen;
};
