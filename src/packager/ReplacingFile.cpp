#include "packager/ReplacingFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace packager {
namespace {

std::filesystem::path fsPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace

ReplacingFile::ReplacingFile(QString target) : m_target(std::move(target)) {}

ReplacingFile::~ReplacingFile()
{
    if (!m_committed && !m_file.fileName().isEmpty()) {
        m_file.close();
        m_file.remove();
    }
}

bool ReplacingFile::fail(const QString& error)
{
    m_error = error;
    return false;
}

bool ReplacingFile::open()
{
    const QFileInfo target(m_target);
    // The partial file lies in the target's own folder, so that putting it in
    // place is one rename on the same file system.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = target.path() + QStringLiteral("/.vantrel-%1.part")
                                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_file.setFileName(name);
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (QFileInfo::exists(name))
            continue;
        break;
    }
    const QString error = m_file.errorString();
    m_file.setFileName(QString());
    return fail(error);
}

bool ReplacingFile::write(const char* data, qint64 size)
{
    if (m_file.write(data, size) != size)
        return fail(m_file.errorString());
    return true;
}

bool ReplacingFile::commit()
{
    if (!m_file.flush())
        return fail(m_file.errorString());
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    const QFileInfo existing(m_target);
    if (existing.exists())
        m_file.setPermissions(existing.permissions());
    // Unlike QFile::rename, this replaces an existing target in one step.
    std::error_code ec;
    std::filesystem::rename(fsPath(m_file.fileName()), fsPath(m_target), ec);
    if (ec)
        return fail(QString::fromStdString(ec.message()));
    m_committed = true;
    return true;
}

CopyResult ReplacingFile::append(QFile& source, qint64 offset, qint64 size, std::vector<char>& buffer,
                                 QString* error)
{
    qint64 done = 0;
#ifdef Q_OS_LINUX
    // The kernel's copy, much faster than reading and writing here. Any
    // refusal (another file system, an old kernel) falls back to reading and
    // writing the rest, which also tells a read failure from a write failure.
    const int in = source.handle();
    const int out = m_file.handle();
    while (in >= 0 && out >= 0 && done < size) {
        loff_t from = offset + done;
        const ssize_t n = ::copy_file_range(in, &from, out, nullptr, size_t(size - done), 0);
        if (n <= 0)
            break;
        done += n;
    }
    if (done > 0 && !m_file.seek(m_file.pos() + done)) {  // keep QFile's idea of the position
        *error = m_file.errorString();
        return CopyResult::WriteFailed;
    }
#endif
    if (done < size && !source.seek(offset + done)) {
        *error = source.errorString();
        return CopyResult::ReadFailed;
    }
    while (done < size) {
        const qint64 n = source.read(buffer.data(), std::min<qint64>(size - done, qint64(buffer.size())));
        if (n <= 0) {
            *error = n < 0 ? source.errorString() : QStringLiteral("the file ended early");
            return CopyResult::ReadFailed;
        }
        if (!write(buffer.data(), n)) {
            *error = m_error;
            return CopyResult::WriteFailed;
        }
        done += n;
    }
    return CopyResult::Done;
}

}  // namespace packager
