#pragma once
// Keeps the local folder of firmware update files in step with the firmware list on the web server
// and tells which update files fit a gauge. Every listed file parses as an update file and its
// MD5 digest is named in the folder's "hash.txt".

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkReply;

// What the repository waits for and accepts from the server: a reply that stalls longer than the
// time-out, whose body outgrows its limit or that is not complete by its deadline is a failed download.
struct firmwareRepoLimits
{
    int transferTimeoutMs = 30000;
    qint64 maxListBytes = 1 << 20;
    qint64 maxFileBytes = 16 << 20;
    int listDeadlineMs = 2 * 60 * 1000;
    int fileDeadlineMs = 10 * 60 * 1000;
};

struct firmwareRepoEntry
{
    QString type;
    QString hwVersion;
    QString swVersion;
    QString filePath;
};

class firmwareRepo : public QObject
{
    Q_OBJECT

public:
    // Lists the folder at once and starts the one synchronisation with the list at listUrl (only
    // https addresses are fetched). An empty folder means the program's repository folder.
    firmwareRepo(const QUrl& listUrl, const QString& folder = QString(), QObject* parent = nullptr,
                 const firmwareRepoLimits& limits = firmwareRepoLimits());
    ~firmwareRepo() override;

    // The program's one repository, synchronised with the configured firmware list; created on
    // first use (nullptr before the configuration exists).
    static firmwareRepo* shared();
    static QString defaultFolder();

    QList<firmwareRepoEntry> getFirmwareList(const QString& type, const QString& hwVersion) const;
    QString getNewestVersion(const QString& type, const QString& hwVersion) const;
    void parseLocalRepo();

    bool isSynchronised() const { return synchronised; }
    QString folder() const { return repoPath; }

    // Address of a listed file: the list's address without the list's file name, then "/files/" + name.
    static QUrl fileUrl(const QUrl& listUrl, const QString& name);
    // A name the repository may store: a plain file name ending in ".oeff", or "hash.txt".
    static bool isStorableName(const QString& name);
    // The pieces of a body are a firmware list when every one is a storable name or blank (a
    // line end after the last name) and at least one is a name. Anything else, such as an error
    // page served with status 200, is no list and must not decide which files are deleted.
    static bool isFirmwareList(const QStringList& pieces);

Q_SIGNALS:
    void repoUpdateFinished();

public Q_SLOTS:
    void fileDownloaded(QNetworkReply* pReply);

private:
    QStringList updateFileNames() const;
    void handleList(QNetworkReply* reply);
    void storeDownload(QNetworkReply* reply);
    // Starts the next queued download, or ends the synchronisation when none is left.
    void downloadNext();
    void get(const QUrl& url, qint64 maxBytes, int deadlineMs);

    QList<firmwareRepoEntry> entries;
    QNetworkAccessManager manager;
    QString repoPath;
    QStringList indexNames;
    QUrl indexUrl;
    // One download at a time: the network layer fails every request still waiting for a
    // connection when another one's connection breaks, so a cut download would take good ones with it.
    QList<QUrl> queuedDownloads;
    firmwareRepoLimits limits;
    bool synchronised = false;
};
