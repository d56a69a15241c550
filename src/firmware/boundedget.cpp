#include "boundedget.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {
const char* const exceededProperty = "lmExceededLimit";

// A reply may already count as finished while it reports its last progress; marked, it fails all the same.
void fail(QNetworkReply* reply, const char* why)
{
    if (reply->property(exceededProperty).isValid())
        return;
    reply->setProperty(exceededProperty, QString::fromLatin1(why));
    if (!reply->isFinished())
        reply->abort();
}
}  // namespace

QNetworkReply* boundedGet(QNetworkAccessManager& manager, QNetworkRequest request, const netLimits& limits)
{
    request.setTransferTimeout(limits.idleTimeoutMs);
    QNetworkReply* reply = manager.get(request);
    const qint64 maxBytes = limits.maxBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes)
            fail(reply, "body too large");
    });
    // A child of the reply, so it ends with it.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] { fail(reply, "deadline passed"); });
    QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(limits.deadlineMs);
    return reply;
}

QString exceededLimit(const QNetworkReply* reply)
{
    return reply->property(exceededProperty).toString();
}
