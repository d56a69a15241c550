#pragma once
// Cathode on or off (until the gauge is switched off).

#include "valuepage.h"

#include <memory>

namespace Ui {
class ui_device_settings_cathodemode;
}

class ui_device_settings_cathodemode : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_cathodemode(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_cathodemode() override;

private:
    std::unique_ptr<Ui::ui_device_settings_cathodemode> ui;
};
