#pragma once
// Keeps one instance per user: a named shared-memory segment marks the running instance, an
// advisory lock on a file of the user's own serialises the test-and-create between processes.
// Both names are made in `folder`, the user's runtime folder where there is one (see
// instanceFolder()), so that other users can neither share nor take them.

#include <QSharedMemory>
#include <QString>
#include <memory>

class RunGuard
{
public:
    // An empty `folder` means the temporary folder.
    explicit RunGuard(const QString& key, const QString& folder = QString());
    ~RunGuard();
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    bool isAnotherRunning();
    bool tryToRun();
    void release();

    // SHA-1 of the UTF-8 key followed by the UTF-8 suffix, as 40 lower-case hex digits.
    static QString generateKeyHash(const QString& key, const QString& suffix);

private:
    // Held while the segment is tested, created, attached or dropped; the system frees it when
    // its process dies, so a killed instance never blocks the next start.
    class MemLock
    {
    public:
        explicit MemLock(const QString& path);
        ~MemLock();
        MemLock(const MemLock&) = delete;
        MemLock& operator=(const MemLock&) = delete;
        void acquire();
        void release();

    private:
        int fd = -1;
    };

    const QString key;
    const QString memLockKey;
    const QString sharedmemKey;
    const QString segmentFile;  // the segment's name is made from this file
    // The segment while this process holds it. Made anew for each creation: once create() ran,
    // the toolkit's object fails every later attach under a native key.
    std::unique_ptr<QSharedMemory> sharedMem;
    MemLock memLock;
};

// Where the guard and the hand-over socket live: the user's runtime folder (XDG_RUNTIME_DIR)
// when it is set, a folder owned by the user and closed to everyone else; else the temporary
// folder.
QString instanceFolder();

// `name` keyed by the user, so that two users' instances never meet even in a shared folder.
QString userInstanceName(const QString& name);
