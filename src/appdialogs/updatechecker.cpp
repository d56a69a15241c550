#include "updatechecker.h"

#include "lmconf.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

updateChecker::updateChecker(QObject* parent)
    : updateChecker(g_lmConf ? g_lmConf->application.UpdateURL : QUrl(), QCoreApplication::applicationVersion(),
                    parent)
{
}

updateChecker::updateChecker(const QUrl& url, const QString& version, QObject* parent)
    : QObject(parent), listUrl(url), programVersion(version)
{
    connect(&manager, &QNetworkAccessManager::finished, this, &updateChecker::fileDownloaded);
    start();
}

void updateChecker::start()
{
    // Only https with the certificate checked: the answer decides what the user is sent to.
    if (listUrl.scheme() != QLatin1String("https") || !listUrl.isValid()) {
        qDebug() << Q_FUNC_INFO << "Update list not fetched, address is not https:" << listUrl.toString();
        QTimer::singleShot(0, this, &updateChecker::error);
        return;
    }
    QNetworkRequest request(listUrl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    manager.get(request);
}

QVersionNumber updateChecker::parseVersion(const QString& text)
{
    static const QRegularExpression dotted(QStringLiteral("^\\d+(\\.\\d+)*$"));
    const QString t = text.trimmed();
    if (!dotted.match(t).hasMatch())
        return QVersionNumber();
    QVector<int> segments;
    for (const QString& part : t.split(QLatin1Char('.'))) {
        bool ok = false;
        const int v = part.toInt(&ok, 10);
        if (!ok)
            return QVersionNumber();
        segments << v;
    }
    return QVersionNumber(segments);
}

QList<updateChecker::Entry> updateChecker::parseList(const QString& text)
{
    static const QString open = QStringLiteral("<updateURL version=");
    static const QString close = QStringLiteral("</updateURL>");
    QList<Entry> entries;
    int pos = 0;
    for (int budget = 1000; budget > 0; --budget) {
        const int start = text.indexOf(open, pos);
        if (start < 0)
            break;
        const int gt = text.indexOf(QLatin1Char('>'), start + open.size());
        if (gt < 0)
            break;
        const int end = text.indexOf(close, gt + 1);
        if (end < 0)
            break;
        const QVersionNumber version = parseVersion(text.mid(start + open.size(), gt - start - open.size()));
        if (!version.isNull())
            entries.append({version, QUrl(text.mid(gt + 1, end - gt - 1), QUrl::TolerantMode)});
        pos = end;
    }
    return entries;
}

QUrl updateChecker::newestUpdate(const QList<Entry>& entries, const QVersionNumber& program, const QUrl& list)
{
    QVersionNumber newest;
    QUrl url;
    for (const Entry& e : entries) {
        if (e.url.scheme() != QLatin1String("https") || e.url.host() != list.host())
            continue;  // never offered as a link
        if (QVersionNumber::compare(e.version, newest) >= 0) {  // a later entry of the same version wins
            newest = e.version;
            url = e.url;
        }
    }
    if (newest.isNull() || QVersionNumber::compare(program, newest) >= 0)
        return QUrl();
    return url;
}

void updateChecker::fileDownloaded(QNetworkReply* pReply)
{
    pReply->deleteLater();
    if (pReply->error() != QNetworkReply::NoError) {
        qDebug() << Q_FUNC_INFO << pReply->errorString();
        Q_EMIT error();
        return;
    }
    QByteArray body = pReply->readAll();
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        body.truncate(zero);
    const QUrl update = newestUpdate(parseList(QString::fromUtf8(body)), parseVersion(programVersion), listUrl);
    if (update.isValid() && !update.isEmpty())
        Q_EMIT newUpdateAvailable(update);
    else
        Q_EMIT noUpdateAvailable();
}
