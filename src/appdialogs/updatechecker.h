#pragma once
// Asks the configured update list once whether a newer program version exists and reports the
// outcome through exactly one of three signals. Shows nothing itself.

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

class QNetworkReply;

// How long a stalled reply is waited for, how large an update list may be and by when the whole
// check must be done; beyond any of them the check fails as without a connection.
struct updateCheckLimits
{
    int transferTimeoutMs = 30000;
    qint64 maxBodyBytes = 1 << 20;
    int deadlineMs = 2 * 60 * 1000;
};

class updateChecker : public QObject
{
    Q_OBJECT

public:
    // Starts the request for the configured list at once. Destroying the checker aborts the
    // request; nothing is emitted then.
    explicit updateChecker(QObject* parent = nullptr);
    // For tests: another list address and program version.
    updateChecker(const QUrl& listUrl, const QString& programVersion, QObject* parent = nullptr,
                  const updateCheckLimits& limits = updateCheckLimits());
    ~updateChecker() override;

Q_SIGNALS:
    void newUpdateAvailable(QUrl url);
    void noUpdateAvailable();
    void error();

public Q_SLOTS:
    void fileDownloaded(QNetworkReply* pReply);

private:
    void start();

    QNetworkAccessManager manager;
    QUrl listUrl;
    QString programVersion;
    updateCheckLimits limits;
};
