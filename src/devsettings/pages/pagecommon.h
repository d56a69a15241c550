#pragma once
// Small helpers shared by the settings pages: the display unit, the configuration, the stream
// check and the guard every answer handler runs first.

#include "answerguard.h"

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

// True when the stream read everything it was asked for.
inline bool streamOk(const QDataStream& in) { return in.status() == QDataStream::Ok; }

}  // namespace pageCommon
