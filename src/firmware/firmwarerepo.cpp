/*
 * Keeps a local folder of firmware update files in step with a list on an https server and answers
 * which firmware fits a gauge. The constructor requests the list and reads the folder; every reply
 * comes back through the manager's finished signal to fileDownloaded. The list reply, recognised
 * by its address, goes to handleList, which deletes unlisted update files and queues the missing
 * ones. Each file reply goes to storeDownload, and downloadNext runs the queue one file at a time.
 * When the queue is empty, downloadNext reads the folder again, sets synchronised and emits
 * repoUpdateFinished. entries holds only "FW" files that parse without error and whose MD5 appears
 * in hash.txt.
 */
#include "firmwarerepo.h"

#include "boundedget.h"
#include "firmwarefile.h"
#include "lmconf.h"
#include "services.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString hashFileName = QStringLiteral("hash.txt");

// Rejects anything that could name a path outside the folder: separators of either kind, "." and
// "..".
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Only a complete 200 answer carries a list or a file: a redirect (never followed) or a 204 has
// no such body, and an aborted reply is cut short.
bool isGoodReply(QNetworkReply* reply)
{
    // exceededLimit is non-empty when boundedGet aborted the reply for its size or its deadline.
    return reply->error() == QNetworkReply::NoError &&
           reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && exceededLimit(reply).isEmpty();
}
}  // namespace

// The reply is not kept here; it arrives in fileDownloaded through the manager's finished signal,
// which the constructor connects.
void firmwareRepo::get(const QUrl& url, qint64 maxBytes, int deadlineMs)
{
    QNetworkRequest request(url);
    // Redirects would change the reply's address, by which the list is recognised.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    boundedGet(manager, request, netLimits{limits.transferTimeoutMs, maxBytes, deadlineMs});
}

firmwareRepo::firmwareRepo(const QUrl& listUrl, const QString& folder, QObject* parent,
                           const firmwareRepoLimits& netLimits)
    : QObject(parent), repoPath(folder.isEmpty() ? defaultFolder() : folder), indexUrl(listUrl), limits(netLimits)
{
    // Paths below are built as repoPath + name, so the folder needs its trailing slash.
    if (!repoPath.endsWith(QLatin1Char('/')))
        repoPath += QLatin1Char('/');
    connect(&manager, &QNetworkAccessManager::finished, this, &firmwareRepo::fileDownloaded);
    connect(&manager, &QNetworkAccessManager::sslErrors, this, [](QNetworkReply* reply, const QList<QSslError>& e) {
        // Never ignored: the reply fails and is handled as a failed download.
        qDebug() << "firmwareRepo: SSL errors for" << reply->url().toString() << e.size();
    });
    // Only a valid https list address is fetched; an empty address, as when offline, is skipped
    // without a message.
    if (indexUrl.scheme() == QLatin1String("https") && indexUrl.isValid())
        get(indexUrl, limits.maxListBytes, limits.listDeadlineMs);
    else if (!indexUrl.isEmpty())
        qDebug() << Q_FUNC_INFO << "Firmware list not fetched, address is not https:" << indexUrl.toString();
    // The folder is read at once, so entries are available before any network answer and without
    // one.
    parseLocalRepo();
}

firmwareRepo::~firmwareRepo()
{
    // The manager aborts what is still outstanding as it goes; nothing of that reaches this repository.
    disconnect(&manager, nullptr, this, nullptr);
}

firmwareRepo* firmwareRepo::shared()
{
    // QPointer becomes null if the repository is deleted, so a later call creates a new one.
    static QPointer<firmwareRepo> repo;
    const lmConf* conf = lmServices().configuration();
    // Returns null while there is no configuration or no application object; the application
    // object owns the repository it creates.
    if (!repo && conf && QCoreApplication::instance()) {
        // Offline the folder is still listed, but the firmware server is never asked.
        const bool offline = qEnvironmentVariableIsSet("LUMEROC_OFFLINE");
        const QUrl list = offline ? QUrl() : conf->application.FirmwareRepoURL;
        repo = new firmwareRepo(list, QString(), QCoreApplication::instance());
    }
    return repo;
}

