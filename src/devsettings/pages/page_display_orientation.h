#pragma once
// The gauge's own display upright (0°) or upside down (180°).

#include "device.h"
#include "pagebase.h"

#include <QPointer>

namespace Ui {
class ui_device_settings_display_orientation;
}

class ui_device_settings_display_orientation : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_display_orientation(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_display_orientation() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    void setFactoryDefaults() override;

private:
    Ui::ui_device_settings_display_orientation* ui;
    QPointer<device> m_device;
    qint32 m_last = 0;
    bool m_readOk = false;
};
