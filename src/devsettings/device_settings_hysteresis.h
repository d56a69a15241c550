#pragma once
// One relay hysteresis of a gauge whose relays work as two- or three-point set points: a pressure
// difference around the set point, in mbar, shown in the display unit.

#include <memory>

#include "relayvaluepage.h"

namespace Ui {
class ui_device_settings_hysteresis;
}

class ui_device_settings_hysteresis : public relayValuePage
{
    Q_OBJECT

public:
    ui_device_settings_hysteresis(QPointer<device> dev, int number, QWidget* parent);
    ~ui_device_settings_hysteresis() override;

public Q_SLOTS:
    // Also before the first read: the wizard and the relay page set values without one.
    void setFactoryDefaults() override;

private:
    std::unique_ptr<Ui::ui_device_settings_hysteresis> ui;
};