QString firmwareRepo::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/FirmwareRepository/");
}

bool firmwareRepo::isStorableName(const QString& name)
{
    // Only hash.txt and names ending in ".oeff" may be stored: "a.oeff" passes, while "sub/a.oeff"
    // and "a.txt" do not.
    return isPlainFileName(name) && (name == hashFileName || name.endsWith(QLatin1String(".oeff")));
}

bool firmwareRepo::isFirmwareList(const QStringList& pieces)
{
    // Empty pieces, such as one from a trailing line feed, are skipped; any other unstorable piece
    // rejects the whole list, and a list made only of empty pieces is no list.
    bool named = false;
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            continue;
        if (!isStorableName(piece))
            return false;
        named = true;
    }
    return named;
}

QUrl firmwareRepo::fileUrl(const QUrl& listUrl, const QString& name)
{
    // The file address is the list address with the list's file name taken out of its text,
    // followed by "/files/" and the name; handleList then checks the scheme and host of the
    // result.
    QString base = listUrl.toString();
    const QString listName = listUrl.fileName();
    if (!listName.isEmpty())
        base.remove(listName);
    return QUrl(base + QStringLiteral("/files/") + name, QUrl::TolerantMode);
}

QStringList firmwareRepo::updateFileNames() const
{
    // Sorted by name ignoring case; hash.txt and all other names are not update files.
    const QStringList all =
        QDir(repoPath).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QString& n : all) {
        if (n.endsWith(QLatin1String(".oeff")))
            names << n;
    }
    return names;
}

void firmwareRepo::parseLocalRepo()
{
    qDebug() << Q_FUNC_INFO << "Parsing local Repo";
    entries.clear();
    QStringList digests;
    bool haveDigests = false;
    // Without hash.txt, digests stays empty and haveDigests false, so every file fails the digest
    // test below but none is removed.
    QFile hashes(repoPath + hashFileName);
    if (hashes.open(QIODevice::ReadOnly)) {
        digests = parseFirmwareHashes(hashes.readAll());
        haveDigests = true;
    }
    for (const QString& name : updateFileNames()) {
        QFile f(repoPath + name);
        // A file that cannot be opened is skipped and kept.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = f.readAll();
        f.close();
        firmwarefile parsed;
        parsed.parse(data);
        // toHex gives lowercase hex, which must match a hash.txt line exactly.
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
        if (!parsed.error.isEmpty() || !digests.contains(digest)) {
            // Without a readable digest list nothing can be judged, so nothing is deleted.
            if (haveDigests) {
                qDebug() << Q_FUNC_INFO << "Remove invalid file from Repo:" << f.fileName();
                QFile::remove(f.fileName());
            }
            continue;
        }
        // Valid files of other kinds stay in the folder but are not offered as firmware.
        if (parsed.FileType == QLatin1String("FW"))
            entries.append({parsed.Type, parsed.HWv, parsed.SWv, repoPath + name});
    }
}

void firmwareRepo::fileDownloaded(QNetworkReply* pReply)
{
    // deleteLater comes first, so every return path frees the reply.
    pReply->deleteLater();
    const bool isList = pReply->url() == indexUrl;
    if (!isGoodReply(pReply)) {
        qDebug() << Q_FUNC_INFO << "Download failed:" << pReply->url().toString() << pReply->errorString()
                 << pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()
                 << exceededLimit(pReply);
        // A failed file moves the queue on; a failed list ends here, with no downloads and no
        // repoUpdateFinished.
        if (!isList)
            downloadNext();
        return;
    }
    if (isList)
        handleList(pReply);
    else
        storeDownload(pReply);
}

