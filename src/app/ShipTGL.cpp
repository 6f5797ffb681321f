#include "app/ShipTGL.h"

#include "app/LIB_Vantrel.h"
#include "assistant/Pac_Helper.h"
#include "library/ErrorObject.h"
#include "library/TGLFile.h"
#include "packager/PathSafety.h"

namespace {

TGLFile loadTable(const QString& path)
{
    TGLFile file;
    file.setFilename(path);
    file.Load();
    return file;
}

TGLStrings::Entry requireEntry(const TGLStrings& strings, const QString& name)
{
    TGLStrings::Entry entry = strings.Lookup(name);
    if (!entry)
        throw ErrorObject(QStringLiteral("InstallShipTGL"), QStringLiteral("The definition has no entry ") + name);
    return entry;
}

// Removes the entry under Name when the table has it; true when it did.
bool removeIfPresent(TGLStrings& strings, const QString& name)
{
    if (!strings.Lookup(name))
        return false;
    strings.Remove(name);
    return true;
}

}  // namespace

bool InstallShipTGL(const QString& shipName, const QString& mode)
{
    try {
        // The name becomes a file name in "\ShipTGLs\".
        if (!packager::isPlainFileName(shipName))
            throw ErrorObject(QStringLiteral("InstallShipTGL"), QStringLiteral("Not a ship name: ") + shipName);
        const TGLFile definition =
            loadTable(ProgramFolder() + QStringLiteral("\\ShipTGLs\\") + shipName + QStringLiteral(".TGL"));
        TGLFile ships = loadTable(LIB().GamePath + QStringLiteral("\\data\\TGL\\Ships.TGL"));
        TGLFile quickBattle = loadTable(LIB().GamePath + QStringLiteral("\\data\\TGL\\QuickBattle\\QuickBattle.TGL"));

        // All three entries before any write: a definition that lacks one
        // must not leave the ship half in the game.
        const TGLStrings& defined = *definition.Strings();
        const TGLStrings::Entry name = requireEntry(defined, shipName);
        const TGLStrings::Entry description = requireEntry(defined, shipName + QStringLiteral(" Description"));
        const TGLStrings::Entry qb = requireEntry(defined, QStringLiteral("QB") + shipName);
        const QString qbName = qb->Name().mid(2);

        TGLStrings& shipStrings = *ships.Strings();
        TGLStrings& qbStrings = *quickBattle.Strings();
        if (!shipStrings.Lookup(name->Name())) {
            if (mode == u"Delete")
                return false;
            shipStrings.Add(name->Name(), name->Data(), name->MediaFilename());
            shipStrings.Add(description->Name(), description->Data(), description->MediaFilename());
            ships.Update(ships.Filename(), true);
            qbStrings.Add(qbName, qb->Data(), qb->MediaFilename());
            quickBattle.Update(quickBattle.Filename(), true);
            return false;
        }

        // Take out what is there and skip what is already gone, so that a
        // ship left half-merged earlier can still be replaced. The Quick
        // Battle table is written first: if the Ships table then cannot be
        // written, the ship is still found there and the next merge repairs it.
        bool shipsChanged = removeIfPresent(shipStrings, name->Name());
        shipsChanged = removeIfPresent(shipStrings, description->Name()) || shipsChanged;
        if (removeIfPresent(qbStrings, qbName))
            quickBattle.Update(quickBattle.Filename(), true);
        if (shipsChanged)
            ships.Update(ships.Filename(), true);
        return true;
    } catch (const std::exception&) {
        // ErrorObject and the rest: every failure is reported the same way.
    }
    ShowInvalidFileMessage(shipName + QStringLiteral(".TGL"));
    return false;
}

QString GetSpeciesName(int index)
{
    try {
        const TGLFile species = loadTable(ProgramFolder() + QStringLiteral("\\QBMenus\\Species.TGL"));
        const TGLStrings::Entry entry = species.Strings()->Item(index);
        return entry ? entry->Data() : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

void ShowInvalidFileMessage(const QString& file)
{
    Pac_Say(QStringLiteral("Your ") + file + QStringLiteral(" file is not Valid with ") + LIB().AppVersion
                + QStringLiteral(", Please make a new one!"),
            QStringLiteral("Critical"));
}
