#pragma once
// "Make Plugin" of the Ship Plugin page: checks the fields, writes the ship
// plugin, offers to make a missing ship script from the template, has the
// enabled ships checked and says how it went.

#include "gametools/ShipPlugin.h"

#include <functional>

namespace gametools {

// What the maker needs of the screen.
struct ShipPluginMakerHooks {
    // Whether the page's list of the game's ship scripts, as last refreshed,
    // holds this file name (exact comparison).
    std::function<bool(const QString& fileName)> shipScriptListed;
    // Opens the Menus page: its lists are refilled and the enabled ships
    // checked (a ship that fails is disabled).
    std::function<void()> openMenusPage;
};

enum class MakeResult {
    Refused,  // a field was refused with a message; nothing written
    Failed,   // the plugin could not be written (a message box said why)
    Stopped,  // the plugin is written, the user chose not to make a ship script
    Made,     // done: the page resets its fields
};

// quietRewrite: set by the species menus before a re-filing; while it is set
// the closing message is left out, and the run that reaches the closing
// message clears it.
MakeResult MakeShipPlugin(const ShipPluginFields& fields, bool& quietRewrite, const ShipPluginMakerHooks& hooks);

// Why a ship's plugin is no longer enabled after the check, in a few words,
// for the message that says it was added but disabled.
QString DisabledReason(const QString& shipName);

}  // namespace gametools
