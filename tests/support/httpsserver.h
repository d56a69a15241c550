#pragma once
// A small HTTPS server on 127.0.0.1 for tests of the network clients. It makes a self-signed
// certificate with the openssl tool and adds it to the trusted authorities of this process, so
// the clients check certificates exactly as they do against a real server.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

class HttpsTestServer : public QTcpServer
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        // Announce more bytes than sent and close early: a truncated download.
        bool truncate = false;
        // Send the head and half the body, then nothing more with the connection left open.
        bool stall = false;
        // Send the head, then the body one byte every trickleMs: a server that never stalls long
        // enough for an idle time-out.
        int trickleMs = 0;
    };

    // trusted = false: the certificate is not added to the trusted authorities.
    explicit HttpsTestServer(bool trusted = true, QObject* parent = nullptr);
    bool isReady() const { return ready; }

    // path (with query, e.g. "/x/list.txt") → reply; unknown paths answer 404.
    void setReply(const QString& path, const Reply& reply) { replies[path] = reply; }
    void setBody(const QString& path, const QByteArray& body) { replies[path] = Reply{200, body, false}; }
    QUrl url(const QString& path) const;
    // Serves one connection at a time: a new one is not even greeted (its handshake waits)
    // until the one before has closed, as a busy server may do.
    void setOneConnectionAtATime(bool on) { oneAtATime = on; }
    // Paths requested so far, in order.
    QStringList requested;
    // Paths whose connection the client closed before the whole reply was sent, in order.
    QStringList abandoned;

protected:
    void incomingConnection(qintptr handle) override;

private:
    void serve(QSslSocket* socket);
    void serveNextWaiting();

    QTemporaryDir dir;
    QSslCertificate certificate;
    QSslKey key;
    QHash<QString, Reply> replies;
    bool ready = false;
    bool oneAtATime = false;
    QPointer<QSslSocket> serving;
    QList<QPointer<QSslSocket>> waiting;
};
