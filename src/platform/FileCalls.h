#pragma once
// The system calls by which the file layer puts files on the disk: the opens
// of what it writes, the writes, flushes, renames, links and deletions. They
// are made through here so that a test can see a command's calls in order
// (FaultHooks::fileCall) and hold the orders that make a write survive a
// power cut: a new file on the disk before it takes a name, kept-aside bytes
// on the disk before the first byte written in place, a journal on the disk
// before the first table takes its place.

#include <QtGlobal>

#include <sys/types.h>

namespace platform {

enum class FileCall { Open, Write, Truncate, Sync, Rename, Link, Unlink };

// One call, as the test hook is told of it before it is made.
struct FileCallSeen {
    FileCall call;
    // The file (Write, Truncate, Sync, and Link of a descriptor: Name then
    // empty), else the open folder that holds Name.
    int fd = -1;
    const char* name = "";
    // Rename and Link: where to.
    int toFd = -1;
    const char* toName = "";
    // Open: its flags; Rename: renameat2's; Link and Unlink: theirs.
    quint64 flags = 0;
};

namespace sys {

int openat(int dirFd, const char* name, int flags, mode_t mode = 0);
int fsync(int fd);
int renameat(int fromDir, const char* from, int toDir, const char* to);
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags);
int unlinkat(int dirFd, const char* name, int flags);
ssize_t pwrite(int fd, const void* data, size_t size, off_t at);
ssize_t copy_file_range(int in, loff_t* inOffset, int out, loff_t* outOffset, size_t size, unsigned flags);
int ftruncate(int fd, off_t size);

}  // namespace sys
}  // namespace platform
