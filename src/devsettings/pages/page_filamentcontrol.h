#pragma once
// Which of the gauge's two filaments is used; the entry's row is the gauge's value.

#include "device.h"
#include "pagebase.h"

#include <QPointer>

namespace Ui {
class ui_device_settings_filamentcontrol;
}

class ui_device_settings_filamentcontrol : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_filamentcontrol(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_filamentcontrol() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    void setFactoryDefaults() override;

private:
    Ui::ui_device_settings_filamentcontrol* ui;
    QPointer<device> m_device;
    qint32 m_last = 0;
    bool m_readOk = false;
};
