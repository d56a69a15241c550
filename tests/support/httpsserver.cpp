#include "httpsserver.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <memory>

HttpsTestServer::HttpsTestServer(bool trusted, QObject* parent) : QTcpServer(parent)
{
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // 30 seconds leaves room for the RSA key generation; on failure the constructor returns before
    // listen(), so ready stays false.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        qWarning("HttpsTestServer: openssl could not make a certificate");
        return;
    }
    QFile k(keyPath), c(certPath);
    if (!k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly))
        return;
    key = QSslKey(k.readAll(), QSsl::Rsa);
    certificate = QSslCertificate(c.readAll());
    if (key.isNull() || certificate.isNull())
        return;
    // The default configuration is read by every SSL socket made later in this process, which is
    // how the clients come to accept the certificate.
    if (trusted) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> cas = conf.caCertificates();
        cas.append(certificate);
        conf.setCaCertificates(cas);
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    // Port 0 lets the system pick a free port; url() reads it back through serverPort().
    ready = listen(QHostAddress::LocalHost, 0);
}

QUrl HttpsTestServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
}

void HttpsTestServer::incomingConnection(qintptr handle)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // This also covers queued sockets; waiting holds QPointers, which turn null once such a socket
    // is deleted.
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    if (oneAtATime && serving) {
        waiting.append(socket);
        return;
    }
    serve(socket);
}

void HttpsTestServer::serveNextWaiting()
{
    // Queued sockets that were deleted or have disconnected are dropped; the loop stops after one
    // is served, because serve() sets serving.
    while (!serving && !waiting.isEmpty()) {
        QPointer<QSslSocket> next = waiting.takeFirst();
        if (next && next->state() == QAbstractSocket::ConnectedState)
            serve(next);
    }
}

void HttpsTestServer::serve(QSslSocket* socket)
{
    serving = socket;
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        if (serving == socket)
            serving = nullptr;
        serveNextWaiting();
    });
    socket->setLocalCertificate(certificate);
    socket->setPrivateKey(key);
    auto pending = std::make_shared<QByteArray>();
    // The path being answered until the whole reply went out; empty before the request and after.
    auto answering = std::make_shared<QString>();
    // answering is not empty only between reading the head and the last byte of the reply, so a
    // close in that span records the path as abandoned.
    connect(socket, &QSslSocket::disconnected, this, [this, answering] {
        if (!answering->isEmpty())
            abandoned << *answering;
    });
    connect(socket, &QSslSocket::readyRead, this, [this, socket, pending, answering]() {
        QByteArray& buf = *pending;
        // Once a request is taken, further data on this connection is left unread: one request per
        // connection.
        if (!answering->isEmpty())
            return;
        buf += socket->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        // "GET /x/list.txt HTTP/1.1" splits into three words; value(1) is the path with its query,
        // or empty when the line has only one word.
        const QList<QByteArray> requestLine = buf.left(buf.indexOf("\r\n")).split(' ');
        const QString path = QString::fromLatin1(requestLine.value(1));
        requested << path;
        *answering = path;
        const Reply r = replies.value(path, Reply{404, QByteArray("not found"), false});
        // Any status but 200 goes out with the reason "Error".
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + (r.status == 200 ? " OK" : " Error") + "\r\n";
        // With truncate, 100 more bytes are announced than are sent, and the server closes after
        // the body, so the client sees a short download.
        head += "Content-Length: " + QByteArray::number(r.truncate ? r.body.size() + 100 : r.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        // answering is never cleared here and the server never closes, so the connection ends only
        // when the client closes, and that is recorded as abandoned.
        if (r.stall) {
            socket->write(head + r.body.left(r.body.size() / 2));
            socket->flush();
            return;
        }
        if (r.trickleMs > 0) {
            socket->write(head);
            auto* drip = new QTimer(socket);
            auto sent = std::make_shared<int>(0);
            // The timer is a child of the socket and goes with it; each tick sends the next single
            // byte of the body.
            connect(drip, &QTimer::timeout, socket, [socket, drip, sent, answering, body = r.body] {
                if (*sent < body.size())
                    socket->write(body.mid((*sent)++, 1));
                if (*sent < body.size())
                    return;
                // All sent: from here on the client may close first.
                drip->stop();
                answering->clear();
                socket->disconnectFromHost();
            });
            drip->start(r.trickleMs);
            return;
        }
        socket->write(head + r.body);
        socket->flush();
        // Cleared before closing, so a close after the whole reply went out is not counted as
        // abandoned.
        answering->clear();
        socket->disconnectFromHost();
    });
    // The reply handlers are all connected before the handshake starts.
    socket->startServerEncryption();
}
