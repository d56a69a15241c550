#pragma once
// Whether the gauge's configurable digital input (pin 9) is active high or low.

#include "device.h"
#include "pagebase.h"

#include <QPointer>

namespace Ui {
class ui_device_settings_digitalLogic;
}

class ui_device_settings_digitalLogic : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_digitalLogic(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_digitalLogic() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    void setFactoryDefaults() override;

private:
    Ui::ui_device_settings_digitalLogic* ui;
    QPointer<device> m_device;
    qint32 m_last = 0;
    bool m_readOk = false;
};
