#pragma once
// Starts and stops the gauge's degas process; allowed only at low pressure, polled while it runs.

#include "device.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui {
class ui_device_settings_degas;
}

class ui_device_settings_degas : public QWidget
{
    Q_OBJECT
public:
    ui_device_settings_degas(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_degas() override;

    int state() const { return degasState; }
    void write(qint32 value);
    void updateStatus();

public Q_SLOTS:
    void new_current_reading(double p, device::errorFlg_t eflg);
    void read();

private Q_SLOTS:
    void on_pushButtonDegasEnable_clicked();

private:
    void setHelpTexts();

    std::unique_ptr<Ui::ui_device_settings_degas> ui;
    QPointer<device> m_device;
    QTimer m_timer;
    int degasState = 2;
    // Whether the last combined reading permits degas (at or below the limit, no error flag).
    bool m_pressurePermits = false;
    bool m_readPending = false;
};
