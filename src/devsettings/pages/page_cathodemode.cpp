/*
 * Shows and edits the gauge's cathode on/off state as two radio buttons tied to one device value.
 * The constructor registers the read and write calls, a profile entry and the factory defaults
 * with ValuePage, then reads once so the buttons start from the gauge's answer.
 */
#include "page_cathodemode.h"
#include "ui_ui_device_settings_cathodemode.h"

#include "helptextbuilder.h"

ui_device_settings_cathodemode::ui_device_settings_cathodemode(QPointer<device> dev, QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_cathodemode)
{
    ui->setupUi(this);
    name = ui->groupBoxCathodeMode->title();
    key = QStringLiteral("settings_cathodemode");
    QRadioButton* on = ui->enabled;
    QRadioButton* off = ui->disabled;
    // Only 0 and 1 are states: another answer shows neither, and only -1 is a failed read.
    const valueWidgets::Unknowns unknowns;
    // Reading shows the answer on the same two buttons that holding reads back, so the value that
    // is written is whichever button is checked when the write happens.
    addValue(DeviceValue::reads(&device::readCathodeControl, "Cathode Control: ", unknowns.switchOf(on, off))
                 .writes(&device::writeCathodeControl, "Save Cathode Control (CC) failed")
                 .holding(valueWidgets::currentSwitch(on, off))
                 .onFailedRead(unknowns.failed()));
    // The profile stores 1 for on and 0 for off. Restoring sets both buttons explicitly, because
    // an unknown answer may have left neither checked. Any nonzero stored value restores as on:
    // for example, 5 checks on and clears off.
    setProfile<qint32>(
        1, [on] { return on->isChecked() ? 1 : 0; },
        [on, off](qint32 v) {
            on->setChecked(v != 0);
            off->setChecked(v == 0);
            return true;
        });
    // The factory default is cathode on; it takes effect when the factory default button calls
    // setFactoryDefaults.
    setDefaults([on, off] {
        on->setChecked(true);
        off->setChecked(false);
    });
    // The first read comes after the value is registered, so its answer has a widget to show in.
    read();
    ui->groupBoxCathodeMode->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Cathode Control"), tr("Select whether the cathode sensor should be switched on or off.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_cathodemode::setFactoryDefaults);
}

ui_device_settings_cathodemode::~ui_device_settings_cathodemode() = default;
