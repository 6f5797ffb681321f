#include "app/Settings.h"

#include <QSettings>

namespace {
// Organisation and application are both "Vantrel": on Linux the store is
// ~/.config/Vantrel/Vantrel.conf. A fresh object per call keeps no stale copy.
const QString kGroup = QStringLiteral("Settings/");
}  // namespace

QString GetSetting(const QString& key, const QString& defaultValue)
{
    QSettings s(QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
    const QVariant value = s.value(kGroup + key);
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void SaveSetting(const QString& key, const QString& value)
{
    QSettings s(QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
    s.setValue(kGroup + key, value);
    s.sync();
}

bool ParseSwitch(const QString& text, bool* value)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        *value = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        *value = false;
        return true;
    }
    bool isNumber = false;
    const double number = t.toDouble(&isNumber);
    if (!isNumber)
        return false;
    *value = number != 0;
    return true;
}
