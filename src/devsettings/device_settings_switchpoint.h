#pragma once
// One switch point of a gauge with the older relay operations: when the pressure drops below it,
// the relay of the same number turns on. Held and written in mbar, shown in the display unit.

#include <optional>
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

    void read() override;
    void write() override;
    bool isChanged() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    void setFactoryDefaults() override;

private:
    std::unique_ptr<Ui::ui_device_settings_switchpoint> ui;
    std::optional<double> lastValue;  // unknown until the gauge answered
};
