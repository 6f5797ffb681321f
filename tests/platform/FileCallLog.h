#pragma once
// The file system calls of a command, in order, as the file layer makes them
// (platform/FileCalls.h), for the tests of the orders that make a write
// survive a power cut. Each call names the file it works on by its path and
// inode, found just before it is made; the test child prints them one a line
// (child_main.cpp), so that a command of another user is seen too.

#include "platform/BeneathRoot.h"
#include "platform/FileCalls.h"
#include "platform/ReplacingFile.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fstest {

using platform::FileCall;

struct SeenCall {
    FileCall call = FileCall::Open;
    QByteArray path;    // the file, or the name the call works on
    QByteArray toPath;  // Rename, Link: the new name
    quint64 ino = 0;    // the file it works on (a Rename's or Link's source); 0: none yet
    quint64 flags = 0;

    bool is(FileCall c, quint64 inode) const { return call == c && ino == inode; }
    bool names(const QByteArray& end) const { return path.endsWith(end); }

    // One line, and back.
    QByteArray line() const
    {
        return QByteArray::number(int(call)) + '\t' + QByteArray::number(ino) + '\t' + QByteArray::number(flags) + '\t'
               + path + '\t' + toPath;
    }
    static bool parse(const QByteArray& line, SeenCall* seen)
    {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 5)
            return false;
        seen->call = FileCall(f[0].toInt());
        seen->ino = f[1].toULongLong();
        seen->flags = f[2].toULongLong();
        seen->path = f[3];
        seen->toPath = f[4];
        return true;
    }
};

inline const char* callName(FileCall call)
{
    static const char* const names[] = {"open", "write", "truncate", "sync", "rename", "link", "unlink"};
    return names[int(call)];
}

// The calls as the test shows them when it fails.
inline std::string shown(const std::vector<SeenCall>& calls)
{
    std::string out;
    for (size_t i = 0; i < calls.size(); ++i)
        out += std::to_string(i) + " " + callName(calls[i].call) + " #" + std::to_string(calls[i].ino) + " "
               + calls[i].path.toStdString() + (calls[i].toPath.isEmpty() ? "" : " -> " + calls[i].toPath.toStdString())
               + "\n";
    return out;
}

// Records while it lives (one at a time).
class FileCallLog {
public:
    std::vector<SeenCall> calls;
    // Told of each call before it is made, after it is recorded.
    std::function<void(const SeenCall&)> before;

    FileCallLog()
    {
        s_current = this;
        platform::faultHooks().fileCall = &seen;
    }
    ~FileCallLog()
    {
        platform::faultHooks().fileCall = nullptr;
        s_current = nullptr;
    }
    FileCallLog(const FileCallLog&) = delete;
    FileCallLog& operator=(const FileCallLog&) = delete;

    // The first call at or after From for which Match holds; -1 when none.
    std::ptrdiff_t find(const std::function<bool(const SeenCall&)>& match, std::ptrdiff_t from = 0) const
    {
        return findIn(calls, match, from);
    }
    static std::ptrdiff_t findIn(const std::vector<SeenCall>& calls, const std::function<bool(const SeenCall&)>& match,
                                 std::ptrdiff_t from = 0)
    {
        for (size_t i = size_t(std::max<std::ptrdiff_t>(from, 0)); i < calls.size(); ++i)
            if (match(calls[i]))
                return std::ptrdiff_t(i);
        return -1;
    }

    static SeenCall describe(const platform::FileCallSeen& c)
    {
        SeenCall s;
        s.call = c.call;
        s.flags = c.flags;
        struct stat st;
        switch (c.call) {
        case FileCall::Write:
        case FileCall::Truncate:
        case FileCall::Sync:
            s.path = platform::whereIs(c.fd);
            if (::fstat(c.fd, &st) == 0)
                s.ino = st.st_ino;
            break;
        case FileCall::Link:
            if (c.flags & AT_EMPTY_PATH) {
                s.path = platform::whereIs(c.fd);
                if (::fstat(c.fd, &st) == 0)
                    s.ino = st.st_ino;
            } else {
                s.path = pathOf(c.fd, c.name);
                if (::fstatat(c.fd, c.name, &st, (c.flags & AT_SYMLINK_FOLLOW) ? 0 : AT_SYMLINK_NOFOLLOW) == 0)
                    s.ino = st.st_ino;
            }
            s.toPath = pathOf(c.toFd, c.toName);
            break;
        case FileCall::Open:
        case FileCall::Rename:
        case FileCall::Unlink:
            s.path = pathOf(c.fd, c.name);
            if (::fstatat(c.fd, c.name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                s.ino = st.st_ino;
            if (c.call == FileCall::Rename)
                s.toPath = pathOf(c.toFd, c.toName);
            break;
        }
        return s;
    }

private:
    static QByteArray pathOf(int dirFd, const char* name)
    {
        if (name[0] == '/')
            return QByteArray(name);
        QByteArray dir;
        if (dirFd == AT_FDCWD) {
            char cwd[4096];
            dir = ::getcwd(cwd, sizeof cwd) ? QByteArray(cwd) : QByteArray();
        } else {
            dir = platform::whereIs(dirFd);
        }
        return dir + '/' + name;
    }
    static void seen(const platform::FileCallSeen& c)
    {
        FileCallLog* log = s_current;
        if (!log)
            return;
        const SeenCall call = describe(c);
        log->calls.push_back(call);
        if (log->before)
            log->before(call);
    }
    static inline FileCallLog* s_current = nullptr;
};

}  // namespace fstest
