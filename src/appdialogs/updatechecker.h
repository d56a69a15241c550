#pragma once
// Asks the configured update list once whether a newer program version exists and reports the
// outcome through exactly one of three signals. Shows nothing itself.

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

class QNetworkReply;

class updateChecker : public QObject
{
    Q_OBJECT

public:
    // Starts the request for the configured list at once.
    explicit updateChecker(QObject* parent = nullptr);
    // For tests: another list address and program version.
    updateChecker(const QUrl& listUrl, const QString& programVersion, QObject* parent = nullptr);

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
};
