/*
 * Turns a ship name into an identifier for a plugin's ShipDef line, and finds that identifier
 * again in a plugin's text.
 */
#include "gametools/ShipDefIdentifier.h"

namespace gametools {

namespace {

bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

QString ShipDefIdentifier(const QString& shipName)
{
    QString id;
    id.reserve(shipName.size());
    // Only ASCII letters, digits and underscores are kept, and a leading digit gets an underscore:
    // "Q's 2nd" gives "Qs2nd", "2nd Fleet" gives "_2ndFleet".
    for (const QChar c : shipName)
        if (c.unicode() < 128 && isIdentifierChar(char(c.unicode())))
            id.append(c);
    if (!id.isEmpty() && id.front().isDigit())
        id.prepend(QLatin1Char('_'));
    return id;
}

QString ShipDefIdentifierOfPlugin(const QByteArray& pluginText)
{
    static const QByteArray prefix = QByteArrayLiteral("Foundation.ShipDef.");
    qsizetype from = 0;
    while (from < pluginText.size()) {
        qsizetype end = pluginText.indexOf('\n', from);
        if (end < 0)
            end = pluginText.size();
        const QByteArrayView line(pluginText.constData() + from, end - from);
        if (line.startsWith(prefix)) {
            qsizetype i = prefix.size();
            while (i < line.size() && isIdentifierChar(line[i]))
                ++i;
            // A line counts only when the identifier is non-empty, does not start with a digit and
            // is followed by " =": "Foundation.ShipDef.Galaxy.desc = ..." stops at the dot and is
            // skipped.
            const bool named = i > prefix.size() && !(line[prefix.size()] >= '0' && line[prefix.size()] <= '9');
            if (named && line.sliced(i).startsWith(" ="))
                return QString::fromLatin1(line.sliced(prefix.size(), i - prefix.size()));
        }
        from = end + 1;
    }
    return QString();
}

}  // namespace gametools