void firmwareRepo::handleList(QNetworkReply* reply)
{
    const QStringList names = parseFirmwareList(reply->readAll());
    if (!isFirmwareList(names)) {
        // Taken as a list, an error page or an empty answer would delete every update file.
        qDebug() << Q_FUNC_INFO << "Firmware list ignored, the answer is no list:" << names.value(0).left(80);
        return;
    }
    // Deletion happens before any download: every .oeff file not named in the list is removed.
    indexNames = names;
    for (const QString& name : updateFileNames()) {
        if (!indexNames.contains(name)) {
            qDebug() << Q_FUNC_INFO << "Remove file from Repo:" << repoPath + name;
            QFile::remove(repoPath + name);
        }
    }
    QDir().mkpath(repoPath);
    for (const QString& name : qAsConst(indexNames)) {
        // isFirmwareList already accepted every non-empty name, so this skips only the empty
        // pieces.
        if (!isStorableName(name))
            continue;
        // An update file that is present and non-empty is not fetched again; hash.txt is fetched
        // every time, so the digests follow the server.
        if (name != hashFileName && QFileInfo(repoPath + name).size() > 0)
            continue;
        const QUrl url = fileUrl(indexUrl, name);
        // Only https addresses on the list's own host are queued.
        if (url.scheme() != QLatin1String("https") || url.host() != indexUrl.host()) {
            qDebug() << Q_FUNC_INFO << "Refused address:" << url.toString();
            continue;
        }
        queuedDownloads.append(url);
    }
    // Called even with an empty queue, in which case it reads the folder again and signals
    // completion at once.
    downloadNext();
}

void firmwareRepo::storeDownload(QNetworkReply* reply)
{
    // The name is the decoded last path segment of the reply's address, and it is checked again
    // before it is used.
    const QString name = reply->url().fileName(QUrl::FullyDecoded);
    const QByteArray body = reply->readAll();
    bool lengthOk = true;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // A body shorter or longer than the announced Content-Length is dropped; without that header
    // any length passes.
    if (announced.isValid() && announced.toLongLong() != body.size())
        lengthOk = false;
    if (!isStorableName(name) || !lengthOk) {
        qDebug() << Q_FUNC_INFO << "Download not stored:" << name;
    } else {
        // Written beside the target and renamed over it only when complete.
        QSaveFile out(repoPath + name);
        if (out.open(QIODevice::WriteOnly)) {
            qDebug() << Q_FUNC_INFO << "Store Sync Firmware file:" << name;
            // A write error makes commit fail, so a partial body never replaces the file.
            out.write(body);
            if (!out.commit())
                qDebug() << Q_FUNC_INFO << "Could not store" << name << out.errorString();
        } else {
            qDebug() << Q_FUNC_INFO << "Could not open" << name << out.errorString();
        }
    }
    // The next download starts whether or not this one was stored.
    downloadNext();
}

void firmwareRepo::downloadNext()
{
    // Downloads run one at a time, in the order they were queued.
    if (!queuedDownloads.isEmpty()) {
        const QUrl url = queuedDownloads.takeFirst();
        qDebug() << Q_FUNC_INFO << "Start Sync Firmware file:" << url.fileName();
        get(url, limits.maxFileBytes, limits.fileDeadlineMs);
        return;
    }
    // With the queue empty the folder is read again, so the files just fetched and the new
    // hash.txt decide the entries.
    parseLocalRepo();
    synchronised = true;
    Q_EMIT repoUpdateFinished();
}

QList<firmwareRepoEntry> firmwareRepo::getFirmwareList(const QString& type, const QString& hwVersion) const
{
    QList<firmwareRepoEntry> list;
    for (const firmwareRepoEntry& e : entries) {
        // Matching is done by firmwarefile::fits: the entry's type tokens must contain `type`, and
        // the hardware versions must be equal.
        if (firmwarefile::fits(e.type, e.hwVersion, type, hwVersion))
            list.append(e);
    }
    return list;
}

QString firmwareRepo::getNewestVersion(const QString& type, const QString& hwVersion) const
{
    // Starts at "0", which is returned when nothing fits or no fitting version is above 0.
    QString newest = QStringLiteral("0");
    for (const firmwareRepoEntry& e : getFirmwareList(type, hwVersion)) {
        // Versions are compared as numbers, so "0212" loses to "213"; on a tie the earlier entry's
        // text is kept.
        if (firmwareVersionValue(e.swVersion) > firmwareVersionValue(newest))
            newest = e.swVersion;
    }
    return newest;
}
