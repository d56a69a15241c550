#pragma once
// The data logger's mode and interval, kept by the gauge as one six-digit number.

#include "valuepage.h"

#include <memory>

namespace Ui {
class ui_device_settings_logging_interval;
}

class ui_device_settings_logging_interval : public ValuePage
{
    Q_OBJECT
public:
    ui_device_settings_logging_interval(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_logging_interval() override;

    void write() override;

private Q_SLOTS:
    void on_comboBox_currentIndexChanged(int index);

private:
    qint32 encodeWidgets() const;
    // False for a code the page has no entry for.
    bool applyCode(qint32 code);
    void showUnknown();

    std::unique_ptr<Ui::ui_device_settings_logging_interval> ui;
    // The code last shown (read or loaded) and the box value it gave.
    qint32 m_appliedCode = 0;
    double m_appliedSeconds = 0.0;
};
