#include "lockfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace lockfile {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

int flock(int fd, int operation)
{
    for (;;) {
        if (::flock(fd, operation) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

int open(const QByteArray& path, QString* error, bool* made, mode_t mode)
{
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
    bool created = false;
    int fd = -1;
    // Opened when there, else made: made here alone tells the caller that nobody else uses it.
    for (int attempt = 0; fd < 0 && attempt < 4; ++attempt) {
        fd = ::open(path.constData(), flags);
        if (fd >= 0 || errno != ENOENT)
            break;
        fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, mode);
        created = fd >= 0;
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        if (error)
            *error = systemError(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("not a file of this user's own");
        return -1;
    }
    // The umask may have taken bits away, an older version may have made it 0600. A file with
    // a second name is not one we made: the name in the folder may be planted to lead to a file
    // elsewhere (a hard link to another file of this account's), whose mode is none of ours.
    if ((created || st.st_nlink == 1) && (st.st_mode & 07777) != mode)
        ::fchmod(fd, mode);
    if (made)
        *made = created;
    return fd;
}

int probe(const QByteArray& path, int failOpen)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno;
    // Only a regular file is opened: a device or a pipe planted under the name is nobody's lock.
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    const int fd = failOpen ? -1 : ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failOpen ? failOpen : errno;
    // A shared lock is refused only while someone holds the exclusive one; closing lets it go.
    const int rc = flock(fd, LOCK_SH | LOCK_NB);
    ::close(fd);
    return rc;
}

int heldInLockTable(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // Lines such as "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953257 0 EOF": the device's major
    // and minor in hex, then the inode. A "->" line is a waiter, not a hold. A shared hold is
    // only another start's look (probe), never an owner's.
    const QByteArray all = table.readAll();
    for (const QByteArray& line : all.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f.at(1) == "->" || f.at(3) != "WRITE")
            continue;
        const QList<QByteArray> id = f.at(5).split(':');
        if (id.size() != 3)
            continue;
        bool okMajor = false, okMinor = false, okInode = false;
        const unsigned devMajor = id.at(0).toUInt(&okMajor, 16);
        const unsigned devMinor = id.at(1).toUInt(&okMinor, 16);
        const qulonglong inode = id.at(2).toULongLong(&okInode, 10);
        if (okMajor && okMinor && okInode && devMajor == major(st.st_dev) && devMinor == minor(st.st_dev) &&
            inode == st.st_ino)
            return 1;
    }
    return 0;
}

} // namespace lockfile
