#pragma once
// One relay hysteresis of a gauge whose relays work as two- or three-point set points: a pressure
// difference around the set point, in mbar, shown in the display unit.

#include <QPointer>
#include <optional>

#include "device.h"
#include "device_settings_baseclass.h"

namespace Ui {
class ui_device_settings_hysteresis;
}

class ui_device_settings_hysteresis : public ui_device_settings_baseclass
{
    Q_OBJECT

public:
    ui_device_settings_hysteresis(QPointer<device> dev, int number, QWidget* parent);
    ~ui_device_settings_hysteresis() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

    int getNumber() const { return number; }
    float getValue() const;
    void setValue(float value);

public Q_SLOTS:
    void setFactoryDefaults() override;

private:
    Ui::ui_device_settings_hysteresis* ui;
    QPointer<device> dev;
    std::optional<float> lastValue;  // exactly as the gauge delivered it; unknown until then
    int number;
};
