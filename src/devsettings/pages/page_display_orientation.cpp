/*
 * Edits the gauge's display orientation as a combo box whose row index is the value sent. A failed
 * read (-1) disables the box and the factory button and clears the selection; any other answer
 * enables both again. The profile stores the row, and the defaults choose row 0.
 */
#include "page_display_orientation.h"
#include "ui_ui_device_settings_display_orientation.h"

#include "helptextbuilder.h"

ui_device_settings_display_orientation::ui_device_settings_display_orientation(QPointer<device> dev,
                                                                               QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_display_orientation)
{
    ui->setupUi(this);
    ui->comboBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    ui->horizontalLayout->setStretch(0, 1);
    name = ui->groupBox->title();
    key = QStringLiteral("settings_displayorientation");
    QComboBox* box = ui->comboBox;
    QPushButton* factory = ui->FactoryDefaultPushbutton;
    const valueWidgets::Unknowns unknowns;
    const auto showRow = unknowns.row(box);
    // A failed read leaves nothing to choose from until the gauge answers again; a value beyond
    // the list is shown as unknown.
    addValue(DeviceValue::reads(&device::readDisplayOrientation, "DisplayOrientation: ",
                                [box, factory, showRow](int v) {
                                    // Enabling is decided before the row is shown, so a recovered
                                    // gauge unlocks the box in the same answer.
                                    box->setEnabled(v != -1);
                                    factory->setEnabled(v != -1);
                                    if (v == -1)
                                        box->setCurrentIndex(-1);
                                    return showRow(v);
                                })
                 .writes(&device::writeDisplayOrientation, "Save Display Orientation failed")
                 .holding(valueWidgets::currentRow(box))
                 .onFailedRead(unknowns.failed()));
    setProfile<qint32>(
        1, [box] { return box->currentIndex(); },
        [box](qint32 v) {
            // A stored -1, meaning nothing was selected when saved, restores row 0. Values below
            // -1 or past the last row are refused: with two rows, 2 is rejected.
            if (v < -1 || v >= box->count())
                return false;
            box->setCurrentIndex(v == -1 ? 0 : v);
            return true;
        });
    // Defaults do nothing while a failed read keeps the box disabled.
    setDefaults([box] {
        if (box->count() > 0 && box->isEnabled())
            box->setCurrentIndex(0);
    });
    read();
    ui->groupBox->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Display Orientation"), tr("Select which display orientation should be applied.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_display_orientation::setFactoryDefaults);
}

ui_device_settings_display_orientation::~ui_device_settings_display_orientation() = default;
