/*
 * Thin wrappers over the system calls the file layer writes with. Each one reports itself to the
 * fileCall test hook, when one is set, before making the real call, and returns the system's
 * result and errno untouched. Opens, renames, links and unlinks also report names and flags;
 * writes, truncations and flushes report only the descriptor.
 */
#include "platform/FileCalls.h"

#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace platform::sys {
namespace {

inline void seen(FileCall call, int fd, const char* name = "", int toFd = -1, const char* toName = "",
                 quint64 flags = 0)
{
    // The hook is read on each call, so a test can set or clear it between calls; names default to
    // "" so a hook never sees null.
    if (const auto hook = faultHooks().fileCall)
        hook(FileCallSeen{call, fd, name, toFd, toName, flags});
}

}  // namespace

int openat(int dirFd, const char* name, int flags, mode_t mode)
{
    seen(FileCall::Open, dirFd, name, -1, "", quint64(flags));
    return ::openat(dirFd, name, flags, mode);
}

int fsync(int fd)
{
    seen(FileCall::Sync, fd);
    return ::fsync(fd);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    seen(FileCall::Rename, fromDir, from, toDir, to);
    return ::renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    seen(FileCall::Rename, fromDir, from, toDir, to, flags);
    return ::renameat2(fromDir, from, toDir, to, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    seen(FileCall::Link, fromDir, from, toDir, to, quint64(flags));
    return ::linkat(fromDir, from, toDir, to, flags);
}

int unlinkat(int dirFd, const char* name, int flags)
{
    seen(FileCall::Unlink, dirFd, name, -1, "", quint64(flags));
    return ::unlinkat(dirFd, name, flags);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at)
{
    seen(FileCall::Write, fd);
    return ::pwrite(fd, data, size, at);
}

ssize_t copy_file_range(int in, loff_t* inOffset, int out, loff_t* outOffset, size_t size, unsigned flags)
{
    // Reported as one write to the output descriptor; the input is not reported.
    seen(FileCall::Write, out);
    return ::copy_file_range(in, inOffset, out, outOffset, size, flags);
}

int ftruncate(int fd, off_t size)
{
    seen(FileCall::Truncate, fd);
    return ::ftruncate(fd, size);
}

}  // namespace platform::sys
