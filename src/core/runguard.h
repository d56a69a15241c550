#pragma once
// Keeps one instance per user. The running instance holds an advisory lock (flock) on a file in
// the user's private folder for its whole life: held means running. The kernel drops the lock
// when the process ends, however it ends, so a crash never blocks the next start; and nothing
// machine-wide (no System V key that another program's segment may share) has a say.

#include <QString>

class RunGuard
{
public:
    // `folder` is the user's private folder (instanceFolder()).
    RunGuard(const QString& key, const QString& folder);
    ~RunGuard();
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    // True while another process, or another guard in this one, holds the lock.
    bool isAnotherRunning();
    // True when this guard now holds the lock: this is the first instance.
    bool tryToRun();
    void release();

    // Why the lock file could not be used; empty when it could. Answers given while it is set
    // are false and say nothing about another instance.
    QString errorString() const { return error; }
    QString lockFilePath() const { return lockFile; }

    // SHA-1 of the UTF-8 key followed by the UTF-8 suffix, as 40 lower-case hex digits.
    static QString generateKeyHash(const QString& key, const QString& suffix);

private:
    bool openLockFile();

    const QString key;
    const QString lockFile;
    int fd = -1;
    bool held = false;
    QString error;
};

// Where the guard's lock file and the hand-over socket live.
struct InstanceFolder
{
    enum Problem {
        None,
        NotOwn,    // the name is taken by something that is not a folder of the user's own
        Unusable,  // the folder could not be made or checked (`detail` says why)
    };
    QString path;
    Problem problem = None;
    QString detail;
    bool isValid() const { return problem == None; }
};

// The runtime folder `runtimeDir` when it is a folder (not a link) of the user's own with access
// for the user alone; else "lumeroc-<uid>" below `tempBase`, made with mode 0700 when missing
// and used only when lstat shows it to be a folder of the user's own (a folder of the user's
// own that others may enter is closed to them again).
InstanceFolder instanceFolder(const QString& runtimeDir, const QString& tempBase);
// The same for XDG_RUNTIME_DIR and the temporary folder.
InstanceFolder instanceFolder();
