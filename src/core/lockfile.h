#pragma once
// The file side of the program's advisory locks (the run guard, the owners of autosave files).

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace lockfile {

// Opens the lock file `path`, made when missing: a regular file of this user's own, never
// reached through a link, and not inherited by programs we start (a help viewer would hold our
// locks after we end). Its mode is set to `mode`, whatever the umask or an older version made,
// where this call made it or the file has no other name: a name never changes a file elsewhere.
// -1 on failure, with `error` saying why. `made`, when given, tells whether this call made the file.
int open(const QByteArray& path, QString* error, bool* made = nullptr, mode_t mode = 0600);
// flock, retried when a signal interrupts it; returns 0 or the errno.
int flock(int fd, int operation);
// Whether a process holds a lock on the existing file `path`, seen through a read-only
// descriptor (flock works through any), so also where the file cannot be opened for writing:
// 0 when none does, EWOULDBLOCK when one does, else the errno that keeps it from being seen.
// `failOpen`, when not 0, is the errno its open fails with (a test's stand-in for a file we may
// not read).
int probe(const QByteArray& path, int failOpen = 0);
// Whether the kernel's table of held locks lists an exclusive lock on the file `path`: what
// tells a hold where the file cannot be opened at all (another account's file we may not read).
// 1 held, 0 not, -1 when nothing can tell (no such table, or the file cannot be looked up).
int heldInLockTable(const QByteArray& path);
QString systemError(int code);

} // namespace lockfile
