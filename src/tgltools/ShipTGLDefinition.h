#pragma once
// A ship TGL definition: the program's "\ShipTGLs\" + ship + ".TGL", a TGL
// table of three entries for one ship (S the ship, L the long name):
//
//   S                 L                   S + ".wav"
//   S + " Description" the description     S + "Description.wav"
//   "QB" + S          L                   "sfx/QuickBattle/" + S + ".mp3"
//
// The description is "Description: " d CRLF "Weapons: " w CRLF
// "Shield Rating: " s CRLF "Hull Rating: " h CRLF "Tactics: " t.
//
// The operations behind the New, Edit and Delete pages; no widgets.

#include <QString>

struct ShipTGLFields {
    QString longName;
    QString description;
    QString weapons;
    QString shields;
    QString hull;
    QString tactics;
};

QString ComposeShipDescription(const ShipTGLFields& fields);
// Splits a description back into its five fields (long name untouched). Each
// label ("Weapons:", "Shield Rating:", "Hull Rating:", "Tactics:", letter case
// ignored) is found only at the start of a line, where the writer puts it, so
// text such as "weapons:" inside a field stays in that field. False when a
// label is missing or out of order.
bool SplitShipDescription(const QString& description, ShipTGLFields* fields);

// Writes the definition of ShipName from the six fields, replacing an existing
// one whole. Throws ErrorObject when it cannot be written: a ship name that
// is not one plain file name the 8-bit code page can hold, a name the table
// refuses, a missing folder, a failed write.
void WriteShipTGL(const QString& shipName, const ShipTGLFields& fields);

// Reads the definition of ShipName back into the six fields. A missing name
// entry gives an empty long name. Throws ErrorObject when the file cannot be
// read as a TGL table or its description cannot be split (a missing
// description entry included).
ShipTGLFields LoadShipTGL(const QString& shipName);

// Deletes the definition file FileName (name and extension, as the
// definition list shows it) from "\ShipTGLs\". False, with *error set, when
// the name is not one plain file name or the file cannot be deleted.
bool DeleteShipTGL(const QString& fileName, QString* error = nullptr);
