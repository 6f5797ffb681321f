/*
 * Keeps entries in insertion order in a slot vector, beside an open-addressing index that maps
 * each case-folded key hash to its slot. Look-ups probe the index and compare the folded key text
 * only when the stored hashes match. Removal by key empties its slot, leaving a hole. compact
 * closes those holes the next time positions are needed: by Item or Remove with a position, or by
 * begin and end.
 */
#include "library/TGLStrings.h"

#include "library/Blanks.h"
#include "library/ErrorObject.h"
#include "platform/FoldedText.h"

// A key as the table compares it: by its full Unicode case folding, the
// one rule for every operation (FoldedText.h).
struct TGLStrings::FoldedKey {
    // Holds a reference to the caller's key, so it must not outlive that string; the hash is
    // computed once here.
    explicit FoldedKey(const QString& key) : given(key), hash(keyHash(key)) {}
    FoldedKey(const QString& key, std::uint32_t keyHash) : given(key), hash(keyHash) {}
    bool matches(const QString& other) const { return platform::foldedEqual(given, other); }

    const QString& given;
    std::uint32_t hash;
};

TGLStrings::Entry TGLStrings::Add(const QString& name, const QString& data, const QString& mediaFilename,
                                  const std::optional<QString>& key)
{
    checkName(name);
    auto entry = std::make_shared<TGLString>();
    entry->setName(name);
    entry->setData(library::isBlank(data) ? QStringLiteral(" ") : data);
    entry->setMediaFilename(library::isBlank(mediaFilename) ? name + QStringLiteral(".wav") : mediaFilename);
    if (key && library::isBlank(*key))
        throw ErrorObject("TGLStrings.Add", "The Key parameter may not be a blank string.  Add failed.");
    const QString& filedUnder = key ? *key : name;
    insertUnchecked(entry, filedUnder, keyHash(filedUnder));
    return entry;
}

// The same 32-bit value is stored in each cell and compared before the costlier folded equality
// test.
std::uint32_t TGLStrings::keyHash(const QString& key)
{
    return std::uint32_t(platform::foldedHash(key));
}

void TGLStrings::prefetchCell(std::uint32_t hash) const
{
    if (!m_index.empty())
        __builtin_prefetch(&m_index[hash & (m_index.size() - 1)]);
}

void TGLStrings::checkName(const QString& name)
{
    if (library::isBlank(name))
        throw ErrorObject("TGLStrings.Add", "The TGL string's Name parameter cannot be blank.  Add failed.");
}

bool TGLStrings::insertUnchecked(const Entry& entry, const QString& key, std::uint32_t hash)
{
    const FoldedKey wanted(key, hash);
    // Grows before inserting once the index would pass 70 % use: with 16 cells, 16*7/10 = 11, so
    // an insert made when 11 entries are present doubles the index to 32 first.
    if ((qsizetype(m_index.size()) * 7) / 10 <= m_count)
        growIndex();
    // One walk of the run: a key already there ends it, else the first free
    // cell takes the new one.
    const size_t mask = m_index.size() - 1;
    size_t cell = wanted.hash & mask;
    // The load limit leaves a free cell, so this walk always ends.
    for (; m_index[cell].slot != 0; cell = (cell + 1) & mask) {
        const Cell& c = m_index[cell];
        if (c.hash == wanted.hash && wanted.matches(m_slots[c.slot - 1].key))
            return false;
    }
    // The slot is stored plus one so that 0 can mean a free cell; appending keeps the entries in
    // insertion order.
    m_index[cell] = {std::uint32_t(m_slots.size() + 1), wanted.hash};
    m_slots.push_back({entry, key});
    ++m_count;
    return true;
}

void TGLStrings::reserve(qsizetype count)
{
    m_slots.reserve(size_t(count));
    while ((qsizetype(m_index.size()) * 7) / 10 <= count)
        growIndex();
}

void TGLStrings::growIndex()
{
    std::vector<Cell> old = std::move(m_index);
    // Doubling keeps the size a power of two for the mask. Cells are placed again from their
    // stored hashes, so no key is hashed again, and slot numbers stay as they were.
    m_index.assign(old.empty() ? 16 : old.size() * 2, Cell{});
    const size_t mask = m_index.size() - 1;
    for (const Cell& c : old) {
        if (c.slot == 0)
            continue;
        size_t cell = c.hash & mask;
        while (m_index[cell].slot != 0)
            cell = (cell + 1) & mask;
        m_index[cell] = c;
    }
}

void TGLStrings::Clear()
{
    m_slots.clear();
    m_index.clear();
    m_count = 0;
    m_holes = 0;
}

