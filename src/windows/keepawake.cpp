/*
 * Keeps the computer from sleeping by counting holders. keepAwake adds and removes holders in a
 * set, calls its backend's request when the set gains its first member and calls release when it
 * becomes empty. logindInhibitor asks logind on the system bus for a blocking sleep:idle lock and
 * keeps the returned descriptor until release closes it.
 */
#include "keepawake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDebug>
#include <unistd.h>

keepAwakeBackend::~keepAwakeBackend() = default;

logindInhibitor::~logindInhibitor() { release(); }

void logindInhibitor::request()
{
    // An open descriptor means the lock is already held, so a repeated request does nothing.
    if (m_fd >= 0)
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        if (!m_warned)
            qInfo() << "Keep-awake: no system bus, the computer may sleep during measurements";
        m_warned = true;
        return;
    }
    QDBusInterface manager(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                           QStringLiteral("org.freedesktop.login1.Manager"), bus);
    QDBusReply<QDBusUnixFileDescriptor> reply =
        manager.call(QStringLiteral("Inhibit"), QStringLiteral("sleep:idle"), QCoreApplication::applicationName(),
                     QStringLiteral("Measurement running"), QStringLiteral("block"));
    if (!reply.isValid() || !reply.value().isValid()) {
        if (!m_warned)
            qInfo() << "Keep-awake: logind did not grant a sleep inhibitor:" << reply.error().message();
        m_warned = true;
        return;
    }
    // The descriptor of the reply is closed with it; keep our own copy as the inhibitor.
    m_fd = ::dup(reply.value().fileDescriptor());
}

void logindInhibitor::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Resetting to -1 lets the next request take a new lock and makes a second release do nothing.
    m_fd = -1;
}

keepAwake* keepAwake::instance()
{
    // There is one instance per process, built on first use.
    static keepAwake k;
    return &k;
}

void keepAwake::setBackend(keepAwakeBackend* b)
{
    // The held lock moves to the new backend: the old backend releases before the switch and the
    // new one requests after it.
    if (m_held)
        backend()->release();
    m_backend = b;
    if (m_held)
        backend()->request();
}

keepAwakeBackend* keepAwake::backend() { return m_backend ? m_backend : &m_logind; }

void keepAwake::setMeasuring(const QObject* who, bool on)
{
    if (on)
        m_holders.insert(who);
    else
        m_holders.remove(who);
    const bool want = !m_holders.isEmpty();
    // Only a change between empty and non-empty reaches the backend. For example, A on requests, B
    // on does nothing, A off does nothing and B off releases.
    if (want == m_held)
        return;
    m_held = want;
    if (want)
        backend()->request();
    else
        backend()->release();
}
