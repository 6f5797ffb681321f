#pragma once
// A TGL string table: entries in the order they were added (positions 1 to
// Count), each under a key compared without regard to case.

#include "library/TGLString.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class TGLFileRep;

class TGLStrings {
public:
    using Entry = std::shared_ptr<TGLString>;

    // Appends a new entry under Key (or under Name when no key is given).
    // Blank Data becomes " ", blank MediaFilename becomes Name + ".wav".
    // Throws ErrorObject for a blank Name or a blank Key. When the key is
    // already taken nothing is added and the new entry, in no table, is
    // returned.
    Entry Add(const QString& name, const QString& data, const QString& mediaFilename,
              const std::optional<QString>& key = std::nullopt);
    void Clear();
    // The entry under Key, or null.
    Entry Lookup(const QString& key) const;
    // The entry at a position (1 = first added) or under a key; null when
    // there is none.
    Entry Item(qint32 index) const;
    Entry Item(const QString& key) const;
    qint32 Count() const { return qint32(m_entries.size()); }
    // Throws ErrorObject with the collection's numbers: subscript out of
    // range for a bad position, invalid argument for an unknown key.
    void Remove(qint32 index);
    void Remove(const QString& key);

    // Iteration over the entries in table order (the collection's NewEnum).
    using const_iterator = QList<Entry>::const_iterator;
    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

private:
    friend class TGLFileRep;
    // The reader's route for an entry that Add refuses (an empty name, which
    // some of the game's tables carry). False when the key is already taken.
    bool insertUnchecked(const Entry& entry, const QString& key);

    static QString fold(const QString& key);
    qsizetype indexOf(const QString& key) const;
    void removeAt(qsizetype position);

    QList<Entry> m_entries;
    QList<QString> m_keys;                  // folded key of each entry
    QHash<QString, qsizetype> m_positions;  // folded key -> position from 0
};
