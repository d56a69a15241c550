#pragma once
// The file side of the program's advisory locks (the run guard, the owners of autosave files).

#include <QByteArray>
#include <QString>

namespace lockfile {

// Opens the lock file `path`, made with mode 0600 when missing: a regular file of this user's
// own, never reached through a link, and not inherited by programs we start (a help viewer
// would hold our locks after we end). -1 on failure, with `error` saying why. `made`, when
// given, tells whether this call made the file.
int open(const QByteArray& path, QString* error, bool* made = nullptr);
// flock, retried when a signal interrupts it; returns 0 or the errno.
int flock(int fd, int operation);
// Whether a process holds a lock on the existing file `path`, seen through a read-only
// descriptor (flock works through any), so also where the file cannot be opened for writing:
// 0 when none does, EWOULDBLOCK when one does, else the errno that keeps it from being seen.
int probe(const QByteArray& path);
QString systemError(int code);

} // namespace lockfile
