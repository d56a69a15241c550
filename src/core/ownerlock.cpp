#include "ownerlock.h"

#include "lockfile.h"
#include "services.h"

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

constexpr mode_t readableByAll = 0644;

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
    return acquire(path, true, why, nullptr);
}

std::shared_ptr<OwnerLock> OwnerLock::takeOver(const QString& path, QString* why, Refusal* refusal)
{
    return acquire(path, false, why, refusal);
}

std::shared_ptr<OwnerLock> OwnerLock::acquire(const QString& path, bool shareOwn, QString* why, Refusal* refusal)
{
    const auto refuse = [why, refusal](Refusal kind, const QString& reason) {
        if (why)
            *why = reason;
        if (refusal)
            *refusal = kind;
        return nullptr;
    };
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
        return refuse(Refusal::Held, QStringLiteral("held by this process"));
    }
    const QByteArray name = QFile::encodeName(key);
    const auto& fault = lmServices().lockFault;
    // The owner may remove the name between our open and our lock, and a new owner make it
    // again: a lock on a file the name no longer leads to is worth nothing, so try the name anew.
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString error;
        bool made = false;
        const int failed = fault ? fault(Services::LockCall::OpenForWriting, name) : 0;
        if (failed)
            error = lockfile::systemError(failed);
        const int fd = failed ? -1 : lockfile::open(name, &error, &made, readableByAll);
        if (fd < 0) {
            // A file we may not write (another account's, read-only, on a read-only mount) can
            // still be locked by its owner.
            if (heldElsewhere(name))
                return refuse(Refusal::Held, QStringLiteral("held by another process"));
            return refuse(Refusal::Unlockable, error);
        }
        int rc = fault ? fault(Services::LockCall::LockExclusive, name) : 0;
        if (rc == 0)
            rc = lockfile::flock(fd, LOCK_EX | LOCK_NB);
        if (rc == EWOULDBLOCK) {
            ::close(fd);
            return refuse(Refusal::Held, QStringLiteral("held by another process"));
        }
        if (rc != 0) {
            // No lock here at all (ENOLCK, EOPNOTSUPP, ...): a file made only for it is left to nobody.
            if (made && namesFile(name, fd))
                ::unlink(name.constData());
            ::close(fd);
            return refuse(Refusal::Unlockable, lockfile::systemError(rc));
        }
        if (!namesFile(name, fd)) {
            ::close(fd);
            continue;
        }
        std::shared_ptr<OwnerLock> lock(new OwnerLock(key, fd));
        h.byPath.insert(key, lock);
        return lock;
    }
    // Others keep making and removing it: they are running.
    return refuse(Refusal::Held, QStringLiteral("the lock file keeps changing"));
}

bool OwnerLock::heldElsewhere(const QByteArray& path)
{
    const auto& fault = lmServices().lockFault;
    const int seen = lockfile::probe(path, fault ? fault(Services::LockCall::OpenForReading, path) : 0);
    if (seen == EWOULDBLOCK)
        return true;
    // Not even readable (another account's file from an older version, or a third account's):
    // the kernel still lists the hold. Where nothing can tell, it counts as free.
    return seen != 0 && lockfile::heldInLockTable(path) == 1;
}

bool OwnerLock::isHeld(const QString& path)
{
    const QString key = QDir::cleanPath(QDir(path).absolutePath());
    QMutexLocker locker(&holds().mutex);
    return heldByAnyone(key);
}

bool OwnerLock::heldByAnyone(const QString& key)
{
    return holds().byPath.value(key).lock() || heldElsewhere(QFile::encodeName(key));
}

bool OwnerLock::removeUnheld(const QString& path, QString* why)
{
    const QString key = QDir::cleanPath(QDir(path).absolutePath());
    // Held while the name goes, so nobody of this process takes the file meanwhile.
    QMutexLocker locker(&holds().mutex);
    if (heldByAnyone(key)) {
        if (why)
            *why = QStringLiteral("held by a process");
        return false;
    }
    if (::unlink(QFile::encodeName(key).constData()) != 0 && errno != ENOENT) {
        if (why)
            *why = lockfile::systemError(errno);
        return false;
    }
    return true;
}
