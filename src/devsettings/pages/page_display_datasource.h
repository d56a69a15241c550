#pragma once
// Which reading the gauge's own display shows; rows carry data-source codes.

#include "valuepage.h"

#include <memory>

namespace Ui {
class ui_device_settings_display_datasource;
}

class ui_device_settings_display_datasource : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_display_datasource(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_display_datasource() override;

private:
    std::unique_ptr<Ui::ui_device_settings_display_datasource> ui;
};
