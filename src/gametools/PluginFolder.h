#pragma once
// The game's ship plugins in "\scripts\Custom\Ships\": N.py is an enabled
// plugin, N.Disabled the same plugin switched off (the game loads only
// "*.py"), N.pyc the game's compiled copy of N.py. Switching renames, and a
// rename never replaces a file that is already there.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace gametools {

// The list order of the page's sorted lists: letters without regard to case,
// then (for names equal but for case) by character code, so the order is
// total and the same on every system.
bool listOrderLess(const QString& a, const QString& b);
void sortListOrder(QStringList& names);

struct PluginLists {
    QStringList enabled;   // "*.py" less ".py", without "__init__", in list order
    QStringList disabled;  // "*.Disabled" less ".Disabled", in list order
};
PluginLists readPluginLists();

// The result of one switch on one plugin.
struct SwitchResult {
    bool ok = false;
    QString problem;  // when not ok: what went wrong, naming the file
};

// N.py becomes N.Disabled, then N.pyc is deleted. Refused, with nothing
// changed, when N.Disabled is already there.
SwitchResult disablePlugin(const QString& name);
// N.Disabled becomes N.py. Refused, with nothing changed, when N.py is
// already there.
SwitchResult enablePlugin(const QString& name);
// Deletes every file named N, a point and one extension (no further point):
// N.py, N.pyc, N.Disabled... The name is compared as it is, never read as a
// pattern. Files already gone are no failure.
SwitchResult deletePluginFiles(const QString& name);
// Deletes N.Disabled; one already gone is no failure.
SwitchResult deleteDisabledPlugin(const QString& name);

// N.py's size and time; false when it is not a file.
bool stamp(const QString& name, qint64* size, qint64* modifiedNs);
// N.py's text, through ReadTextFile.
QByteArray readPlugin(const QString& name);

// What was read of each enabled plugin, read once and read again only when
// a file's size or time changes. Reads go through ReadTextFile, so the Game
// Tools screen's progress bar moves while they run.
template <typename Value>
class PluginCache {
public:
    // What Read made of N.py's text; Value() when it is missing or unreadable.
    template <typename Read>
    Value get(const QString& name, Read read)
    {
        qint64 size = 0, modified = 0;
        if (!stamp(name, &size, &modified)) {
            m_entries.remove(name);
            return Value();
        }
        const auto it = m_entries.constFind(name);
        if (it != m_entries.constEnd() && it->size == size && it->modifiedNs == modified)
            return it->value;
        Entry entry{size, modified, read(readPlugin(name))};
        m_entries.insert(name, entry);
        return entry.value;
    }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        qint64 size = -1;
        qint64 modifiedNs = -1;
        Value value;
    };
    QHash<QString, Entry> m_entries;
};

// The whole texts of the enabled plugins.
class PluginTextCache {
public:
    // The text of N.py; empty when it is missing or unreadable.
    QByteArray text(const QString& name)
    {
        return m_cache.get(name, [](const QByteArray& text) { return text; });
    }
    void clear() { m_cache.clear(); }

private:
    PluginCache<QByteArray> m_cache;
};

}  // namespace gametools
