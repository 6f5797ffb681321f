#include "gametools/ShipScriptValues.h"

namespace shipscript {

QString keyText(const QString& keyName)
{
    return QLatin1Char('"') + keyName + QStringLiteral("\": \"");
}

std::optional<QString> value(const QString& script, const QString& keyName)
{
    const QString key = keyText(keyName);
    const qsizetype p = script.indexOf(key);
    if (p < 0)
        return std::nullopt;
    const qsizetype v = p + key.size();
    const qsizetype q = script.indexOf(QLatin1Char(','), v);
    // A comma right after the opening quote leaves no room for the closing one.
    if (q < 0 || q - 1 < v)
        return std::nullopt;
    QString result = script.mid(v, q - 1 - v);
    result.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return result;
}

}  // namespace shipscript
