/*
 * Writes, reads and deletes ship definition files in the program's "\ShipTGLs\" folder.
 * WriteShipTGL joins the five description fields with ComposeShipDescription and saves the three
 * entries, while LoadShipTGL reads the table and takes the description apart again with
 * SplitShipDescription, whose offsets follow exactly the labels that ComposeShipDescription
 * writes. Both check the ship name with requireShipName before touching a file and throw
 * ErrorObject on failure. DeleteShipTGL checks only the listed file name and reports failure
 * through its return value and *error instead of throwing.
 */
#include "tgltools/ShipTGLDefinition.h"

#include "core/LIB_Vantrel.h"
#include "library/ErrorObject.h"
#include "library/TGLFile.h"
#include "core/PathSafety.h"
#include "core/ShipTGL.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Throws, naming Source as the origin, so both callers refuse a bad name before any path is built
// from it.
void requireShipName(const QString& shipName, const QString& source)
{
    // The name becomes a file name in "\ShipTGLs\" and the 8-bit names of
    // the entries.
    const QString problem = core::plainFileNameProblem(shipName);
    if (!problem.isEmpty())
        throw ErrorObject(source, QStringLiteral("The ship name \"%1\" is no file name: %2").arg(shipName, problem));
    if (!platform::ansiCanHold(shipName))
        throw ErrorObject(source, QStringLiteral("The ship name \"%1\" holds a character the Windows code page "
                                                 "cannot hold")
                                      .arg(shipName));
}

// Position of Label at the start of a line, searched from From; -1 when absent.
qsizetype findLabel(const QString& text, const QString& label, qsizetype from)
{
    // The search needs a CRLF in front, so a label at offset 0 of the text is never found. The
    // returned position skips those two characters and points at the label itself.
    const qsizetype at = text.indexOf(kCrLf + label, from, Qt::CaseInsensitive);
    return at < 0 ? -1 : at + 2;
}

}  // namespace

QString ComposeShipDescription(const ShipTGLFields& f)
{
    // The labels' lengths here (13, 9, 15, 13 and 9 characters with their blanks) are the offsets
    // SplitShipDescription uses; changing a label means changing both.
    return QStringLiteral("Description: ") + f.description + kCrLf + QStringLiteral("Weapons: ") + f.weapons + kCrLf
           + QStringLiteral("Shield Rating: ") + f.shields + kCrLf + QStringLiteral("Hull Rating: ") + f.hull + kCrLf
           + QStringLiteral("Tactics: ") + f.tactics;
}

bool SplitShipDescription(const QString& d, ShipTGLFields* fields)
{
    // Each field runs from its label and the blank after it to the line end
    // in front of the next label. The first 13 characters ("Description: ")
    // are skipped unread.
    const qsizetype w = findLabel(d, QStringLiteral("Weapons:"), 0);
    // Each search starts at the previous label's position, so a label found only before the one
    // ahead of it counts as missing.
    const qsizetype s = w < 0 ? -1 : findLabel(d, QStringLiteral("Shield Rating:"), w);
    const qsizetype h = s < 0 ? -1 : findLabel(d, QStringLiteral("Hull Rating:"), s);
    const qsizetype t = h < 0 ? -1 : findLabel(d, QStringLiteral("Tactics:"), h);
    if (t < 0)
        return false;
    // Each length runs from the end of one label and its blank to the CRLF in front of the next
    // label. For "Description: A\r\nWeapons: B…", w is 16, so the description length is 16 - 2 -
    // 13 = 1, giving "A". A label whose blank is missing and whose field is empty gives -1, and
    // the split fails.
    const qsizetype lengths[] = {w - 2 - 13, s - 2 - (w + 9), h - 2 - (s + 15), t - 2 - (h + 13)};
    for (qsizetype length : lengths)
        if (length < 0)
            return false;
    fields->description = d.mid(13, lengths[0]);
    fields->weapons = d.mid(w + 9, lengths[1]);
    fields->shields = d.mid(s + 15, lengths[2]);
    fields->hull = d.mid(h + 13, lengths[3]);
    // Tactics has no label after it, so it takes the rest of the text.
    fields->tactics = d.mid(t + 9);
    return true;
}

void WriteShipTGL(const QString& shipName, const ShipTGLFields& fields)
{
    requireShipName(shipName, QStringLiteral("WriteShipTGL"));
    TGLFile file;
    file.setFilename(ShipTGLPath(shipName));
    TGLStrings& strings = *file.Strings();
    // The three entries are named as the table in the header shows: the ship itself, its
    // description, and the "QB" entry that repeats the long name.
    strings.Add(shipName, fields.longName, shipName + QStringLiteral(".wav"));
    strings.Add(shipName + QStringLiteral(" Description"), ComposeShipDescription(fields),
                shipName + QStringLiteral("Description.wav"));
    strings.Add(QStringLiteral("QB") + shipName, fields.longName,
                QStringLiteral("sfx/QuickBattle/") + shipName + QStringLiteral(".mp3"));
    file.Update(file.Filename(), true);
}

ShipTGLFields LoadShipTGL(const QString& shipName)
{
    requireShipName(shipName, QStringLiteral("LoadShipTGL"));
    TGLFile file;
    file.setFilename(ShipTGLPath(shipName));
    file.Load();
    const TGLStrings& strings = *file.Strings();
    ShipTGLFields fields;
    // A missing name entry leaves the long name empty instead of failing.
    if (const TGLStrings::Entry name = strings.Lookup(shipName))
        fields.longName = name->Data();
    const TGLStrings::Entry description = strings.Lookup(shipName + QStringLiteral(" Description"));
    // A missing description entry is split as an empty string, which has no labels, so it ends in
    // the throw below.
    if (!SplitShipDescription(description ? description->Data() : QString(), &fields))
        throw ErrorObject(QStringLiteral("LoadShipTGL"),
                          QStringLiteral("The description of %1 lacks a label or has them out of order").arg(shipName));
    return fields;
}

bool DeleteShipTGL(const QString& fileName, QString* error)
{
    const QString problem = core::plainFileNameProblem(fileName);
    if (!problem.isEmpty()) {
        // Error is optional; with a null pointer, only the return value tells of the failure.
        if (error)
            *error = problem;
        return false;
    }
    // platform::deleteFile returns 0 on success; any other code is turned into the system's text
    // for *error.
    const int code = platform::deleteFile(ProgramFolder() + QStringLiteral("\\ShipTGLs\\") + fileName);
    if (code != 0 && error)
        *error = platform::errorText(code).trimmed();
    return code == 0;
}
