#include "folderfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folderfile {

namespace {

bool sameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat sa, sb;
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether the open descriptor `fd` is a new file in the folder `dir`, where QSaveFile makes it
// when it writes the name `name` itself: an unnamed file there (the kernel names its folder), or
// one named "<name>.XXXXXX" where unnamed files cannot be made.
bool madeIn(int fd, const QString& dir, const QString& name)
{
    char target[4096];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), target,
                                 sizeof target - 1);
    if (n > 0) {
        const QByteArray path(target, int(n));
        const int slash = path.lastIndexOf('/');
        return slash >= 0 && sameFile(slash == 0 ? QByteArray("/") : path.left(slash), QFile::encodeName(dir));
    }
    struct stat open;
    if (::fstat(fd, &open) != 0)
        return false;
    const QStringList beside = QDir(dir).entryList({name + QStringLiteral(".*")},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : beside) {
        struct stat st;
        if (::lstat(QFile::encodeName(dir + QLatin1Char('/') + entry).constData(), &st) == 0 &&
            st.st_dev == open.st_dev && st.st_ino == open.st_ino)
            return true;
    }
    return false;
}

} // namespace

QString open(QSaveFile& file, QIODevice::OpenMode mode)
{
    const QFileInfo where(file.fileName());
    const QByteArray name = QFile::encodeName(where.absoluteFilePath());
    struct stat st;
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(name.constData()) != 0 &&
        errno != ENOENT)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!file.open(mode)) {
        const QString reason = file.errorString();
        return reason.isEmpty() ? QStringLiteral("could not be opened for writing") : reason;
    }
    if (!madeIn(file.handle(), where.absolutePath(), where.fileName())) {
        file.cancelWriting();
        file.commit();  // lets the new file go: a cancelled write is never committed
        return QStringLiteral("a link under its name leads out of its folder");
    }
    return QString();
}

bool moveOver(const QString& from, const QString& to, QString* error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString openToRead(QFile& file, Names names, bool* isLink)
{
    if (isLink)
        *isLink = false;
    // Without waiting: a pipe put under the name would hold the open until a writer came.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP) {
            if (isLink)
                *isLink = true;
            return QStringLiteral("a symbolic link, not followed");
        }
        return QString::fromLocal8Bit(std::strerror(err));
    }
    struct stat st;
    QString refused;
    if (::fstat(fd, &st) != 0)
        refused = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(st.st_mode))
        refused = QStringLiteral("not a regular file");
    else if (names == Names::OnlyThisOne && st.st_nlink != 1)
        refused = QStringLiteral("the file has another name too");
    else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        refused = file.errorString();
    else
        return QString();  // a regular file never waits, whatever the open's flags
    ::close(fd);
    return refused;
}

} // namespace folderfile
