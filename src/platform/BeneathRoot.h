#pragma once
// Staying inside a root folder (the game folder, the program folder): the
// one rule by which this layer opens, lists and resolves a path beneath a
// folder. A path is opened relative to the folder's open handle and may not
// leave it (openat2 with RESOLVE_BENEATH). Where the kernel will not follow
// a link beneath (an absolute one, or one that goes up and comes back), the
// path is resolved, checked to lie inside, and opened again by what it
// resolved to without following any link, so that a folder swapped for a
// link between the check and the open is refused, not followed.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// True when Resolved (a native path without links) is Base or lies in it;
// a sibling whose name begins with Base's ("/games/BC2" beside "/games/BC")
// does not. *Rest (when given) gets the part below Base, without a leading
// "/" ("" for Base itself).
bool inside(QByteArrayView resolved, QByteArrayView base, QByteArray* rest = nullptr);

// Where a native path really leads, every link resolved; empty, with *Code
// (errno) when given, when the system cannot resolve it (missing, a link
// loop, too long): never the path with its links left in.
QByteArray realPath(const QByteArray& path, int* code = nullptr);
QString realPath(const QString& path);

// Where an open descriptor really is: its native path, every link resolved;
// empty when the system cannot say.
QByteArray whereIs(int fd);

// How a path beneath a root folder ended.
enum class Beneath {
    Opened,      // opened (or, for resolveBeneath, resolved inside)
    Failed,      // the system failed: errno says why
    LeadsOut,    // it leads out of the root, through a link or ".."
    BrokenLink,  // through a link that leads nowhere, or a loop of links
};

// Where the native path Full (under the root whose real path is RealRoot)
// really leads: every part that exists followed through its links, the
// parts not made yet appended as given. False with *Why when it cannot be
// resolved or leads out (*Resolved then empty). *Dangling (when given) tells
// a link that leads nowhere from a loop of links.
bool resolveBeneath(const QByteArray& realRoot, const QByteArray& full, QByteArray* resolved, Beneath* why,
                    bool* dangling = nullptr);

// Opens Rel (a relative native path, "" for the folder itself) beneath the
// open folder DirFd without following any link: -1 with errno (ELOOP at a
// link, EXDEV at "..").
int openWithoutLinks(int dirFd, const QByteArray& rel, int flags, mode_t mode = 0);

// Opens Rel beneath the open root folder RootFd, whose real path is
// RealRoot. Links that stay inside are followed; -1 with *Why saying whether
// the system failed (errno set) or the path leads out or through a broken
// link. *Dangling as for resolveBeneath.
int openBeneath(int rootFd, const QByteArray& realRoot, const QByteArray& rel, int flags, mode_t mode, Beneath* why,
                bool* dangling = nullptr);

// Where the entry Rel beneath the root leads, its links followed while they
// stay inside: its path below the root ("" for the root itself) and, when
// St is given, what it is. False with *Why.
bool entryBeneath(int rootFd, const QByteArray& realRoot, const QByteArray& rel, QByteArray* below, struct stat* st,
                  Beneath* why, bool* dangling = nullptr);

}  // namespace platform
