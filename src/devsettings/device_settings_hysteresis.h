#pragma once
// One relay hysteresis of a gauge whose relays work as two- or three-point set points: a pressure
// difference around the set point, in mbar, shown in the display unit.

#include <optional>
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

    void read() override;
    void write() override;
    bool isChanged() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    void setFactoryDefaults() override;

private:
    std::unique_ptr<Ui::ui_device_settings_hysteresis> ui;
    std::optional<float> lastValue;  // exactly as the gauge delivered it; unknown until then
};
