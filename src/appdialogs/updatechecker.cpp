/*
 * Fetches the update list once over https and turns the reply into one of three signals. The
 * constructor connects the manager's finished signal to fileDownloaded and then starts the request
 * at once. The reply is checked for errors and exceeded limits, cut at its first NUL byte, parsed,
 * and compared with the program's version. Because every outcome arrives through the event loop
 * (even a refused address goes through a zero-delay timer), a caller can connect to the signals
 * after the constructor has returned.
 */
#include "updatechecker.h"

#include "boundedget.h"
#include "lmconf.h"
#include "services.h"
#include "updatelist.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// Without a configuration the address is empty, its scheme is not https, and start reports an
// error.
QUrl configuredUpdateUrl()
{
    const lmConf* conf = lmServices().configuration();
    return conf ? conf->application.UpdateURL : QUrl();
}
}  // namespace

updateChecker::updateChecker(QObject* parent)
    : updateChecker(configuredUpdateUrl(), QCoreApplication::applicationVersion(), parent)
{
}

updateChecker::updateChecker(const QUrl& url, const QString& version, QObject* parent,
                             const updateCheckLimits& netLimits)
    : QObject(parent), listUrl(url), programVersion(version), limits(netLimits)
{
    // Connected before start, so a reply can never finish without being handled.
    connect(&manager, &QNetworkAccessManager::finished, this, &updateChecker::fileDownloaded);
    start();
}

updateChecker::~updateChecker()
{
    // The manager aborts the outstanding reply as it goes; nothing of that reaches this half-destroyed checker.
    disconnect(&manager, nullptr, this, nullptr);
}

void updateChecker::start()
{
    // Only https with the certificate checked: the answer decides what the user is sent to.
    if (listUrl.scheme() != QLatin1String("https") || !listUrl.isValid()) {
        qDebug() << Q_FUNC_INFO << "Update list not fetched, address is not https:" << listUrl.toString();
        // Delayed by one event-loop turn: emitting here, inside the constructor, would reach no
        // receiver, because none can be connected yet.
        QTimer::singleShot(0, this, &updateChecker::error);
        return;
    }
    QNetworkRequest request(listUrl);
    // Redirects are followed, except one from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    boundedGet(manager, request, netLimits{limits.transferTimeoutMs, limits.maxBodyBytes, limits.deadlineMs});
}

void updateChecker::fileDownloaded(QNetworkReply* pReply)
{
    // deleteLater rather than delete: the reply is still in use inside this slot, and it is freed
    // after the slot returns.
    pReply->deleteLater();
    // A non-empty text from exceededLimit counts as a failure even when the reply itself reports
    // no error.
    if (pReply->error() != QNetworkReply::NoError || !exceededLimit(pReply).isEmpty()) {
        qDebug() << Q_FUNC_INFO << pReply->errorString() << exceededLimit(pReply);
        Q_EMIT error();
        return;
    }
    QByteArray body = pReply->readAll();
    // Everything from the first NUL byte on is dropped: for a body of "A\0B" only "A" is parsed.
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        body.truncate(zero);
    const QUrl update = updateList::newest(updateList::parse(QString::fromUtf8(body)), updateList::version(programVersion), listUrl);
    // An empty result from newest means no entry was newer, and that is reported as no update
    // rather than as an error.
    if (update.isValid() && !update.isEmpty())
        Q_EMIT newUpdateAvailable(update);
    else
        Q_EMIT noUpdateAvailable();
}
