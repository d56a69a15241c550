#include "handover.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A path is short; anything longer is not a hand-over and is dropped.
constexpr int kMaxHandOverBytes = 64 * 1024;

// Whether the process listening at the other end runs as this user: a socket someone else made
// under our name must not learn which files we open.
bool peerIsThisUser(const QLocalSocket& socket)
{
    const int fd = int(socket.socketDescriptor());
#ifdef SO_PEERCRED
    struct ucred cred = {};
    socklen_t len = sizeof cred;
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return fd >= 0 && ::getpeereid(fd, &uid, &gid) == 0 && uid == ::geteuid();
#endif
}
} // namespace

HandOverServer::HandOverServer(QObject* parent)
    : QObject(parent), server(new QLocalServer(this))
{
    connect(server, &QLocalServer::newConnection, this, &HandOverServer::acceptConnections);
}

HandOverServer::~HandOverServer() = default;

bool HandOverServer::listen(const QString& name)
{
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Called only by the guard holder: a socket file still there was left by a crashed instance.
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        qWarning() << Q_FUNC_INFO << "Local server not listening:" << name << server->errorString();
        return false;
    }
    return true;
}

bool HandOverServer::isListening() const
{
    return server->isListening();
}

QStringList HandOverServer::takePending()
{
    delivering = true;
    QStringList out;
    out.swap(pending);
    return out;
}

void HandOverServer::acceptConnections()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        incoming.insert(socket, QByteArray());
        // The path may arrive in several pieces: collect until the sender disconnects.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!incoming.contains(socket))
                return;
            QByteArray& buf = incoming[socket];
            buf.append(socket->readAll());
            if (buf.size() > kMaxHandOverBytes) {
                qWarning() << Q_FUNC_INFO << "hand-over too long, dropped";
                incoming.remove(socket);
                socket->abort();
                socket->deleteLater();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket); });
        if (socket->state() == QLocalSocket::UnconnectedState)
            finish(socket);
    }
}

void HandOverServer::finish(QLocalSocket* socket)
{
    if (!incoming.contains(socket))
        return;
    QByteArray data = incoming.take(socket);
    data.append(socket->readAll());
    socket->deleteLater();
    const int zero = data.indexOf('\0');
    if (zero >= 0)
        data.truncate(zero);
    const QString path = QString::fromUtf8(data);
    if (path.isEmpty())
        return;
    if (delivering)
        Q_EMIT pathReceived(path);
    else
        pending.append(path);
}

bool handOverFile(const QString& serverName, const QString& path, int waitMs)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(serverName, QIODevice::WriteOnly);
        if (socket.waitForConnected(qBound<qint64>(100, deadline.remainingTime(), 3000)))
            break;
        // The holder may not listen yet (it is starting, or took over from a crashed one).
        if (deadline.hasExpired()) {
            qDebug() << "Socket Error: " << socket.errorString();
            return false;
        }
        socket.abort();
        QThread::msleep(100);
    }
    qDebug() << "Socket: Connected";
    if (!peerIsThisUser(socket)) {
        qWarning() << "Socket Error: " << serverName << "is held by another user, nothing handed over";
        socket.abort();
        return false;
    }
    bool ok = socket.write(absolute.toUtf8()) >= 0;
    while (ok && socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(3000))
            ok = false;
    }
    if (ok)
        qDebug() << "Path transmitted through IPC: " << absolute;
    else
        qDebug() << "Socket Error: " << socket.errorString();
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(3000);
    qDebug() << "Socket: Disconnected";
    return ok;
}
