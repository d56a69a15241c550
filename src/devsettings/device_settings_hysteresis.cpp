/*
 * One relay's hysteresis page. relayValuePage does the read, write and profile work and is given a
 * profile key, the gauge's read and write calls and a failure text. This class only builds the
 * form and chooses factory defaults.
 */
#include "device_settings_hysteresis.h"

#include "lmconf.h"
#include "ui_ui_device_settings_hysteresis.h"

#include <QDebug>

ui_device_settings_hysteresis::ui_device_settings_hysteresis(QPointer<device> d, int n, QWidget* parent)
    : relayValuePage(d, n, parent), ui(new Ui::ui_device_settings_hysteresis)
{
    ui->setupUi(this);
    // The gauge's own value is the reference, not the box's clamped one; a profile value is clamped.
    setUp(ui->doubleSpinBoxHysteresis, ui->labelHysteresis, ui->labelUnit,
          {"settings_hysteresis", &device::readRelayHysteresis,
           [](device& dev, qint32 relay, float v, const DeviceValue::Answered& done) {
               dev.writeRelayHysteresis(relay, v, done);
           },
           "Hysteresis read failed", true, false});
}

ui_device_settings_hysteresis::~ui_device_settings_hysteresis() = default;

void ui_device_settings_hysteresis::setFactoryDefaults()
{
    const devAttributes_t* attr = m_device ? m_device->getDevAttributes() : nullptr;
    const int controller = attr ? attr->ControllerType : 0;
    // Controller 3 gives every hysteresis 1.0, and controller 2 gives relay 1 the value 1.0.
    // Controller 2 relay 2 gets 1.1 taken through float, which is 1.10000002384185791015625 as a
    // double. Any other case only logs and leaves the box unchanged. That includes a gauge that is
    // gone, which counts as controller 0.
    if (controller == 3 || (controller == 2 && number == 1)) {
        ui->doubleSpinBoxHysteresis->setValue(1.0);
    } else if (controller == 2 && number == 2) {
        ui->doubleSpinBoxHysteresis->setValue(double(1.1f));
    } else {
        qDebug() << Q_FUNC_INFO << "No default Value specified.";
    }
}
