#include "core/Settings.h"

#include "platform/FileOps.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <cerrno>
#include <optional>

namespace {

// Organisation and application are both "Vantrel": on Linux the store is
// ~/.config/Vantrel/Vantrel.conf.
const QString kGroup = QStringLiteral("Settings/");

QString storeFile()
{
    static const QString path = QSettings(QStringLiteral("Vantrel"), QStringLiteral("Vantrel")).fileName();
    return path;
}

// The store's bytes as they are on the disk: empty for a missing store,
// nothing for one that cannot be read (with *Reason).
std::optional<QByteArray> storedBytes(const QString& path, QString* reason)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return bytes;
    } else if (!file.exists()) {
        return QByteArray();
    }
    *reason = file.errorString();
    return std::nullopt;
}

// A private copy of the store's bytes that QSettings reads and changes: what
// is read is always what the disk holds, never a value a failed save left
// in the settings object's memory.
class StoreCopy {
public:
    explicit StoreCopy(const QByteArray& bytes)
    {
        m_ok = m_file.open() && m_file.write(bytes) == bytes.size() && m_file.flush();
        m_file.close();
    }
    bool ok() const { return m_ok; }
    QString path() const { return m_file.fileName(); }
    QByteArray bytes()
    {
        QFile f(m_file.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryFile m_file;
    bool m_ok = false;
};

}  // namespace

QString GetSetting(const QString& key, const QString& defaultValue)
{
    QString reason;
    const std::optional<QByteArray> bytes = storedBytes(storeFile(), &reason);
    if (!bytes || bytes->isEmpty())
        return defaultValue;
    StoreCopy copy(*bytes);
    if (!copy.ok())
        return defaultValue;
    const QVariant value = QSettings(copy.path(), QSettings::IniFormat).value(kGroup + key);
    return value.isValid() ? value.toString() : defaultValue;
}

bool SaveSettings(const QList<QPair<QString, QString>>& values, QString* why)
{
    const QString path = storeFile();
    const auto failed = [&](const QString& reason) {
        if (why)
            *why = QStringLiteral("%1 can't be written: %2").arg(platform::shownPath(path), reason.trimmed());
        return false;
    };
    QString reason;
    const std::optional<QByteArray> bytes = storedBytes(path, &reason);
    if (!bytes)
        return failed(reason);
    StoreCopy copy(*bytes);
    if (!copy.ok())
        return failed(QStringLiteral("no copy of it could be made in the temporary folder"));
    {
        QSettings changed(copy.path(), QSettings::IniFormat);
        for (const auto& [key, value] : values)
            changed.setValue(kGroup + key, value);
        changed.sync();
        if (changed.status() != QSettings::NoError)
            return failed(QStringLiteral("it is damaged"));
    }
    const QByteArray text = copy.bytes();
    // Replaced whole like every other file the program writes: a read-only
    // store is refused (whoever asks), and the new one is on the disk before
    // it takes the old one's place.
    if (const int code = platform::createFolders(QFileInfo(path).path()); code != 0)
        return failed(platform::errorText(code));
    platform::ReplacingFile out(path);
    if (out.open() && out.write(text.constData(), text.size()) && out.commit())
        return true;
    return failed(out.errorString());
}

bool SaveSetting(const QString& key, const QString& value, QString* why)
{
    return SaveSettings({{key, value}}, why);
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
