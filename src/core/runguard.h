#pragma once
// Keeps one instance per user: a named shared-memory segment marks the running instance,
// a named system semaphore serialises the test-and-create between processes.

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

class RunGuard
{
public:
    explicit RunGuard(const QString& key);
    ~RunGuard();
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    bool isAnotherRunning();
    bool tryToRun();
    void release();

    // SHA-1 of the UTF-8 key followed by the UTF-8 suffix, as 40 lower-case hex digits.
    static QString generateKeyHash(const QString& key, const QString& suffix);

private:
    const QString key;
    const QString memLockKey;
    const QString sharedmemKey;
    QSharedMemory sharedMem;
    QSystemSemaphore memLock;
};

