/*
 * Declares the display-orientation page. The destructor is defaulted in the source file, where the
 * generated form type that the unique_ptr deletes is complete.
 */
#pragma once
// The gauge's own display upright (0°) or upside down (180°).

#include "valuepage.h"

#include <memory>

namespace Ui {
class ui_device_settings_display_orientation;
}

class ui_device_settings_display_orientation : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_display_orientation(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_display_orientation() override;

private:
    std::unique_ptr<Ui::ui_device_settings_display_orientation> ui;
};
