#pragma once
// The skin loaders of the shell's screens (see widgets/SkinPictures.h; each
// section's screen has its own beside it).

// The main menu: buttons, the LCARS frame and the border round the buttons.
void LoadMainMenuSkin();
// The Options screen: end caps, command buttons, borders and the caption plate.
void LoadOptionsSkin();
