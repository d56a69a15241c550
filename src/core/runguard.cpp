#include "runguard.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

RunGuard::MemLock::MemLock(const QString& path)
{
    // O_NOFOLLOW and the owner check: in a shared temporary folder someone else may have put a
    // file (or a link) under our name; a lock on it could be held against us forever.
    fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0)
        qWarning() << "Instance lock not usable:" << path;
}

RunGuard::MemLock::~MemLock()
{
    if (fd >= 0)
        ::close(fd);
}

void RunGuard::MemLock::acquire()
{
    while (fd >= 0 && ::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

void RunGuard::MemLock::release()
{
    if (fd >= 0)
        ::flock(fd, LOCK_UN);
}

namespace {

QString folderOrTemp(const QString& folder)
{
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

RunGuard::RunGuard(const QString& key, const QString& folder)
    : key(key),
      memLockKey(generateKeyHash(key, QStringLiteral("_memLockKey"))),
      sharedmemKey(generateKeyHash(key, QStringLiteral("_sharedmemKey"))),
      segmentFile(folderOrTemp(folder) + QStringLiteral("/qipc_sharedmemory_") + sharedmemKey),
      memLock(folderOrTemp(folder) + QStringLiteral("/qipc_lock_") + memLockKey)
{
    // Attaching and dropping frees a segment left behind by an instance that was killed.
    memLock.acquire();
    {
        QSharedMemory fix;
        fix.setNativeKey(segmentFile);
        fix.attach();
    }
    memLock.release();
}

RunGuard::~RunGuard()
{
    release();
}

QString RunGuard::generateKeyHash(const QString& key, const QString& suffix)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(key.toUtf8());
    hash.addData(suffix.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

bool RunGuard::isAnotherRunning()
{
    if (sharedMem && sharedMem->isAttached())
        return false;
    memLock.acquire();
    QSharedMemory probe;
    probe.setNativeKey(segmentFile);
    const bool running = probe.attach();
    if (running)
        probe.detach();
    memLock.release();
    return running;
}

bool RunGuard::tryToRun()
{
    if (isAnotherRunning())
        return false;
    memLock.acquire();
    sharedMem = std::make_unique<QSharedMemory>();
    sharedMem->setNativeKey(segmentFile);
    const bool created = sharedMem->create(8);
    memLock.release();
    if (!created) {
        release();
        return false;
    }
    return true;
}

void RunGuard::release()
{
    memLock.acquire();
    if (sharedMem && sharedMem->isAttached())
        sharedMem->detach();
    memLock.release();
}

QString instanceFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (!runtime.isEmpty() && runtime.startsWith('/') && ::lstat(runtime.constData(), &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0)
        return QDir::cleanPath(QFile::decodeName(runtime));
    if (!runtime.isEmpty())
        qWarning() << "XDG_RUNTIME_DIR is not a folder of this user's own, using the temporary folder:" << runtime;
    return QDir::tempPath();
}

QString userInstanceName(const QString& name)
{
    return name + QLatin1Char('_') + QString::number(::geteuid());
}
