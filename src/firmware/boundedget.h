#pragma once
// One GET held to limits: a reply that sends nothing for the idle time, grows past its size cap or
// is not complete by its deadline is aborted and fails like a lost connection. The deadline is what
// ends a server that trickles a byte now and then, which the idle time-out never catches.

#include <QNetworkRequest>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

struct netLimits
{
    int idleTimeoutMs = 30000;
    qint64 maxBytes = 1 << 20;
    int deadlineMs = 2 * 60 * 1000;
};

// Sends the request through the manager; the manager's `finished` reports the reply as usual.
QNetworkReply* boundedGet(QNetworkAccessManager& manager, QNetworkRequest request, const netLimits& limits);
// Which limit ended a finished reply ("body too large", "deadline passed"); empty when none did.
QString exceededLimit(const QNetworkReply* reply);
