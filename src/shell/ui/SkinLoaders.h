#pragma once
// Fill the image controls of the skinned screens with the bitmaps of the
// program folder's "\Gfx\", so that the look can be changed by replacing
// them. Each picture is put in on its own: a missing or unreadable file, or
// a screen or control that is not there, skips that one picture and the
// control keeps what it showed.

// The main menu: buttons, the LCARS frame and the border round the buttons.
void LoadMainMenuSkin();
// The Options screen: end caps, command buttons, borders and the caption plate.
void LoadOptionsSkin();
// The Packager screen: end caps, command buttons, the tab border, caption
// plates, command borders, the tabs and the bars.
void LoadPackagerSkin();
// The Game Tools screen: tabs and their marker, the tab strip, the arrows,
// bars, end caps, command buttons and frames, caption plates and the Quick
// Battle menu bars.
void LoadGameToolsSkin();
// The TGL Tools screen: the tabs and their marker, the tab border, end caps,
// command buttons and their borders, and the caption plates.
void LoadTGLToolsSkin();
