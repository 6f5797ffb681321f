/*
 * Helpers that pages use to build their controls. shipScriptList makes a framed single-choice file
 * list. makeCommand makes a command's button and caption and stores both in the screen's
 * imgCommand and lblCommand at the given index, where the screen's hover and skin code find them.
 */
#include "gametools/ui/frmGameToolsPage.h"

#include "widgets/FileControls.h"
#include "widgets/SkinChrome.h"
#include "widgets/SkinLayout.h"
#include "gametools/ui/frmGameTools.h"

FileListBox* frmGameToolsPage::shipScriptList(QWidget* page, int x, int y, int width, int height)
{
    auto* list = new FileListBox(page);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    skin::framed(list);
    skin::place(list, x, y, width, height);
    return list;
}

SkinCaption* frmGameToolsPage::makeCommand(std::size_t index, QWidget* page, const QString& caption, int x, int y,
                                        int width, int height)
{
    frmGameTools& s = screen();
    // at() throws std::out_of_range for an index of 14 or more instead of writing past the arrays.
    s.imgCommand.at(index) = skin::stretched(page, x, y, width, height);
    SkinCaption* label = skin::caption(page, caption, 9);
    skin::place(label, x, y, width, height);
    s.lblCommand.at(index) = label;
    return label;
}
