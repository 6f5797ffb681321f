#pragma once
// "Make Plugin" of the Ship Plugin page: checks the fields, asks before an
// existing plugin of the ship is replaced, offers to make a missing ship
// script from the template, and only then writes; has the enabled ships
// checked and says how it went.

#include "core/ShipPlugin.h"

#include <functional>

namespace gametools {

// What the maker needs of the screen.
struct ShipPluginMakerHooks {
    // Opens the Menus page: its lists are refilled and the enabled ships
    // checked (a ship that fails is disabled).
    std::function<void()> openMenusPage;
};

enum class MakeResult {
    Refused,   // a field was refused with a message; nothing written
    Declined,  // the user did not answer Yes to a question; nothing written
    Failed,    // a file could not be written (a message said why)
    Made,      // done: the page resets its fields
};

// The plugin file a ship's plugin replaces, as it is spelt on disk: N.py in
// any letter case, else N.Disabled in any letter case (a plugin switched
// off is replaced where it is, never doubled by an N.py beside it); empty
// when the ship has no plugin.
QString ExistingPluginFile(const QString& shipName);

MakeResult MakeShipPlugin(const core::ShipPluginFields& fields, const ShipPluginMakerHooks& hooks);

// Why a ship's plugin is no longer enabled after the check, in a few words,
// for the message that says it was added but disabled.
QString DisabledReason(const QString& shipName);

}  // namespace gametools
