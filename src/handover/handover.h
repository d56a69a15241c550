#pragma once
// Single-instance file hand-over. The instance that holds the run guard listens on a local
// socket as early as it can; a further start with a file connects, writes the absolute path as
// UTF-8 and disconnects.

#include <QHash>
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class HandOverServer : public QObject
{
    Q_OBJECT
public:
    explicit HandOverServer(QObject* parent = nullptr);
    ~HandOverServer() override;

    // Takes the name (a socket left by a crashed holder is removed first); only the user's own
    // processes may connect.
    bool listen(const QString& name);
    bool isListening() const;

    // Paths that arrived while nobody was connected to pathReceived (start-up before the main
    // window exists). The first caller takes them; later paths are only signalled.
    QStringList takePending();
    int pendingCount() const { return pending.size(); }

Q_SIGNALS:
    void pathReceived(QString path);

private:
    void acceptConnections();
    void finish(QLocalSocket* socket);

    QLocalServer* server;
    QHash<QLocalSocket*, QByteArray> incoming;
    QStringList pending;
    bool delivering = false;
};

// Hands `path` (made absolute) to the running instance. Waits up to `waitMs` for the holder to
// listen, since it may just be starting. Only a listener of this user's own gets it. Returns
// false when the path could not be delivered.
bool handOverFile(const QString& serverName, const QString& path, int waitMs = 10000);
