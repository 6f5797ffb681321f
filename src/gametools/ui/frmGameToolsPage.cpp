#include "gametools/ui/frmGameToolsPage.h"

#include "app/ui/FileControls.h"
#include "app/ui/SkinLayout.h"

FileListBox* GameToolsPage::shipScriptList(QWidget* page, int x, int y, int width, int height)
{
    auto* list = new FileListBox(page);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    skin::styleField(list);
    skin::place(list, x, y, width, height);
    return list;
}
