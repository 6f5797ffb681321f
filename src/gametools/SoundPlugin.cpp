#include "gametools/SoundPlugin.h"

#include "app/LIB_Vantrel.h"
#include "gametools/PluginFolder.h"
#include "packager/PathSafety.h"
#include "platform/CodePage.h"

namespace gametools {

namespace {

constexpr int kWidth = 87;
const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArrayView kDefinition("Foundation.SoundDef(\"sfx/Weapons/");

QByteArray rule()
{
    return QByteArray(kWidth, '#');
}

QByteArray side()
{
    return '#' + QByteArray(kWidth - 2, ' ') + '#';
}

QByteArray boxed(const QByteArray& text)
{
    return text + QByteArray(kWidth - 1 - text.size(), ' ') + '#';
}

qsizetype lineEnd(QByteArrayView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (text[i] == '\r' || text[i] == '\n')
            return i;
    return text.size();
}

}  // namespace

QString volumeText(int percent)
{
    return QString::number(percent * 0.01, 'g', 15);
}

QString soundItem(const QString& wave, const QString& weaponWithSuffix, int volumePercent)
{
    return wave + QStringLiteral("\", \"") + weaponWithSuffix + QStringLiteral("\", ") + volumeText(volumePercent);
}

QByteArray soundPluginText(const QStringList& items, const QString& date)
{
    QByteArrayList lines{rule(),
                         boxed("#  Custom Weapon Sound Plugin"),
                         boxed("#  Created by Vantrel"),
                         "#  Date: " + platform::toAnsi(date) + QByteArray(68, ' ') + '#',
                         rule(),
                         side(),
                         "import Foundation",
                         "import App",
                         side(),
                         rule(),
                         side()};
    for (const QString& item : items)
        lines << kDefinition.toByteArray() + platform::toAnsi(item) + ')';
    lines << side() << rule();
    return lines.join(kCrLf) + kCrLf;
}

QStringList soundPluginItems(const QByteArray& text)
{
    QStringList items;
    qsizetype p = 0;
    while ((p = text.indexOf(kDefinition, p)) >= 0) {
        const qsizetype lf = text.indexOf('\n', p);
        if (lf < 0)
            break;
        const qsizetype end = (lf > 0 && text[lf - 1] == '\r') ? lf - 1 : lf;
        const qsizetype begin = p + kDefinition.size();
        if (end - 1 > begin)
            items << platform::fromAnsi(text.constData() + begin, end - 1 - begin);
        p = lf;
    }
    return items;
}

bool isPlainPythonText(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\' || u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return false;
    }
    return true;
}

QString soundPluginFileName(const QString& name)
{
    return name + QStringLiteral("_SoundPak.py");
}

QString soundPluginNameProblem(const QString& name)
{
    return packager::plainFileNameProblem(soundPluginFileName(name));
}

QString soundPluginPath(const QString& name)
{
    return LIB().GamePath + QStringLiteral("\\scripts\\Custom\\Autoload\\") + soundPluginFileName(name);
}

void WeaponNames::addFrom(const QByteArray& text)
{
    static const QByteArrayView kFireSound("SetFireSound");
    static const QByteArrayView kProjectile("Tactical.Projectiles.");
    static const QByteArrayView kClose("\")");
    // (key, how many characters after the key's start the name begins)
    const std::pair<QByteArrayView, qsizetype> searches[] = {{kFireSound, kFireSound.size() + 2},
                                                             {kProjectile, kProjectile.size()}};
    for (const auto& [key, skip] : searches) {
        qsizetype p = 0;
        while ((p = text.indexOf(key, p)) >= 0) {
            const qsizetype e = text.indexOf(kClose, p);
            if (e < 0)
                break;
            const qsizetype begin = p + skip;
            if (e > lineEnd(text, p) || begin > e) {
                p += key.size();  // no name on this line
                continue;
            }
            addName(QByteArrayView(text.constData() + begin, e - begin));
            p = e;
        }
    }
}

void WeaponNames::addName(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const QString name = platform::fromAnsi(bytes.data(), bytes.size());
    if (isPlainPythonText(name))
        m_names.insert(name);
}

QStringList WeaponNames::sorted() const
{
    QStringList names(m_names.cbegin(), m_names.cend());
    sortListOrder(names);
    return names;
}

}  // namespace gametools
