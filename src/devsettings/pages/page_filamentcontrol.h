#pragma once
// Which of the gauge's two filaments is used; the entry's row is the gauge's value.

#include "valuepage.h"

#include <memory>

namespace Ui {
class ui_device_settings_filamentcontrol;
}

class ui_device_settings_filamentcontrol : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_filamentcontrol(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_filamentcontrol() override;

private:
    std::unique_ptr<Ui::ui_device_settings_filamentcontrol> ui;
};
