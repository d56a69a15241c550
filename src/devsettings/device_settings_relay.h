#pragma once
// The relay block of the settings dialog: a group with "Wizard" and "Factory Default" and, below,
// the relay pages it creates from the feature set (relay V2 pages, or switch-point pages alone or
// with hysteresis pages). The dialog collects those pages by a child search; the block itself has
// no read/write cycle.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "device.h"

class ui_device_settings_switchpoint;
class ui_device_settings_hysteresis;
class ui_device_settings_sp_wizard;
struct devAttributes_t;
namespace Ui {
class ui_device_settings_relay;
}

// Which relay pages a feature set gets, in creation order: 'S' switch point, 'H' hysteresis,
// 'V' relay V2, each with its number. Pure.
struct relayPagePlan
{
    char kind;
    int number;
};
QList<relayPagePlan> planRelayPages(const devAttributes_t& attr);

class ui_device_settings_relay : public QWidget
{
    Q_OBJECT

public:
    ui_device_settings_relay(QPointer<device> dev, QWidget* parent);
    ~ui_device_settings_relay() override;

    void setHelpTexts(int mode);
    // The wizard while it runs (tests, and closing it with the dialog).
    ui_device_settings_sp_wizard* runningWizard() const;

public Q_SLOTS:
    void on_pushButtonWizard_clicked();

private:
    ui_device_settings_hysteresis* hysteresisPage(int number) const;

    std::unique_ptr<Ui::ui_device_settings_relay> ui;
    QPointer<device> dev;
    QList<ui_device_settings_switchpoint*> switchpointPages;
    QList<ui_device_settings_hysteresis*> hysteresisPages;
    int controllerType = 0;
    QPointer<ui_device_settings_sp_wizard> wizard;
};
