#pragma once
// Small helpers shared by the settings pages: the display unit, the configuration and the
// guard every answer handler runs first.

#include <QDataStream>
#include <QDebug>
#include <QPointer>
#include <QString>

class lmConf;

namespace pageCommon {

// Display pressure unit (mbar when no settings manager exists, as in a bare test).
double unitFactor();
QString unitName();
// The configuration (null when none was loaded).
const lmConf* config();

// Logs that an answer arrived for a page that no longer exists.
inline void logGone(const char* handler)
{
    qDebug() << handler << "this pointer is zero";
}

// True when the stream read everything it was asked for.
inline bool streamOk(const QDataStream& in) { return in.status() == QDataStream::Ok; }

}  // namespace pageCommon

// Runs `body` with the page when it still exists, else logs the handler's name.
#define LM_PAGE_GUARD(self)                 \
    if (!(self)) {                          \
        pageCommon::logGone(Q_FUNC_INFO);   \
        return;                             \
    }
