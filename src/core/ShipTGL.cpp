#include "core/ShipTGL.h"

#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "core/TablePairCommit.h"
#include "library/ErrorObject.h"
#include "library/TGLFile.h"
#include "core/PathSafety.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <memory>

namespace {

using Outcome = ShipTGLResult::Outcome;

ShipTGLResult failure(Outcome outcome, const QString& path, const QString& reason)
{
    ShipTGLResult result;
    result.outcome = outcome;
    result.path = platform::shownPath(path);
    result.reason = reason;
    return result;
}

// The three entries of a ship's definition, looked up before any change.
struct Definition {
    TGLStrings::Entry name, description, qb;
};

// Loads and checks a definition; on a refusal fills *refusal and answers false.
bool loadDefinition(const QString& shipName, Definition& out, ShipTGLResult& refusal)
{
    const QString path = ShipTGLPath(shipName);
    // The name becomes a file name in "\ShipTGLs\".
    if (!core::isPlainFileName(shipName)) {
        refusal = failure(Outcome::Refused, path, QStringLiteral("not a plain ship name"));
        return false;
    }
    TGLFile file;
    file.setFilename(path);
    try {
        file.Load();
    } catch (const ErrorObject& e) {
        refusal = failure(Outcome::Refused, path, e.reason());
        return false;
    }
    const TGLStrings& defined = *file.Strings();
    const QString names[3] = {shipName, shipName + QStringLiteral(" Description"), QStringLiteral("QB") + shipName};
    TGLStrings::Entry* found[3] = {&out.name, &out.description, &out.qb};
    for (int i = 0; i < 3; ++i) {
        *found[i] = defined.Lookup(names[i]);
        if (!*found[i]) {
            refusal = failure(Outcome::Refused, path, QStringLiteral("it has no entry \"%1\"").arg(names[i]));
            return false;
        }
    }
    return true;
}

// The entry of a table that a merge replaces with other texts, noted as
// "<file> "<name>"".
void noteReplaced(QStringList& replaced, const char* file, const TGLStrings::Entry& old, const TGLStrings::Entry& now)
{
    if (old && (old->Data() != now->Data() || old->MediaFilename() != now->MediaFilename()))
        replaced << QStringLiteral("%1 \"%2\"").arg(QLatin1String(file), old->Name());
}

// Applies one ship to the loaded tables; answers the ship's result.
ShipTGLResult applyShip(const Definition& d, bool remove, TGLStrings& ships, TGLStrings& quickBattle)
{
    ShipTGLResult result;
    const QString qbName = d.qb->Name().mid(2);
    // Take out what an earlier merge put there (skipping what is already
    // gone), then add the current definition: one change of each table.
    const TGLStrings::Entry oldName = ships.Take(d.name->Name());
    const TGLStrings::Entry oldDescription = ships.Take(d.description->Name());
    const TGLStrings::Entry oldQb = quickBattle.Take(qbName);
    if (remove) {
        result.outcome = oldName ? Outcome::Removed : Outcome::NotPresent;
        return result;
    }
    noteReplaced(result.replaced, "Ships.TGL", oldName, d.name);
    noteReplaced(result.replaced, "Ships.TGL", oldDescription, d.description);
    noteReplaced(result.replaced, "QuickBattle.TGL", oldQb, d.qb);
    ships.Add(d.name->Name(), d.name->Data(), d.name->MediaFilename());
    ships.Add(d.description->Name(), d.description->Data(), d.description->MediaFilename());
    quickBattle.Add(qbName, d.qb->Data(), d.qb->MediaFilename());
    result.outcome = Outcome::Merged;
    return result;
}

QString invalidFileText(const QString& file)
{
    return QStringLiteral("Your ") + file + QStringLiteral(" file is not Valid with ") + LIB().AppVersion
           + QStringLiteral(", Please make a new one!");
}

}  // namespace

