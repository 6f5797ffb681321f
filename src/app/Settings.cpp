/*
 * Reads and writes text values under the "Settings/" group of the per-user QSettings store, and
 * parses switch texts. Each call builds its own QSettings object. SaveSetting syncs at once, and
 * on failure it looks for a reason by opening the store's file itself.
 */
#include "app/Settings.h"

#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QSettings>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Organisation and application are both "Vantrel": on Linux the store is
// ~/.config/Vantrel/Vantrel.conf. A fresh object per call keeps no stale copy.
const QString kGroup = QStringLiteral("Settings/");
}  // namespace

QString GetSetting(const QString& key, const QString& defaultValue)
{
    QSettings s(QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
    const QVariant value = s.value(kGroup + key);
    // Only an absent key gives an invalid QVariant, so a stored empty text comes back as empty,
    // not as the default.
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

bool SaveSetting(const QString& key, const QString& value, QString* why)
{
    QSettings s(QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
    s.setValue(kGroup + key, value);
    s.sync();
    if (s.status() == QSettings::NoError)
        return true;
    if (why) {
        // The store says only that it failed; the system says why.
        QString reason = QStringLiteral("it is damaged");
        if (s.status() == QSettings::AccessError) {
            // Opening for append writes nothing, but a failure here sets errno, for example to
            // permission denied, which QSettings does not pass on.
            const int fd = ::open(QFile::encodeName(s.fileName()).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                                  0600);
            reason = fd < 0 ? platform::systemReason(errno) : QStringLiteral("it could not be written");
            if (fd >= 0)
                ::close(fd);
        }
        *why = QStringLiteral("%1 can't be written: %2").arg(platform::shownPath(s.fileName()), reason);
    }
    return false;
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
    // " 0 " trims to "0" and reads as 0, giving false; "2.5" gives true; "yes" is no number and is
    // refused.
    const double number = t.toDouble(&isNumber);
    if (!isNumber)
        return false;
    *value = number != 0;
    return true;
}
