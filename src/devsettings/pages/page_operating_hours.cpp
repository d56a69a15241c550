/*
 * Shows and sets the operating-hours exposure counter of the cathode sensor, and resets all
 * operating-hours counters. The item page reads the counter's state and threshold, shows them in a
 * scaled spin box and a disable check box, and writes both back together; profiles and factory
 * defaults go through the same widgets. The outer page creates the item only for gauges that
 * support a threshold, wires the factory-default button to it, and asks for confirmation before a
 * reset, which acts at once and reports its outcome to the user.
 */
#include "page_operating_hours.h"
#include "ui_ui_device_settings_operating_hours.h"
#include "ui_ui_device_settings_operating_hours_item.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecodecs.h"
#include "pagecommon.h"
#include "userprompt.h"

#include <QCheckBox>
#include <cmath>

// ---- item ----------------------------------------------------------------------------------

ui_device_settings_operating_hours_item::ui_device_settings_operating_hours_item(QPointer<device> dev,
                                                                                 QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_operating_hours_item)
{
    ui->setupUi(this);
    // Taken before the label gets its " (Cathode):" suffix, so name holds the plain label text.
    name = ui->labelThreshold->text();
    // The box displays in the unit chosen in the common settings, while m_rangeMin and m_rangeMax
    // are handed to it as they stand.
    ui->spinBoxThreshold->setScale(pageCommon::unitFactor());
    ui->labelThreshold->setText(ui->labelThreshold->text() + QStringLiteral(" (") + tr("Cathode") +
                                QStringLiteral("):"));
    // The last sensor named "...Cathode..." gives the range and the key number; without one the
    // first sensor's position and a range down to 1e-9 mbar are taken.
    if (const lmConf* conf = pageCommon::config()) {
        // The index i is the sensor's position in the device's list; an id the config has no
        // description for is skipped, and m_rangeMax is not changed here.
        const QList<qint32>& ids = m_device->getDevAttributes()->SensorTypeID;
        for (int i = 0; i < ids.size(); ++i) {
            const sensorDescription_t* s = conf->sensorDescription(ids[i]);
            if (s && s->name.contains(QLatin1String("Cathode"))) {
                m_rangeMin = s->mRangeMin;
                m_cathodePosition = i;
            }
        }
    }
    // The range is set before the first value, so the initial threshold is held against the
    // cathode limits.
    applyRange();
    ui->spinBoxThreshold->setValue(m_lastThreshold, 0);
    ui->cBoxDisableCounter->setChecked(false);
    ui->labelUnit->setText(QLatin1Char('[') + pageCommon::unitName() + QLatin1Char(']'));
    // stateChanged also fires when showAnswer, the profile or the defaults set the check box, so
    // the box's enabled state follows every source.
    connect(ui->cBoxDisableCounter, &QCheckBox::stateChanged, this,
            &ui_device_settings_operating_hours_item::cBoxDisableCounter_clicked);
    // The cathode position keeps profile keys apart, e.g. a cathode at index 1 gives
    // "settings_operating_hours_item1".
    key = QStringLiteral("settings_operating_hours_item") + QString::number(m_cathodePosition);
    QScaledScienceSpinBox* box = ui->spinBoxThreshold;
    QCheckBox* disabled = ui->cBoxDisableCounter;
    // The two leading counter values are ignored; only the counter state and threshold are shown
    // and compared.
    addValue(DeviceValue::reads(&device::readOperatingHours, 1, nullptr,
                                [this](quint32, quint32, qint8 state, double threshold) {
                                    return showAnswer(state, threshold);
                                })
                 .writes("Save operating hours exposure threshold failed",
                         [](device& dev, const exposure& e, const DeviceValue::Answered& done) {
                             // The threshold goes out also while the counter is disabled.
                             dev.writeOperatingHoursExposureThreshold(e.disabled ? 0 : 1, e.threshold, done);
                         })
                 .holding([box, disabled] { return std::optional<exposure>(exposure{disabled->isChecked(), box->value()}); })
                 .comparing([](const exposure& now, const exposure& last) {
                     // The threshold is compared relatively, so rounding in the box does not count
                     // as a change, while the disabled flag must match exactly.
                     return pageCodec::differsRelative(now.threshold, last.threshold) || now.disabled != last.disabled;
                 }));
    // The profile stores 1 for an enabled counter and 0 for a disabled one, the inverse of the
    // check box.
    setProfile<qint8, double>(
        1, [box, disabled] { return std::make_tuple(qint8(disabled->isChecked() ? 0 : 1), box->value()); },
        [this, box, disabled](qint8 enabled, double threshold) {
            // The threshold is in mbar, and so are the limits it is held against.
            if (!(threshold >= m_rangeMin * (1.0 - 1e-9) && threshold <= m_rangeMax * (1.0 + 1e-9)))
                return false;
            // Only reached once the bounds check passed; e.g. with m_rangeMax 0.01, a stored
            // 0.0100000000001 is within the 1e-9 relative tolerance and is accepted.
            box->setValue(threshold, 0);
            disabled->setChecked(enabled == 0);
            return true;
        });
    // The defaults re-apply the cathode range, set a threshold of 0.01 and enable the counter.
    setDefaults([this, box, disabled] {
        applyRange();
        box->setValue(0.01, 0);
        disabled->setChecked(false);
    });
    // Read last, after the value and profile are declared, so the answer goes through showAnswer.
    read();
}

