/*
 * Gives the relay value pages the gauge's combined measuring range, with a fixed fallback, and
 * puts the base class's display pressure unit into a spin box and its label.
 */
#include "relaypageutil.h"

#include "device_settings_baseclass.h"
#include "measurerange.h"
#include "qscaledsciencespinbox.h"

#include <QLabel>
#include <cmath>

namespace relayPageUtil {

QPair<double, double> pressureRange(device* dev)
{
    if (dev) {
        const measureRange r(dev, device::combi);
        // A range with a non-finite end, or one that isValid() rejects, falls through to the
        // fallback.
        if (std::isfinite(r.min) && std::isfinite(r.max) && r.isValid())
            return qMakePair(r.min, r.max);
    }
    return qMakePair(1e-10, 1200.0);
}

void setupUnit(QScaledScienceSpinBox* box, QLabel* unitLabel)
{
    const QPair<QString, double> unit = ui_device_settings_baseclass::displayPressureUnit();
    unitLabel->setText(QLatin1Char('[') + unit.first + QLatin1Char(']'));
    box->setScale(unit.second);
}

}  // namespace relayPageUtil
