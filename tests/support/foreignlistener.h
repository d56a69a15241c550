#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>
#include <csignal>
#include <grp.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Another user's process listening on a local socket at `path`; stop() returns what it was sent.
// Only root can start it.
struct ForeignListener
{
    explicit ForeignListener(uid_t user) : user(user) {}
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    const uid_t user;
    pid_t pid = -1;
    int pipeFd = -1;

    bool start(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof addr.sun_path)
            return false;
        std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (s < 0 || ::setgid(gid_t(user)) != 0 || ::setuid(user) != 0 ||
                ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, 4) != 0)
                ::_exit(1);
            if (::write(fds[1], "L", 1) != 1)
                ::_exit(1);
            for (;;) {
                const int c = ::accept(s, nullptr, nullptr);
                char buf[512];
                ssize_t n;
                while (c >= 0 && (n = ::read(c, buf, sizeof buf)) > 0) {
                    if (::write(fds[1], buf, size_t(n)) != n)
                        ::_exit(1);
                }
                if (c >= 0)
                    ::close(c);
            }
        }
        ::close(fds[1]);
        pipeFd = fds[0];
        char ready = 0;
        return pid > 0 && ::read(pipeFd, &ready, 1) == 1 && ready == 'L';
    }

    // Ends the listener and returns all it was sent.
    QByteArray stop()
    {
        QByteArray received;
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
        char buf[512];
        ssize_t n;
        while (pipeFd >= 0 && (n = ::read(pipeFd, buf, sizeof buf)) > 0)
            received.append(buf, int(n));
        if (pipeFd >= 0)
            ::close(pipeFd);
        pipeFd = -1;
        return received;
    }

    ~ForeignListener() { stop(); }
};

// Whether `user` may reach `path` through every folder on the way. A root test that runs
// something as another user below a temporary folder only its owner may enter (TMPDIR made
// 0700) cannot work, and says so instead of failing.
inline bool userCanEnter(uid_t user, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(user)) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        ::_exit(::access(name.constData(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline QByteArray cannotEnterReason(uid_t user, const QString& path)
{
    return "user " + QByteArray::number(user) + " cannot enter " + QFile::encodeName(path) +
           " (a temporary folder only its owner may enter?); run with TMPDIR set to a folder others can enter";
}