ui_device_settings_operating_hours_item::~ui_device_settings_operating_hours_item() = default;

void ui_device_settings_operating_hours_item::applyRange()
{
    ui->spinBoxThreshold->setRange(m_rangeMin, m_rangeMax);
}

void ui_device_settings_operating_hours_item::cBoxDisableCounter_clicked(int state)
{
    ui->cBoxDisableCounter->setCheckState(Qt::CheckState(state));
    // The threshold can only be edited while the counter is enabled.
    ui->spinBoxThreshold->setEnabled(!ui->cBoxDisableCounter->isChecked());
}

// state 0 means disabled; any other state needs a positive threshold, and !(threshold > 0.0) also
// rejects NaN.
std::optional<ui_device_settings_operating_hours_item::exposure>
ui_device_settings_operating_hours_item::showAnswer(qint8 state, double threshold)
{
    // A failed read: the -1.0 threshold never reaches the box.
    if (state == -1 || (state != 0 && !(threshold > 0.0)))
        return {};
    const bool disabled = state == 0;
    // A disabled counter's threshold means nothing: the box keeps the one last read.
    ui->spinBoxThreshold->setValue(disabled ? m_lastThreshold : threshold, 0);
    // Taken back from the box after setting it, so the returned exposure equals what holding later
    // reads from the widgets, even if the box adjusted the value.
    m_lastThreshold = ui->spinBoxThreshold->value();
    ui->cBoxDisableCounter->setChecked(disabled);
    return exposure{disabled, m_lastThreshold};
}

// ---- page ----------------------------------------------------------------------------------

ui_device_settings_operating_hours::ui_device_settings_operating_hours(QPointer<device> dev, QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_device_settings_operating_hours), m_device(dev)
{
    ui->setupUi(this);
    name = ui->groupBox->title();
    ui->factoryDefaultPushButton->hide();
    // Only a gauge whose OperatingHours attribute is 2 gets the threshold item and the
    // factory-default button; otherwise item() stays nullptr and the page offers only the reset.
    const bool threshold = m_device->getDevAttributes()->OperatingHours == 2;
    if (threshold) {
        m_item = new ui_device_settings_operating_hours_item(m_device, this);
        ui->verticalLayout_2->addWidget(m_item);
        ui->factoryDefaultPushButton->show();
        connect(ui->factoryDefaultPushButton, &QPushButton::clicked, m_item,
                &ui_device_settings_operating_hours_item::setFactoryDefaults);
    }
    HelpTextBuilder help;
    help.setHeader(tr("Operating Hours"), tr("The number of hours the device has been operating."));
    help.addItem(tr("Reset Counter") + QLatin1Char(':'), tr("Reset the operating hours to 0."));
    // The help mentions the threshold and factory default only when the item exists.
    if (threshold) {
        help.addItem(tr("Exposure threshold (sensor)") + QLatin1Char(':'),
                     tr("Depending on the transmitter type, a threshold can be set to determine the hours the "
                        "sensor element has been operating below the specified pressure value."));
        help.addItem(tr("Factory Default") + QLatin1Char(':'), tr("Set the default exposure threshold."));
    }
    setWhatsThis(help.toHtml());
}

ui_device_settings_operating_hours::~ui_device_settings_operating_hours() = default;

void ui_device_settings_operating_hours::on_resetPushButton_clicked()
{
    // Anything but Yes returns before the device is contacted.
    if (UserPrompt::instance()->ask(this, tr("Reset Counter"),
                                    tr("Are you sure you want to reset all operating hours counters to 0?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes)
        return;
    // Checked after the modal question returns, since the QPointer is null once the device is
    // gone.
    if (!m_device)
        return;
    m_device->resetOperatingHours(guarded(this, Q_FUNC_INFO, [](ui_device_settings_operating_hours* self, int r) {
        // A result of 0 counts as success; any other value shows a warning and no signal is
        // emitted.
        if (r == 0) {
            emit self->resetCounters();
            QString t = tr("Write command for $TASKNAME executed with success.");
            // $TASKNAME is replaced by the group box title taken in the constructor.
            t.replace(QLatin1String("$TASKNAME"), self->name);
            UserPrompt::instance()->tell(self, QMessageBox::Information, tr("Success"), t);
        } else {
            QString t = tr("Write command for $TASKNAME failed.");
            t.replace(QLatin1String("$TASKNAME"), self->name);
            UserPrompt::instance()->tell(self, QMessageBox::Warning, tr("Error"), t);
        }
    }));
}
