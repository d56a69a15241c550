#pragma once
// One switch point of a gauge with the older relay operations: when the pressure drops below it,
// the relay of the same number turns on. Held and written in mbar, shown in the display unit.

#include <memory>

#include "relayvaluepage.h"

namespace Ui {
class ui_device_settings_switchpoint;
}

class ui_device_settings_switchpoint : public relayValuePage
{
    Q_OBJECT

public:
    ui_device_settings_switchpoint(QPointer<device> dev, int number, QWidget* parent);
    ~ui_device_settings_switchpoint() override;

public Q_SLOTS:
    // Also before the first read: the wizard and the relay page set values without one.
    void setFactoryDefaults() override;

private:
    std::unique_ptr<Ui::ui_device_settings_switchpoint> ui;
};
