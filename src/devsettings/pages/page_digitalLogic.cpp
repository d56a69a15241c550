/*
 * Edits whether the gauge's pin 9 input is active high or low, as one check box tied to the
 * device's digital-logic value. The DigitalLogic attribute picks the wording: 2 means cathode
 * control, 3 means adjust, and any other value means degas. The title set here also becomes the
 * page name. A good answer unlocks the box and the factory button, and a failed read locks the
 * box.
 */
#include "page_digitalLogic.h"
#include "ui_ui_device_settings_digitalLogic.h"

#include "helptextbuilder.h"
#include "lmconf.h"

ui_device_settings_digitalLogic::ui_device_settings_digitalLogic(QPointer<device> dev, QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_digitalLogic)
{
    ui->setupUi(this);
    ui->horizontalLayout->setStretch(0, 1);
    const int logic = m_device->getDevAttributes()->DigitalLogic;
    // Variants 2 and 3 also pre-check the box before any answer arrives.
    if (logic == 2) {
        ui->groupBox->setTitle(tr("Cathode Control Logic"));
        ui->digitalLogicCheckBox->setText(tr("Set cathode control input to active high"));
        ui->digitalLogicCheckBox->setChecked(true);
    } else if (logic == 3) {
        ui->groupBox->setTitle(tr("Adjust Control Logic"));
        ui->digitalLogicCheckBox->setText(tr("Set adjust control input to active high"));
        ui->digitalLogicCheckBox->setChecked(true);
    }
    // The name is taken after the title change, so it matches the variant.
    name = ui->groupBox->title();
    key = QStringLiteral("settings_digitallogic");
    QCheckBox* box = ui->digitalLogicCheckBox;
    QPushButton* defaults = ui->FactoryDefaultPushbutton;
    addValue(DeviceValue::reads(&device::readDigitalLogic, "Digital logic: ",
                                [box, defaults](int v) -> DeviceValue::Code {
                                    if (v == -1)
                                        return {};
                                    box->setChecked(v != 0);
                                    box->setEnabled(true);
                                    defaults->setEnabled(true);
                                    return v != 0 ? 1 : 0;
                                })
                 .writes(&device::writeDigitalLogic, "Save digital logic failed")
                 .holding([box]() -> DeviceValue::Code { return box->isChecked() ? 1 : 0; })
                 .onFailedRead([box] {
                     // The box keeps what it shows, locked; the page has nothing to write.
                     box->setEnabled(false);
                     return true;
                 }));
    // The profile stores 1 for checked and 0 for unchecked; any nonzero value restores as checked.
    setProfile<qint32>(
        1, [box] { return box->isChecked() ? 1 : 0; },
        [box](qint32 v) {
            box->setChecked(v != 0);
            return true;
        });
    // The default is active high for the cathode-control and adjust variants (DigitalLogic above
    // 1) and active low otherwise. With the device gone, the box is cleared.
    setDefaults([this, box] { box->setChecked(m_device && m_device->getDevAttributes()->DigitalLogic > 1); });
    read();
    QString title;
    QString text;
    // The help text follows the same three-way choice as the title above, with degas as the
    // fallback.
    if (logic == 3) {
        title = tr("Adjust Control Logic");
        text = tr("An adjustment can be performed by connecting pin 9 to a defined voltage level for a short "
                  "moment.") +
               QLatin1Char(' ') +
               tr("Select whether it is executed by connecting pin 9 to GND (active low) or to a voltage source "
                  "(active high).");
    } else if (logic == 2) {
        title = tr("Cathode Control Logic");
        text = tr("The cathode can be switched off by connecting pin 9 to a defined voltage level for a short "
                  "moment.") +
               QLatin1Char(' ') +
               tr("Select whether it is switched off by connecting pin 9 to GND (active low) or to a voltage "
                  "source (active high). Connecting pin 9 to the chosen level will temporarily override the "
                  "cathode control settings, and vice versa.");
    } else {
        title = tr("Degas Logic");
        text = tr("The degas process can be started by connecting pin 9 to a defined voltage level for a short "
                  "moment.") +
               QLatin1Char(' ') +
               tr("Select whether it is executed by connecting pin 9 to GND (active low) or to a voltage source "
                  "(active high).");
    }
    ui->groupBox->setWhatsThis(HelpTextBuilder::createHtml(title, text));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_digitalLogic::setFactoryDefaults);
}

ui_device_settings_digitalLogic::~ui_device_settings_digitalLogic() = default;
