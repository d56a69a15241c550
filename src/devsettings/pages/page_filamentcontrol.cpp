/*
 * Chooses the gauge's filament as a combo box whose row index is the value. One extra row is
 * appended whose text gives a pressure threshold in the user's unit. Reading, writing, the profile
 * and the defaults all use the row index.
 */
#include "page_filamentcontrol.h"
#include "ui_ui_device_settings_filamentcontrol.h"

#include "helptextbuilder.h"
#include "pagecodecs.h"
#include "pagecommon.h"

ui_device_settings_filamentcontrol::ui_device_settings_filamentcontrol(QPointer<device> dev, QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_filamentcontrol)
{
    ui->setupUi(this);
    ui->horizontalLayout->setStretch(0, 1);
    name = ui->groupBox->title();
    key = QStringLiteral("settings_filamentcontrol");
    // filamentThresholdText fills this row's text from the current unit factor and unit name.
    ui->comboBox->addItem(pageCodec::filamentThresholdText(
        tr("Automatically toggle if pressure is greater than $VALUE $UNIT"), pageCommon::unitFactor(),
        pageCommon::unitName()));
    QComboBox* box = ui->comboBox;
    // A value beyond the list is shown as unknown; only -1 is a failed read.
    const valueWidgets::Unknowns unknowns;
    addValue(DeviceValue::reads(&device::readFilamentControl, "FilamentControl: ", unknowns.row(box))
                 .writes(&device::writeFilamentControl, "Save FilamentControl failed")
                 .holding(valueWidgets::currentRow(box))
                 .onFailedRead(unknowns.failed()));
    setProfile<qint32>(
        1, [box] { return box->currentIndex(); },
        [box](qint32 v) {
            // A profile row outside the list is refused, while a read may still show such a value
            // as unknown.
            if (v < 0 || v >= box->count())
                return false;
            box->setCurrentIndex(v);
            return true;
        });
    // The default is row 0.
    setDefaults([box] {
        if (box->count() > 0)
            box->setCurrentIndex(0);
    });
    read();
    ui->groupBox->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Filament Control"), tr("Select which filament should be applied.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_filamentcontrol::setFactoryDefaults);
}

ui_device_settings_filamentcontrol::~ui_device_settings_filamentcontrol() = default;
