#include "shell/ui/SkinLoaders.h"

#include "widgets/SkinChrome.h"
#include "shell/ui/frmMainMenu.h"
#include "shell/ui/frmOptions.h"
#include "gametools/ui/frmGameTools.h"
#include "packager/ui/frmPackager.h"
#include "tgltools/ui/frmTGLTools.h"

#include <iterator>

namespace {

void put(SkinImage* image, const QString& file)
{
    if (image)
        image->setPicture(file);
}

// Elements first..last of a control array, in order; elements that do not
// exist are skipped.
template <typename Images>
SkinImage* element(const Images& images, std::size_t i)
{
    return i < std::size(images) ? images[i] : nullptr;
}

template <typename Images>
void putRange(const Images& images, std::size_t first, std::size_t last, const QString& file)
{
    for (std::size_t i = first; i <= last; ++i)
        put(element(images, i), file);
}

// The end caps of a row: each element of the left array with the same
// element of the right one.
template <typename Images>
void putCaps(const Images& left, const Images& right, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i <= last; ++i) {
        put(element(left, i), QStringLiteral("BorderLeft.bmp"));
        put(element(right, i), QStringLiteral("BorderRight.bmp"));
    }
}

}  // namespace

void LoadMainMenuSkin()
{
    frmMainMenu* menu = frmMainMenu::instance();
    if (!menu)
        return;
    putRange(menu->imgButton, 0, 5, QStringLiteral("ButtonMenu.bmp"));
    put(menu->imgLCARS, QStringLiteral("MainScreen.bmp"));
    put(menu->imgMenuBorders, QStringLiteral("MainMenu.bmp"));
}

void LoadOptionsSkin()
{
    frmOptions* options = frmOptions::instance();
    if (!options)
        return;
    putCaps(options->imgBoxL, options->imgBoxR, 0, 1);
    putRange(options->imgCommand, 0, 1, QStringLiteral("ButtonBlue.bmp"));
    putRange(options->imgBorder, 0, 2, QStringLiteral("TabBorder.bmp"));
    put(options->imgCommandBorder, QStringLiteral("Commands.bmp"));
    put(options->imgLongLabel, QStringLiteral("LongLabel.bmp"));
}

void LoadPackagerSkin()
{
    frmPackager* packager = frmPackager::instance();
    if (!packager)
        return;
    putCaps(packager->imgBoxL, packager->imgBoxR, 0, 4);
    putRange(packager->imgCommand, 0, 7, QStringLiteral("ButtonBlue.bmp"));
    put(packager->imgTabBorder, QStringLiteral("TabBorder.bmp"));
    putRange(packager->imgLabel, 0, 1, QStringLiteral("LabelBlue.bmp"));
    putRange(packager->imgCommandBorder, 0, 2, QStringLiteral("Commands.bmp"));
    putRange(packager->imgLongLabel, 0, 1, QStringLiteral("LongLabel.bmp"));
    putRange(packager->imgButton, 0, 3, QStringLiteral("ButtonMenu.bmp"));
    put(element(packager->imgButton, 4), QStringLiteral("ButtonTab.bmp"));
    putRange(packager->imgBorder, 0, 3, QStringLiteral("TabBorder.bmp"));
}

void LoadGameToolsSkin()
{
    frmGameTools* tools = frmGameTools::instance();
    if (!tools)
        return;
    putRange(tools->imgButton, 0, 3, QStringLiteral("ButtonTab.bmp"));
    put(tools->imgButtonSelected, QStringLiteral("ButtonSelected.bmp"));
    put(tools->imgTabBorder, QStringLiteral("TabBorder.bmp"));
    put(tools->imgButtonL, QStringLiteral("ArrowL.bmp"));
    put(tools->imgButtonR, QStringLiteral("ArrowR.bmp"));
    put(tools->imgButtonU, QStringLiteral("ArrowU.bmp"));
    put(tools->imgButtonD, QStringLiteral("ArrowD.bmp"));
    putRange(tools->imgBorder, 0, 2, QStringLiteral("TabBorder.bmp"));
    putCaps(tools->imgBoxL, tools->imgBoxR, 0, 8);
    putRange(tools->imgCommand, 0, 13, QStringLiteral("ButtonBlue.bmp"));
    putRange(tools->imgCommandBorder, 0, 4, QStringLiteral("Commands.bmp"));
    putRange(tools->imgLabel, 0, 10, QStringLiteral("LabelBlue.bmp"));
    putRange(tools->imgLongLabel, 0, 10, QStringLiteral("LongLabel.bmp"));
    putRange(tools->imgQBMenu, 0, 7, QStringLiteral("QBMenu.bmp"));
}

void LoadTGLToolsSkin()
{
    frmTGLTools* tools = frmTGLTools::instance();
    if (!tools)
        return;
    putRange(tools->imgButton, 0, 3, QStringLiteral("ButtonTab.bmp"));
    put(tools->imgButtonSelected, QStringLiteral("ButtonSelected.bmp"));
    put(tools->imgTabBorder, QStringLiteral("TabBorder.bmp"));
    putCaps(tools->imgBoxL, tools->imgBoxR, 0, 1);
    putRange(tools->imgCommand, 0, 5, QStringLiteral("ButtonBlue.bmp"));
    putRange(tools->imgCommandBorder, 0, 2, QStringLiteral("Commands.bmp"));
    putRange(tools->imgLabel, 0, 7, QStringLiteral("LabelBlue.bmp"));
    putRange(tools->imgLongLabel, 0, 6, QStringLiteral("LongLabel.bmp"));
}
