#pragma once
// A TGL string table: entries in the order they were added (positions 1 to
// Count), each under a key compared without regard to case.

#include "library/TGLString.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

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
    qint32 Count() const { return m_count; }
    // Throws ErrorObject with the collection's numbers: subscript out of
    // range for a bad position, invalid argument for an unknown key.
    void Remove(qint32 index);
    void Remove(const QString& key);
    // Removes the entry under Key and answers it, or null when there is
    // none: a look-up and a removal in one search.
    Entry Take(const QString& key);

private:
    // An entry beside the key it is filed under (the name's text, shared):
    // a look-up that finds one has both in one place.
    struct Slot {
        Entry entry;  // null: removed, not yet closed up
        QString key;
    };

public:
    // Iteration over the entries in table order (the collection's NewEnum).
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        const_iterator() = default;
        explicit const_iterator(const Slot* at) : m_at(at) {}
        const Entry& operator*() const { return m_at->entry; }
        const Entry* operator->() const { return &m_at->entry; }
        // The entry I places further on, without stepping there.
        const Entry& operator[](difference_type i) const { return m_at[i].entry; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        const Slot* m_at = nullptr;
    };
    const_iterator begin() const
    {
        compact();
        return const_iterator(m_slots.data());
    }
    const_iterator end() const
    {
        compact();
        return const_iterator(m_slots.data() + m_slots.size());
    }

private:
    friend class TGLFileRep;
    // The hash under which a key is filed.
    static std::uint32_t keyHash(const QString& key);
    // The reader's route for an entry that Add refuses (an empty name, which
    // some of the game's tables carry). False when the key is already taken.
    // Hash is keyHash(key).
    bool insertUnchecked(const Entry& entry, const QString& key, std::uint32_t hash);
    // Asks for the index cell where a key of this hash is looked for, ahead
    // of its insertion: a large table's index is mostly out of the cache.
    void prefetchCell(std::uint32_t hash) const;
    void reserve(qsizetype count);
    // Add's refusal of a blank name.
    static void checkName(const QString& name);

    // Removal by key leaves its slot empty and costs no move of the later
    // entries; the slots close up in one pass when positions are next
    // needed, so that a merge taking out many entries stays linear.
    void compact() const;
    struct FoldedKey;
    // The index cell of the entry under Key, or -1.
    qsizetype findCell(const FoldedKey& key) const;
    qsizetype find(const FoldedKey& key) const;
    // Takes out the entry of an index cell, or of a slot.
    void eraseCell(size_t cell);
    void eraseSlot(qsizetype slot);
    void growIndex();

    mutable std::vector<Slot> m_slots;  // in table order
    qint32 m_count = 0;
    mutable qsizetype m_holes = 0;
    // Open addressing over the slots, by the hash of the case-folded key:
    // 0 is a free cell, else slot + 1 with the key's hash beside it.
    struct Cell {
        std::uint32_t slot = 0;
        std::uint32_t hash = 0;
    };
    mutable std::vector<Cell> m_index;  // a power of two cells, at most 70 % used
};
