#include "ownerlock.h"

#include "lockfile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The holds of this process, by lock file: as the kernel counts a flock per open, not per
// process, a second open here would find this process's own hold in its way.
struct Holds
{
    QMutex mutex;
    QHash<QString, std::weak_ptr<OwnerLock>> byPath;
};

Holds& holds()
{
    static Holds h;
    return h;
}

// The name still leads to the file open as fd.
bool namesFile(const QByteArray& path, int fd)
{
    struct stat byName, byFd;
    return ::lstat(path.constData(), &byName) == 0 && ::fstat(fd, &byFd) == 0 && byName.st_dev == byFd.st_dev &&
           byName.st_ino == byFd.st_ino;
}

} // namespace

OwnerLock::OwnerLock(const QString& path, int fd)
    : m_path(path), m_fd(fd)
{
}

OwnerLock::~OwnerLock()
{
    Holds& h = holds();
    QMutexLocker locker(&h.mutex);
    const auto it = h.byPath.constFind(m_path);
    if (it != h.byPath.constEnd() && it->expired())
        h.byPath.erase(it);
    // Removed while still held; a file that is not ours any more (the name was taken over
    // meanwhile) stays.
    const QByteArray name = QFile::encodeName(m_path);
    if (namesFile(name, m_fd))
        ::unlink(name.constData());
    ::close(m_fd);
}

std::shared_ptr<OwnerLock> OwnerLock::hold(const QString& path, QString* why)
{
    return acquire(path, true, why);
}

std::shared_ptr<OwnerLock> OwnerLock::takeOver(const QString& path, QString* why)
{
    return acquire(path, false, why);
}

std::shared_ptr<OwnerLock> OwnerLock::acquire(const QString& path, bool shareOwn, QString* why)
{
    const QString key = QDir::cleanPath(QDir(path).absolutePath());
    Holds& h = holds();
    // Goes after the lock is let go: when another thread drops the last other share meanwhile,
    // its destructor wants the mutex.
    std::shared_ptr<OwnerLock> own;
    QMutexLocker locker(&h.mutex);
    own = h.byPath.value(key).lock();
    if (own) {
        if (shareOwn)
            return own;
        if (why)
            *why = QStringLiteral("held by this process");
        return nullptr;
    }
    const QByteArray name = QFile::encodeName(key);
    // The owner may remove the name between our open and our lock, and a new owner make it
    // again: a lock on a file the name no longer leads to is worth nothing, so try the name anew.
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString error;
        const int fd = lockfile::open(name, &error);
        if (fd < 0) {
            if (why)
                *why = error;
            return nullptr;
        }
        const int rc = lockfile::flock(fd, LOCK_EX | LOCK_NB);
        if (rc != 0) {
            ::close(fd);
            if (why)
                *why = rc == EWOULDBLOCK ? QStringLiteral("held by another process") : lockfile::systemError(rc);
            return nullptr;
        }
        if (!namesFile(name, fd)) {
            ::close(fd);
            continue;
        }
        std::shared_ptr<OwnerLock> lock(new OwnerLock(key, fd));
        h.byPath.insert(key, lock);
        return lock;
    }
    if (why)
        *why = QStringLiteral("the lock file keeps changing");
    return nullptr;
}
