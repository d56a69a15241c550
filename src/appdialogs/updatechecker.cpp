#include "updatechecker.h"

#include "lmconf.h"
#include "updatelist.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

updateChecker::updateChecker(QObject* parent)
    : updateChecker(g_lmConf ? g_lmConf->application.UpdateURL : QUrl(), QCoreApplication::applicationVersion(),
                    parent)
{
}

namespace {
const char* const tooLargeProperty = "lmBodyTooLarge";
}

updateChecker::updateChecker(const QUrl& url, const QString& version, QObject* parent,
                             const updateCheckLimits& netLimits)
    : QObject(parent), listUrl(url), programVersion(version), limits(netLimits)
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
    request.setTransferTimeout(limits.transferTimeoutMs);
    QNetworkReply* reply = manager.get(request);
    const qint64 maxBytes = limits.maxBodyBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if ((received > maxBytes || total > maxBytes) && !reply->property(tooLargeProperty).toBool()) {
            reply->setProperty(tooLargeProperty, true);
            reply->abort();
        }
    });
}

void updateChecker::fileDownloaded(QNetworkReply* pReply)
{
    pReply->deleteLater();
    if (pReply->error() != QNetworkReply::NoError || pReply->property(tooLargeProperty).toBool()) {
        qDebug() << Q_FUNC_INFO << pReply->errorString();
        Q_EMIT error();
        return;
    }
    QByteArray body = pReply->readAll();
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        body.truncate(zero);
    const QUrl update = updateList::newest(updateList::parse(QString::fromUtf8(body)), updateList::version(programVersion), listUrl);
    if (update.isValid() && !update.isEmpty())
        Q_EMIT newUpdateAvailable(update);
    else
        Q_EMIT noUpdateAvailable();
}
