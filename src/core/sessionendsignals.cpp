/*
 * Installs handlers for SIGTERM, SIGHUP and SIGINT that pass each signal's number as one byte
 * through a non-blocking socket pair kept at file scope. The object's notifier drains the other
 * end in the event loop, emitting sessionEnding for the first signal and repeated for each later
 * one. Because the descriptors and saved handlers are file-scope, one object at a time can hold
 * them; its destructor restores the handlers before closing the pair.
 */
#include "sessionendsignals.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int handled[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int handledCount = int(sizeof handled / sizeof handled[0]);

// [0] written by the handler, [1] read by the notifier. -1 while no object has them.
int pairFds[2] = {-1, -1};
struct sigaction previous[handledCount];

extern "C" void onSessionEndSignal(int sig)
{
    // write may change errno, and the interrupted code must find its own value again.
    const int savedErrno = errno;
    // The handled numbers each fit in one byte, so readSignals gets one signal back per byte.
    const unsigned char byte = static_cast<unsigned char>(sig);
    // Non-blocking: a full buffer (a storm of signals) drops the byte, never hangs the handler.
    [[maybe_unused]] const ssize_t n = ::write(pairFds[0], &byte, 1);
    errno = savedErrno;
}

QString name(int sig)
{
    return QString::fromLocal8Bit(strsignal(sig));
}

}  // namespace

SessionEndSignals::SessionEndSignals(QObject* parent)
    : QObject(parent)
{
    if (pairFds[0] != -1) {
        qWarning() << "SessionEndSignals: the session-end signals are handled already";
        return;
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        qWarning() << "SessionEndSignals: no socket pair:" << qt_error_string(errno);
        return;
    }
    // The descriptors are set before sigaction below, so the handler never writes to -1.
    pairFds[0] = fds[0];
    pairFds[1] = fds[1];
    notifier = std::make_unique<QSocketNotifier>(pairFds[1], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &SessionEndSignals::readSignals);

    struct sigaction sa = {};
    sa.sa_handler = onSessionEndSignal;
    sigemptyset(&sa.sa_mask);
    // Interrupted system calls of other threads go on as if nothing happened.
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < handledCount; ++i)
        ::sigaction(handled[i], &sa, &previous[i]);
    installed = true;
}

SessionEndSignals::~SessionEndSignals()
{
    if (!installed)
        return;
    for (int i = 0; i < handledCount; ++i)
        ::sigaction(handled[i], &previous[i], nullptr);
    // The notifier is removed while its descriptor is still open.
    notifier.reset();
    ::close(pairFds[0]);
    ::close(pairFds[1]);
    pairFds[0] = pairFds[1] = -1;
}

void SessionEndSignals::readSignals()
{
    unsigned char bytes[64];
    // Reads until the non-blocking socket is empty (read fails), so signals that arrived together
    // are all handled in one activation.
    for (;;) {
        const ssize_t n = ::read(pairFds[1], bytes, sizeof bytes);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i) {
            const int sig = bytes[i];
            if (first == 0) {
                first = sig;
                qWarning().noquote() << QStringLiteral("Signal %1 (%2): the session ends").arg(sig).arg(name(sig));
                Q_EMIT sessionEnding(sig);
            } else {
                qWarning().noquote()
                    << QStringLiteral("Signal %1 (%2): the session is ending already").arg(sig).arg(name(sig));
                Q_EMIT repeated(sig);
            }
        }
    }
}
