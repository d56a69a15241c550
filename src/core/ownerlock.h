#pragma once
// Tells other processes that a running one owns some files: an advisory lock (flock) on a lock
// file beside them, held for as long as the owner owns them. The kernel drops the lock when the
// process ends, however it ends, so a lock that can be taken means the owner is gone, and whoever
// takes it owns the files from then on.
//
// A lock file holds nothing, so every account may read it: a start of another account sees the
// hold through a read-only descriptor, and one that cannot open it at all looks in the kernel's
// table of held locks.
//
// flock conflicts between two opens of one file even within a process, so a process holds each
// lock file once: every holder in it shares that hold. The last share removes the lock file
// while the lock is still held; whoever opened the old file meanwhile finds, once it has the lock,
// that the name no longer leads to it, and opens the name again.

#include <QString>
#include <memory>

class OwnerLock
{
public:
    ~OwnerLock();
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

    // Why no lock came.
    enum class Refusal {
        Held,        // a process holds it
        // No lock can be made or taken there (a read-only folder or lock file, another user's
        // lock file, no space, a file system without locks), and no process is seen to hold one.
        Unlockable,
    };

    // Holds the lock file `path` for this process: a share of the hold it has, else the lock
    // taken. Null while another process holds it, or when the file cannot be used (`why`, when
    // given, says which).
    static std::shared_ptr<OwnerLock> hold(const QString& path, QString* why = nullptr);
    // Takes the lock only from an owner that is gone: null while any process holds it, this one
    // included, or when the file cannot be used (`refusal` tells these apart).
    static std::shared_ptr<OwnerLock> takeOver(const QString& path, QString* why = nullptr,
                                               Refusal* refusal = nullptr);

    // Whether a process holds the lock file `path`, seen without taking it: also one this
    // process cannot lock (another account's, a read-only one).
    static bool isHeld(const QString& path);
    // Removes the lock file `path` of a measurement that is gone, unless a process holds it:
    // also one this process cannot lock (another account's), where the folder allows it.
    static bool removeUnheld(const QString& path, QString* why = nullptr);

    QString path() const { return m_path; }

private:
    OwnerLock(const QString& path, int fd);
    static std::shared_ptr<OwnerLock> acquire(const QString& path, bool shareOwn, QString* why, Refusal* refusal);
    static bool heldElsewhere(const QByteArray& path);
    // By this process or another; the caller holds the holds' mutex.
    static bool heldByAnyone(const QString& key);

    const QString m_path;
    const int m_fd;
};
