#pragma once
// Cathode control of the cold-cathode family: the power-on mode (automatic or user control)
// and the on/off state, read and written together and reported as one status.

#include "device.h"
#include "pagebase.h"

#include <QPointer>

namespace Ui {
class ui_device_settings_cathodemode_pmt;
}

class ui_device_settings_cathodemode_pmt : public ui_device_settings_baseclass
{
    Q_OBJECT
public:
    ui_device_settings_cathodemode_pmt(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_cathodemode_pmt() override;

    void read() override;
    void write() override;
    bool isChanged() override;
    QByteArray getData() override;
    bool setData(QByteArray data) override;

public Q_SLOTS:
    void setFactoryDefaults() override;
    void on_enabled_poweron_toggled(bool checked);

private:
    bool singleValue() const { return m_type == 1 || m_type == 2; }
    void showCathode(quint32 v);
    void showMode(quint32 v);

    Ui::ui_device_settings_cathodemode_pmt* ui;
    QPointer<device> m_device;
    qint32 m_lastCathode = 0;
    qint32 m_lastMode = 0;
    int m_type = 0;
    int m_join = 0;
    bool m_cathodeOk = false;
    bool m_modeOk = false;
    bool m_readFailed = false;
    // While an answer is shown, the toggle rule stays out: a page that was only read is unchanged.
    bool m_applyingAnswer = false;
};
