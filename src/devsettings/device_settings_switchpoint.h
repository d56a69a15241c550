#pragma once
// One switch point of a gauge with the older relay operations: when the pressure drops below it,
// the relay of the same number turns on. Held and written in mbar, shown in the display unit.

#include <QPointer>
#include <optional>

#include "device.h"
#include "device_settings_baseclass.h"

namespace Ui {
class ui_device_settings_switchpoint;
}

class ui_device_settings_switchpoint : public ui_device_settings_baseclass
{
    Q_OBJECT

public:
    ui_device_settings_switchpoint(QPointer<device> dev, int number, QWidget* parent);
    ~ui_device_settings_switchpoint() override;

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
    Ui::ui_device_settings_switchpoint* ui;
    QPointer<device> dev;
    std::optional<double> lastValue;  // unknown until the gauge answered
    int number;
};
