#pragma once
// Helpers shared by the relay value pages (switch point, hysteresis, relay V2).

#include <QPair>
#include <QPointer>

#include "device.h"

class QLabel;
class QScaledScienceSpinBox;

namespace relayPageUtil {
// The gauge's combined measuring range in mbar, or 1e-10 .. 1200 when it is not known.
QPair<double, double> pressureRange(device* dev);
// Display unit into the box and the unit label ("[mbar]"), taken once.
void setupUnit(QScaledScienceSpinBox* box, QLabel* unitLabel);
}  // namespace relayPageUtil
