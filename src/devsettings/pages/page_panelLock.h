#pragma once
// Locks or unlocks the gauge's front panel buttons at once; re-reads every second.

#include "device.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class PolledSwitch;

namespace Ui {
class ui_device_settings_panelLock;
}

class ui_device_settings_panelLock : public QWidget
{
    Q_OBJECT
public:
    ui_device_settings_panelLock(QPointer<device> dev, QWidget* parent = nullptr);
    ~ui_device_settings_panelLock() override;

    void write(bool on);
    bool knownState() const;
    // False after a failed read, until the gauge answers again.
    bool stateKnown() const;

public Q_SLOTS:
    void read();

private Q_SLOTS:
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::ui_device_settings_panelLock> ui;
    QPointer<device> m_device;
    PolledSwitch* m_switch;
};
