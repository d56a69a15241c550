/*
 * Binds the switch-point spin box, relay label and unit label to the base page's read and write of
 * the gauge's relay set point. It also gives relays 1 and 2 their factory switch points.
 */
#include "device_settings_switchpoint.h"

#include "ui_ui_device_settings_switchpoint.h"

#include <QDebug>

ui_device_settings_switchpoint::ui_device_settings_switchpoint(QPointer<device> d, int n, QWidget* parent)
    : relayValuePage(d, n, parent), ui(new Ui::ui_device_settings_switchpoint)
{
    ui->setupUi(this);
    setUp(ui->spinBoxSP, ui->labelRelay, ui->labelUnit,
          {"settings_switchpoint", &device::readRelaySetPoint,
           [](device& dev, qint32 relay, float v, const DeviceValue::Answered& done) {
               dev.writeRelaySetPoint(relay, v, done);
           },
           "Setpoint read failed", false, true});
}

ui_device_settings_switchpoint::~ui_device_settings_switchpoint() = default;

void ui_device_settings_switchpoint::setFactoryDefaults()
{
    // Only relays 1 and 2 have defaults: 10 and 11 in the spin box's own value. Any other relay
    // keeps its value and only logs.
    switch (number) {
    case 1:
        ui->spinBoxSP->setValue(10.0);
        break;
    case 2:
        ui->spinBoxSP->setValue(11.0);
        break;
    default:
        qDebug() << Q_FUNC_INFO << "No default Value specified.";
        break;
    }
}
