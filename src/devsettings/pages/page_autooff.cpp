/*
 * Shows, reads and writes the gauge's automatic switch-off time in whole hours, where zero means
 * it never switches off. The constructor registers one device value whose read callback sets the
 * combo box and spin box from the answer, and whose write and held value come from widgetValue. A
 * profile entry stores the combo index and hours, and defaults only select the first combo entry.
 * The page reads the gauge once its setup is done.
 */
#include "page_autooff.h"
#include "ui_ui_device_settings_autooff.h"

#include "helptextbuilder.h"

#include <cmath>

ui_device_settings_autooff::ui_device_settings_autooff(QPointer<device> dev, QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_autooff)
{
    ui->setupUi(this);
    // The range covers every value the gauge can hold, so an answer is never clamped unseen.
    ui->spinBoxHours->setRange(0, MaxHours);
    key = QStringLiteral("settings_autooff");
    name = ui->groupBoxOperatingTime->title();
    addValue(DeviceValue::reads(&device::readAutoOff, "Autooff: ",
                                [this](int answer) -> DeviceValue::Code {
                                    // 4294967295 is the driver's failure value, and nothing above six
                                    // digits is an answer.
                                    const quint32 v = quint32(answer);
                                    // Returning an empty Code here leaves every widget as it was.
                                    if (v > quint32(MaxHours))
                                        return {};
                                    if (v != 0) {
                                        ui->comboBox->setCurrentIndex(1);
                                        ui->spinBoxHours->setValue(int(v));
                                        ui->spinBoxHours->setEnabled(true);
                                    } else {
                                        ui->comboBox->setCurrentIndex(0);
                                        ui->spinBoxHours->setEnabled(false);
                                    }
                                    return qint32(v);
                                })
                 .writes(&device::writeAutoOff, "Save AutoOff failed")
                 .holding([this]() -> DeviceValue::Code { return widgetValue(); }));
    setProfile<qint32, double>(
        1, [this] { return std::make_tuple(qint32(ui->comboBox->currentIndex()), double(ui->spinBoxHours->value())); },
        [this](qint32 index, double hours) {
            // The negated comparison also rejects NaN hours, which would pass a plain hours < 0.0
            // test.
            if ((index != 0 && index != 1) || !(hours >= 0.0) || hours > MaxHours)
                return false;
            ui->comboBox->setCurrentIndex(index);
            // Called directly because setCurrentIndex emits no change signal when the index is
            // already selected, so the spin box could stay in the wrong enabled state.
            on_comboBox_currentIndexChanged(index);
            // Fractional hours are cut toward zero, so 12.9 loads as 12.
            ui->spinBoxHours->setValue(int(std::trunc(hours)));
            return true;
        });
    setDefaults([this] { ui->comboBox->setCurrentIndex(0); });
    read();
    ui->groupBoxOperatingTime->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Maximum Operating Time"), tr("Set whether the device should turn off after a certain time or not.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_autooff::setFactoryDefaults);
}

ui_device_settings_autooff::~ui_device_settings_autooff() = default;

void ui_device_settings_autooff::on_comboBox_currentIndexChanged(int index)
{
    ui->spinBoxHours->setEnabled(index != 0);
}

qint32 ui_device_settings_autooff::widgetValue() const
{
    // With index 0 the spin box value is ignored, so an off setting is always written as 0 hours.
    return ui->comboBox->currentIndex() != 0 ? qint32(ui->spinBoxHours->value()) : 0;
}
