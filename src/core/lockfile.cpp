#include "lockfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

int open(const QByteArray& path, QString* error, bool* made)
{
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
    bool created = false;
    int fd = -1;
    // Opened when there, else made: made here alone tells the caller that nobody else uses it.
    for (int attempt = 0; fd < 0 && attempt < 4; ++attempt) {
        fd = ::open(path.constData(), flags);
        if (fd >= 0 || errno != ENOENT)
            break;
        fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, 0600);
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
    if (made)
        *made = created;
    return fd;
}

int probe(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno;
    // Only a regular file is opened: a device or a pipe planted under the name is nobody's lock.
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // A shared lock is refused only while someone holds the exclusive one; closing lets it go.
    const int rc = flock(fd, LOCK_SH | LOCK_NB);
    ::close(fd);
    return rc;
}

} // namespace lockfile