TGLStrings::Entry TGLStrings::Lookup(const QString& key) const
{
    const qsizetype slot = find(FoldedKey(key));
    return slot < 0 ? nullptr : m_slots[size_t(slot)].entry;
}

TGLStrings::Entry TGLStrings::Item(qint32 index) const
{
    // Positions are checked against Count, which excludes holes; after compact, slots are
    // contiguous, so position minus one is the slot.
    if (index < 1 || index > m_count)
        return nullptr;
    compact();
    return m_slots[size_t(index - 1)].entry;
}

TGLStrings::Entry TGLStrings::Item(const QString& key) const
{
    return Lookup(key);
}

void TGLStrings::Remove(qint32 index)
{
    if (index < 1 || index > m_count)
        throw ErrorObject("TGLStrings.Remove", "Subscript out of range", ErrorObject::SubscriptOutOfRange);
    compact();
    eraseSlot(index - 1);
}

void TGLStrings::Remove(const QString& key)
{
    const qsizetype cell = findCell(FoldedKey(key));
    if (cell < 0)
        throw ErrorObject("TGLStrings.Remove", "Invalid procedure call or argument", ErrorObject::InvalidArgument);
    eraseCell(size_t(cell));
}

TGLStrings::Entry TGLStrings::Take(const QString& key)
{
    const qsizetype cell = findCell(FoldedKey(key));
    if (cell < 0)
        return nullptr;
    // The entry is moved out before eraseCell resets the slot.
    Entry taken = std::move(m_slots[m_index[size_t(cell)].slot - 1].entry);
    eraseCell(size_t(cell));
    return taken;
}

qsizetype TGLStrings::findCell(const FoldedKey& wanted) const
{
    if (m_index.empty())
        return -1;
    const size_t mask = m_index.size() - 1;
    for (size_t cell = wanted.hash & mask; m_index[cell].slot != 0; cell = (cell + 1) & mask) {
        const Cell& c = m_index[cell];
        if (c.hash == wanted.hash && wanted.matches(m_slots[c.slot - 1].key))
            return qsizetype(cell);
    }
    return -1;
}

qsizetype TGLStrings::find(const FoldedKey& wanted) const
{
    const qsizetype cell = findCell(wanted);
    return cell < 0 ? -1 : qsizetype(m_index[size_t(cell)].slot) - 1;
}

void TGLStrings::eraseSlot(qsizetype slot)
{
    const size_t mask = m_index.size() - 1;
    // The key's hash is recomputed to find where its run starts; the walk stops at the cell that
    // points to this slot.
    size_t cell = keyHash(m_slots[size_t(slot)].key) & mask;
    while (m_index[cell].slot != std::uint32_t(slot + 1))
        cell = (cell + 1) & mask;
    eraseCell(cell);
}

void TGLStrings::eraseCell(size_t cell)
{
    const size_t mask = m_index.size() - 1;
    const qsizetype slot = qsizetype(m_index[cell].slot) - 1;
    // Backward shift: each later cell of the run that may sit in the freed
    // one moves up, so that no look-up stops short at a gap.
    for (size_t next = (cell + 1) & mask; m_index[next].slot != 0; next = (next + 1) & mask) {
        const size_t home = m_index[next].hash & mask;
        // A cell may move back only if its home is not cyclically between the freed cell and
        // itself. With cell 5 and next 7: home 6 gives 1 < 2, so it stays; home 4 gives 3 >= 2, so
        // it moves.
        if (((next - home) & mask) >= ((next - cell) & mask)) {
            m_index[cell] = m_index[next];
            cell = next;
        }
    }
    m_index[cell] = Cell{};
    // The slot is left as a hole, while Count drops at once.
    m_slots[size_t(slot)] = Slot{};
    --m_count;
    ++m_holes;
}

void TGLStrings::compact() const
{
    if (m_holes == 0)
        return;
    std::vector<std::uint32_t> moved(m_slots.size(), 0);
    size_t to = 0;
    for (size_t from = 0; from < m_slots.size(); ++from) {
        if (!m_slots[from].entry)
            continue;
        if (to != from)
            m_slots[to] = std::move(m_slots[from]);
        // The new position is stored plus one, matching the cell form: slots [A, hole, C] map A to
        // 1 and C to 2.
        moved[from] = std::uint32_t(++to);
    }
    m_slots.resize(to);
    // Only slot numbers change; the hashes and cell places stay valid.
    for (Cell& c : m_index)
        if (c.slot != 0)
            c.slot = moved[c.slot - 1];
    m_holes = 0;
}