std::vector<ShipTGLResult> InstallShipTGLs(const QStringList& shipNames, const QString& mode)
{
    const bool remove = mode == u"Delete";
    std::vector<ShipTGLResult> results(size_t(shipNames.size()));
    std::vector<Definition> definitions(results.size());
    std::vector<bool> usable(results.size(), false);
    bool any = false;
    for (qsizetype i = 0; i < shipNames.size(); ++i) {
        usable[size_t(i)] = loadDefinition(shipNames[i], definitions[size_t(i)], results[size_t(i)]);
        any = any || usable[size_t(i)];
    }
    if (!any)
        return results;
    // Every usable ship fails alike when a table cannot be read or written.
    auto failAll = [&](const QString& path, const QString& reason) {
        for (size_t i = 0; i < results.size(); ++i)
            if (usable[i])
                results[i] = failure(Outcome::Failed, path, reason);
        return results;
    };

    TGLFile ships, quickBattle;
    ships.setFilename(ShipsTablePath());
    quickBattle.setFilename(QuickBattleTablePath());
    // Another program merging into the same tables waits for this one's
    // read, change and write, and this one for its: no change is lost.
    // Checked before a table is read: a refused lock or an unfinished
    // change that could not be finished is the reason to give, not what
    // reading the tables then meets.
    const GameTablesLock lock;
    if (!lock.locked())
        return failAll(lock.path(), lock.reason());
    for (TGLFile* table : {&ships, &quickBattle}) {
        try {
            table->Load();
        } catch (const ErrorObject& e) {
            return failAll(table->Filename(), e.reason());
        }
    }

    bool changed = false;
    for (size_t i = 0; i < results.size(); ++i) {
        if (!usable[i])
            continue;
        results[i] = applyShip(definitions[i], remove, *ships.Strings(), *quickBattle.Strings());
        changed = changed || results[i].outcome != Outcome::NotPresent;
    }
    if (!changed)
        return results;

    // Both tables change together or not at all, also after a kill.
    core::TablePairCommit pair(ships.Filename(), quickBattle.Filename());
    if (!pair.prepare(ships.Strings(), quickBattle.Strings()) || !pair.commit())
        return failAll(pair.problem().path, pair.problem().reason);
    return results;
}

QString ShipsTablePath()
{
    return LIB().GamePath + QStringLiteral("\\data\\TGL\\Ships.TGL");
}

QString QuickBattleTablePath()
{
    return LIB().GamePath + QStringLiteral("\\data\\TGL\\QuickBattle\\QuickBattle.TGL");
}

QString ShipTGLPath(const QString& shipName)
{
    return ProgramFolder() + QStringLiteral("\\ShipTGLs\\") + shipName + QStringLiteral(".TGL");
}

QString SpeciesFilePath()
{
    return ProgramFolder() + QStringLiteral("\\QBMenus\\Species.TGL");
}

GameTablesLock::GameTablesLock()
{
    const QString tables[2] = {ShipsTablePath(), QuickBattleTablePath()};
    for (int i = 0; i < 2; ++i) {
        m_locks[i] = std::make_unique<platform::LockFile>(platform::nativePath(tables[i]));
        if (!m_locks[i]->locked()) {
            m_path = platform::shownPath(tables[i]);
            m_reason = m_locks[i]->errorString();
            return;
        }
    }
    core::TableProblem problem;
    QString notice;
    if (!core::FinishTableChange(tables[1], {tables[0], tables[1], SpeciesFilePath()}, &problem, &notice)) {
        m_path = problem.path;
        m_reason = problem.reason;
    }
    // Said here, once: the record found is no longer where it was.
    if (!notice.isEmpty())
        Pac_Say(notice, QStringLiteral("Warning"));
}

GameTablesLock::~GameTablesLock() = default;

void FinishGameTableChange()
{
    if (LIB().GamePath.isEmpty() || !core::TableChangeLeft(QuickBattleTablePath()))
        return;
    const GameTablesLock lock;
    if (!lock.locked())
        Pac_Say(QStringLiteral("The Game's TGL files could not be brought in step again: %1 (%2).")
                    .arg(lock.path(), lock.reason()),
                QStringLiteral("Critical"));
}

ShipTGLResult InstallShipTGL(const QString& shipName, const QString& mode)
{
    return InstallShipTGLs(QStringList{shipName}, mode).front();
}

QString ShipTGLFailureText(const QString& shipName, const ShipTGLResult& result)
{
    if (result.outcome == Outcome::Refused)
        return invalidFileText(shipName + QStringLiteral(".TGL"));
    if (result.outcome == Outcome::Failed)
        return QStringLiteral("The TGL entries of \"%1\" could not be merged into your Game: %2 (%3).")
            .arg(shipName, platform::shownPath(result.path), result.reason);
    return QString();
}

void ReportShipTGLResult(const QString& shipName, const ShipTGLResult& result)
{
    if (result.outcome == Outcome::Refused)
        ShowInvalidFileMessage(shipName + QStringLiteral(".TGL"));
    else if (result.outcome == Outcome::Failed)
        Pac_Say(ShipTGLFailureText(shipName, result), QStringLiteral("Critical"));
}

QString GetSpeciesName(int index)
{
    try {
        TGLFile species;
        species.setFilename(SpeciesFilePath());
        species.Load();
        const TGLStrings::Entry entry = species.Strings()->Item(index);
        return entry ? entry->Data() : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

void ShowInvalidFileMessage(const QString& file)
{
    Pac_Say(invalidFileText(file), QStringLiteral("Critical"));
}
