#pragma once
// The unit the gauge shows on its own display, by code (first protocol) or by text (second).

#include "valuepage.h"

#include <memory>

namespace Ui {
class ui_device_settings_unitswitch;
}

class ui_device_settings_unitswitch : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_unitswitch(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_unitswitch() override;

private:
    DeviceValue::Code showCode(int v);
    DeviceValue::Code showText(const QByteArray& t);

    std::unique_ptr<Ui::ui_device_settings_unitswitch> ui;
    // A gauge that names its unit as text keeps the page locked until it named one in the list.
    bool m_waiting = false;
};
