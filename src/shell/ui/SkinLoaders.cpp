/*
 * Puts the skin bitmaps on the picture controls of the main menu and the Options screen. Each
 * loader reads its screen's current instance and does nothing while that screen has none, so it is
 * harmless to call before the screen exists.
 */
#include "shell/ui/SkinLoaders.h"

#include "shell/ui/frmMainMenu.h"
#include "shell/ui/frmOptions.h"
#include "widgets/SkinPictures.h"

void LoadMainMenuSkin()
{
    frmMainMenu* menu = frmMainMenu::instance();
    if (!menu)
        return;
    skin::putPictures(menu->imgButton, 0, 5, QStringLiteral("ButtonMenu.bmp"));
    skin::putPicture(menu->imgLCARS, QStringLiteral("MainScreen.bmp"));
    skin::putPicture(menu->imgMenuBorders, QStringLiteral("MainMenu.bmp"));
}

void LoadOptionsSkin()
{
    frmOptions* options = frmOptions::instance();
    if (!options)
        return;
    skin::putEndCaps(options->imgBoxL, options->imgBoxR, 0, 1);
    skin::putPictures(options->imgCommand, 0, 1, QStringLiteral("ButtonBlue.bmp"));
    skin::putPictures(options->imgBorder, 0, 2, QStringLiteral("TabBorder.bmp"));
    skin::putPicture(options->imgCommandBorder, QStringLiteral("Commands.bmp"));
    skin::putPicture(options->imgLongLabel, QStringLiteral("LongLabel.bmp"));
}
