/*
 * Keeps one instance running per key by an exclusive flock on a lock file in a per-user folder.
 * The file name is a hex SHA-1 of the key and a fixed suffix, so every process with the same key
 * meets the same file. openLockFile opens it lazily and keeps the descriptor until the destructor;
 * isAnotherRunning looks with a shared lock, tryToRun takes the exclusive one, release lets it go
 * but leaves the file. instanceFolder picks the folder: the runtime folder when private, else a
 * 0700 folder of this user's in the temporary folder.
 */
#include "runguard.h"

#include "lockfile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using lockfile::systemError;

// Directory owned by the effective user with no group or other bits: 0700 passes, 0750 fails.
bool isPrivateFolder(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

// cleanPath drops a trailing slash: "/run/user/1000/" gives "/run/user/1000/" plus 40 hex digits
// plus ".lock".
RunGuard::RunGuard(const QString& key, const QString& folder)
    : key(key),
      lockFile(QDir::cleanPath(folder) + QLatin1Char('/') + generateKeyHash(key, QStringLiteral("_memLockKey")) +
               QStringLiteral(".lock"))
{
}

RunGuard::~RunGuard()
{
    release();
    if (fd >= 0)
        ::close(fd);
}

QString RunGuard::generateKeyHash(const QString& key, const QString& suffix)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(key.toUtf8());
    hash.addData(suffix.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

// A failure leaves fd at -1 and the reason in error, so a later call tries to open again.
bool RunGuard::openLockFile()
{
    if (fd >= 0)
        return true;
    fd = lockfile::open(QFile::encodeName(lockFile), &error);
    if (fd < 0)
        return false;
    error.clear();
    return true;
}

bool RunGuard::isAnotherRunning()
{
    // Once held, a shared flock through the same descriptor would turn our own exclusive lock into
    // a shared one.
    if (held || !openLockFile())
        return false;
    // A shared lock is refused only while someone holds the exclusive one.
    const int rc = lockfile::flock(fd, LOCK_SH | LOCK_NB);
    if (rc == 0) {
        // Let go at once, or this look would block another start's exclusive lock.
        lockfile::flock(fd, LOCK_UN);
        return false;
    }
    if (rc == EWOULDBLOCK)
        return true;
    // Neither free nor held: reported as not running, with the reason in error.
    error = systemError(rc);
    return false;
}

bool RunGuard::tryToRun()
{
    if (held)
        return true;
    if (!openLockFile())
        return false;
    const int rc = lockfile::flock(fd, LOCK_EX | LOCK_NB);
    if (rc == 0) {
        held = true;
        return true;
    }
    // EWOULDBLOCK is the normal answer while another instance runs, so it sets no error.
    if (rc != EWOULDBLOCK)
        error = systemError(rc);
    return false;
}

void RunGuard::release()
{
    // The file stays: removing it would let a later start lock a new file while a starter that
    // opened the old one locks that one.
    if (held)
        lockfile::flock(fd, LOCK_UN);
    held = false;
}

InstanceFolder instanceFolder(const QString& runtimeDir, const QString& tempBase)
{
    InstanceFolder out;
    struct stat st;
    if (!runtimeDir.isEmpty()) {
        const QByteArray runtime = QFile::encodeName(runtimeDir);
        // lstat rejects a symlink under the name; a relative path is rejected before any lookup.
        if (runtime.startsWith('/') && ::lstat(runtime.constData(), &st) == 0 && isPrivateFolder(st)) {
            out.path = QDir::cleanPath(runtimeDir);
            return out;
        }
        qWarning() << "XDG_RUNTIME_DIR is not a folder of this user's own, using the temporary folder:" << runtimeDir;
    }

    // With tempBase "/tmp" and effective user 1000 this is "/tmp/lumeroc-1000".
    out.path = QDir::cleanPath(tempBase) + QStringLiteral("/lumeroc-") + QString::number(::geteuid());
    const QByteArray path = QFile::encodeName(out.path);
    // EEXIST means a folder of an earlier start, reused after the checks below.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        out.problem = InstanceFolder::Unusable;
        out.detail = systemError(errno);
        return out;
    }
    if (::lstat(path.constData(), &st) != 0) {
        out.problem = InstanceFolder::Unusable;
        out.detail = systemError(errno);
        return out;
    }
    // lstat again, so a symlink or another user's folder planted under the name counts as NotOwn.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        out.problem = InstanceFolder::NotOwn;
        return out;
    }
    if ((st.st_mode & 077) != 0) {
        // Ours, but opened to others by hand. Close it through a descriptor of that very folder;
        // what others may have put in it is checked where it is used (lock owner, socket peer).
        const int dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat again;
        const bool closed = dir >= 0 && ::fstat(dir, &again) == 0 && again.st_dev == st.st_dev &&
                            again.st_ino == st.st_ino && ::fchmod(dir, 0700) == 0;
        // errno is read before close, which may change it.
        const int code = closed ? 0 : errno;
        if (dir >= 0)
            ::close(dir);
        if (!closed) {
            out.problem = InstanceFolder::Unusable;
            out.detail = code ? systemError(code) : QStringLiteral("changed while it was checked");
            return out;
        }
        qWarning() << "Instance folder was open to others, closed it:" << out.path;
    }
    return out;
}

InstanceFolder instanceFolder()
{
    return instanceFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
}
