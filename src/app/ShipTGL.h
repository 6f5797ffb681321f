#pragma once
// The merge of a ship's TGL definition (the program's "\ShipTGLs\" + ship +
// ".TGL") into the game's two TGL tables, the custom species list, and the
// report of a definition that cannot be used.

#include <QString>

// Ship not in the game's "\data\TGL\Ships.TGL": unless Mode is exactly
// "Delete", adds the definition's name and description entries to Ships.TGL
// and its QB entry (under the ship's name) to
// "\data\TGL\QuickBattle\QuickBattle.TGL"; answers false. Ship in the game:
// takes those entries out of both tables (skipping any that is already gone)
// and answers true. Callers call it with "Add" and, on true, once more, so
// that an installed ship is replaced by the current definition.
//
// All three definition entries are looked up before anything is written, so a
// broken definition changes nothing. Any failure (a ship name that is not one
// plain file name, a table that cannot be read or written, a definition
// lacking an entry) says ShowInvalidFileMessage(ShipName + ".TGL") and
// answers false.
bool InstallShipTGL(const QString& shipName, const QString& mode);

// The Data of the Index-th entry (1 = first, file order) of the program's
// "\QBMenus\Species.TGL", or the empty text when there is none.
QString GetSpeciesName(int index);

// Says that a ship TGL definition file cannot be used (kind "Critical").
void ShowInvalidFileMessage(const QString& file);
