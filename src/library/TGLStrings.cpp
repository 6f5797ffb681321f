#include "library/TGLStrings.h"

#include "library/Blanks.h"
#include "library/ErrorObject.h"

TGLStrings::Entry TGLStrings::Add(const QString& name, const QString& data, const QString& mediaFilename,
                                  const std::optional<QString>& key)
{
    if (library::isBlank(name))
        throw ErrorObject("TGLStrings.Add", "The TGL string's Name parameter cannot be blank.  Add failed.");
    auto entry = std::make_shared<TGLString>();
    entry->setName(name);
    entry->setData(library::isBlank(data) ? QStringLiteral(" ") : data);
    entry->setMediaFilename(library::isBlank(mediaFilename) ? name + QStringLiteral(".wav") : mediaFilename);
    if (key && library::isBlank(*key))
        throw ErrorObject("TGLStrings.Add", "The Key parameter may not be a blank string.  Add failed.");
    insertUnchecked(entry, key ? *key : name);
    return entry;
}

bool TGLStrings::insertUnchecked(const Entry& entry, const QString& key)
{
    QString folded = fold(key);
    const qsizetype before = m_positions.size();
    qsizetype& slot = m_positions[folded];  // one lookup: finds or makes the slot
    if (m_positions.size() == before)
        return false;
    slot = m_entries.size();
    m_entries.append(entry);
    m_keys.append(std::move(folded));
    return true;
}

void TGLStrings::Clear()
{
    m_entries.clear();
    m_keys.clear();
    m_positions.clear();
}

TGLStrings::Entry TGLStrings::Lookup(const QString& key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? nullptr : m_entries[i];
}

TGLStrings::Entry TGLStrings::Item(qint32 index) const
{
    if (index < 1 || index > m_entries.size())
        return nullptr;
    return m_entries[index - 1];
}

TGLStrings::Entry TGLStrings::Item(const QString& key) const
{
    return Lookup(key);
}

void TGLStrings::Remove(qint32 index)
{
    if (index < 1 || index > m_entries.size())
        throw ErrorObject("TGLStrings.Remove", "Subscript out of range", ErrorObject::SubscriptOutOfRange);
    removeAt(index - 1);
}

void TGLStrings::Remove(const QString& key)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        throw ErrorObject("TGLStrings.Remove", "Invalid procedure call or argument", ErrorObject::InvalidArgument);
    removeAt(i);
}

// Full Unicode case folding, the one rule for every key comparison.
QString TGLStrings::fold(const QString& key)
{
    return key.toCaseFolded();
}

qsizetype TGLStrings::indexOf(const QString& key) const
{
    return m_positions.value(fold(key), -1);
}

void TGLStrings::removeAt(qsizetype position)
{
    m_positions.remove(m_keys[position]);
    m_entries.removeAt(position);
    m_keys.removeAt(position);
    for (qsizetype i = position; i < m_keys.size(); ++i)
        m_positions[m_keys[i]] = i;
}
