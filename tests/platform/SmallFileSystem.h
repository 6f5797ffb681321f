#pragma once
// A small file system of its own for a test (a tmpfs of a few kilobytes), so
// that a full disk and a read-only disk really happen. Mounting needs the
// right to mount (root, as the test machines run); without it the test that
// asks for one is skipped, and says so.

#include "platform/SkipOrFail.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace fstest {

class SmallFileSystem {
public:
    // Mounts a tmpfs of SizeKiB at the new folder Path.
    SmallFileSystem(const QString& path, int sizeKiB) : m_path(path)
    {
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(sizeKiB) + "k,mode=0777";
        m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
        if (!m_mounted)
            m_why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    // Why it could not be mounted.
    std::string why() const { return m_why.toStdString(); }
    // Makes it read-only (or writable again).
    bool setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", flags, nullptr) == 0;
    }
    // Fills it up but for Left bytes.
    bool fill(qint64 left = 0)
    {
        QFile f(m_path + QStringLiteral("/.filler"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (f.write(block) == block.size()) {
        }
        f.close();
        if (left > 0)
            f.resize(std::max<qint64>(0, f.size() - left));
        return true;
    }

private:
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};

}  // namespace fstest
