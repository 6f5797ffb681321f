#pragma once
// The immutable mark of a file or folder, set for a test: nothing, not even
// the system's administrator, may then rename, replace or delete the file or
// change the folder's entries, so that a rename really fails as root.

#include "platform/SkipOrFail.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fstest {

// Sets or clears the mark; false where the system does not let this process.
inline bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Marks made in the middle of a command, taken away again however the test ends.
class ImmutableMarks {
public:
    explicit ImmutableMarks(QStringList paths) : m_paths(std::move(paths)) {}
    ~ImmutableMarks() { clear(); }
    void set()
    {
        for (const QString& p : m_paths)
            EXPECT_TRUE(setImmutable(p, true)) << p.toStdString();
    }
    void clear()
    {
        for (const QString& p : m_paths)
            setImmutable(p, false);
    }

private:
    QStringList m_paths;
};

}  // namespace fstest
