#pragma once
// Cathode on or off (until the gauge is switched off).

#include "device.h"
#include "pagebase.h"

#include <QPointer>

namespace Ui {
class ui_device_settings_cathodemode;
}

class ui_device_settings_cathodemode : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_cathodemode(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_cathodemode() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    void setFactoryDefaults() override;

private:
    Ui::ui_device_settings_cathodemode* ui;
    QPointer<device> m_device;
    qint32 m_last = 0;
    bool m_readOk = false;
};
