#pragma once
// The Quick Battle species menus: the eight menus of the game and the custom
// ones the user adds. A custom menu is one TGL entry, kept twice: in the
// program's "\QBMenus\Species.TGL" (from which the program lists the custom
// menus) and in the game's "\data\TGL\QuickBattle\QuickBattle.TGL" (from
// which the game shows it). For a typed name N the entry is
//
//   Name "N Ships", Data "N Ships", MediaFilename "sfx/QuickBattle/N Ships.mp3"
//
// under the key "N Ships" (keys ignore letter case).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TGLFile;

namespace gametools {

// The entry of a typed name, exactly as typed.
QString speciesEntryName(const QString& typedName);
QString speciesMediaFilename(const QString& typedName);

// Program folder + "\QBMenus\Species.TGL" and GamePath + the game's table.
QString speciesFilePath();
QString quickBattleTablePath();

// The custom menus in the species file's order (the hidden list of custom
// menus), read through GetSpeciesName; none when the file is missing or
// cannot be read.
QStringList readCustomSpecies();

// Both tables of custom menus, read whole and written whole. A table that
// could not be read is never written: load() refuses to go on instead, so
// that a damaged, locked or newer file is never replaced by a table holding
// only what the command added.
class SpeciesTables {
public:
    SpeciesTables();
    ~SpeciesTables();
    SpeciesTables(const SpeciesTables&) = delete;
    SpeciesTables& operator=(const SpeciesTables&) = delete;

    // Reads the species file (a missing one is an empty table) and the game's
    // table (which must be there). On failure *problem names the file and
    // the reason, and nothing may be written.
    bool load(QString* problem);

    // True when either table holds an entry under the name (letter case ignored).
    bool holds(const QString& entryName) const;
    bool gameTableHolds(const QString& entryName) const;
    // Adds the entry of a typed name to both tables.
    void add(const QString& typedName);
    // Takes the entry out of both tables; false when neither held it.
    bool remove(const QString& entryName);
    // The number of entries of the species file's table.
    int speciesCount() const;

    // Writes the species file first (making the "\QBMenus\" folder when
    // missing; a table left without entries deletes the file), then the
    // game's table. When the game's table cannot be written, the species
    // file is put back as it was, so the two never disagree. On failure
    // *problem names the file and the reason.
    bool write(QString* problem);

private:
    std::unique_ptr<TGLFile> m_species;
    std::unique_ptr<TGLFile> m_game;
    std::optional<QByteArray> m_speciesBytes;  // the file as it was; none when it did not exist
};

}  // namespace gametools
