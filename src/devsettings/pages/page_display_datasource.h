#pragma once
// Which reading the gauge's own display shows; rows carry data-source codes.

#include "device.h"
#include "pagebase.h"

#include <QPointer>

namespace Ui {
class ui_device_settings_display_datasource;
}

class ui_device_settings_display_datasource : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_display_datasource(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_display_datasource() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    void setFactoryDefaults() override;

private:
    Ui::ui_device_settings_display_datasource* ui;
    QPointer<device> m_device;
    qint32 m_last = 0;
    bool m_readOk = false;
};
