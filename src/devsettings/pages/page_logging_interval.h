#pragma once
// The data logger's mode and interval, kept by the gauge as one six-digit number.

#include "device.h"
#include "pagebase.h"

#include <QPointer>

namespace Ui {
class ui_device_settings_logging_interval;
}

class ui_device_settings_logging_interval : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_logging_interval(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_logging_interval() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    void setFactoryDefaults() override;

private Q_SLOTS:
    void on_comboBox_currentIndexChanged(int index);

private:
    qint32 encodeWidgets() const;
    // False for a code the page has no entry for.
    bool applyCode(qint32 code);

    Ui::ui_device_settings_logging_interval* ui;
    QPointer<device> m_device;
    qint32 m_lastCode = 0;
    // The code last shown (read or loaded) and the box value it gave.
    qint32 m_appliedCode = 0;
    double m_appliedSeconds = 0.0;
    bool m_readOk = false;
};
