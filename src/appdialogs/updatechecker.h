#pragma once
// Asks the configured update list once whether a newer program version exists and reports the
// outcome through exactly one of three signals. Shows nothing itself.

#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <QVersionNumber>

class QNetworkReply;

class updateChecker : public QObject
{
    Q_OBJECT

public:
    // Starts the request for the configured list at once.
    explicit updateChecker(QObject* parent = nullptr);
    // For tests: another list address and program version.
    updateChecker(const QUrl& listUrl, const QString& programVersion, QObject* parent = nullptr);

    struct Entry
    {
        QVersionNumber version;
        QUrl url;
    };
    // The entries of an update list, at most 1000; a version that is not a dotted number is left out.
    static QList<Entry> parseList(const QString& text);
    // The newest usable entry newer than the program: an https address on the list's host.
    static QUrl newestUpdate(const QList<Entry>& entries, const QVersionNumber& program, const QUrl& listUrl);
    // "2.4.07" -> 2.4.7; anything but digits and dots gives a null version.
    static QVersionNumber parseVersion(const QString& text);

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
