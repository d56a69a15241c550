#pragma once
// Where the gauge hands over between its two sensors: a configured mode, or a custom direct
// switch point or continuous band where the configuration allows it.

#include "device.h"
#include "pagebase.h"

#include <QPointer>
#include <memory>

namespace Ui {
class ui_device_settings_transistionmode;
}

class ui_device_settings_transistionmode : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_transistionmode(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_transistionmode() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

    void readNonCustom();
    void readCustom();
    void writeNonCustom();
    void writeCustom();

public Q_SLOTS:
    void setFactoryDefaults() override;

private Q_SLOTS:
    void on_comboBox_currentIndexChanged(int index);

private:
    void onWriteAnswer(qint32 r);

    std::unique_ptr<Ui::ui_device_settings_transistionmode> ui;
    QPointer<device> m_device;
    bool m_custom = false;
    qint32 m_lastIndex = -1;
    double m_lastLower = 0.0;
    double m_lastUpper = 0.0;
    qint32 m_configured = 0;
    bool m_readOk = false;
};
