#pragma once
// Whether the gauge switches itself off after a number of operating hours.

#include "device.h"
#include "pagebase.h"

#include <QPointer>

namespace Ui {
class ui_device_settings_autooff;
}

class ui_device_settings_autooff : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_autooff(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_autooff() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

    // The gauge keeps the hours in six decimal digits.
    static constexpr int MaxHours = 999999;

public Q_SLOTS:
    void setFactoryDefaults() override;

private Q_SLOTS:
    void on_comboBox_currentIndexChanged(int index);

private:
    qint32 widgetValue() const;

    Ui::ui_device_settings_autooff* ui;
    QPointer<device> m_device;
    qint32 m_lastValue = 0;
    bool m_readOk = false;
};
