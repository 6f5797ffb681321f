/*
 * Reads a script's dictionary entries once into a table of keys, keeping each key's first string
 * value with "/" turned into "\"; the free function reads one key.
 */
#include "core/ShipScriptValues.h"

#include "core/PythonSource.h"

namespace shipscript {

Values::Values(const QByteArray& script)
{
    core::forEachDictEntry(script, [this](const core::PyDictEntry& entry) {
        // Indexing records the key even when its entry gives no string, so has() is true, and a
        // later entry with a string still fills it.
        std::optional<QString>& known = m_keys[entry.key];
        if (known || !entry.value)
            return;
        QString text = entry.value->value;
        known = text.replace(QLatin1Char('/'), QLatin1Char('\\'));
    });
}

std::optional<QString> Values::value(const QString& keyName) const
{
    return m_keys.value(keyName);
}

std::optional<QString> value(const QByteArray& script, const QString& keyName)
{
    return Values(script).value(keyName);
}

}  // namespace shipscript
