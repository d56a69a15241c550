#pragma once
// Whether the gauge's configurable digital input (pin 9) is active high or low.

#include "valuepage.h"

#include <memory>

namespace Ui {
class ui_device_settings_digitalLogic;
}

class ui_device_settings_digitalLogic : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_digitalLogic(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_digitalLogic() override;

private:
    std::unique_ptr<Ui::ui_device_settings_digitalLogic> ui;
};
