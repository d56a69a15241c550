#pragma once
// Whether the gauge switches itself off after a number of operating hours.

#include "valuepage.h"

#include <memory>

namespace Ui {
class ui_device_settings_autooff;
}

class ui_device_settings_autooff : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_autooff(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_autooff() override;

    // The gauge keeps the hours in six decimal digits.
    static constexpr int MaxHours = 999999;

private Q_SLOTS:
    void on_comboBox_currentIndexChanged(int index);

private:
    qint32 widgetValue() const;

    std::unique_ptr<Ui::ui_device_settings_autooff> ui;
};
