#include "page_logging_interval.h"
#include "ui_ui_device_settings_logging_interval.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecodecs.h"

#include <cmath>

using namespace pageCodec;

ui_device_settings_logging_interval::ui_device_settings_logging_interval(QPointer<device> dev, QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_logging_interval)
{
    ui->setupUi(this);
    on_comboBox_currentIndexChanged(ui->comboBox->currentIndex());
    const auto range = m_device->getDevAttributes()->LoggingRange;
    if (!std::isnan(range.first) && !std::isnan(range.second)) {
        // Intervals below one second have entries of their own; the box holds whole seconds,
        // so it never reaches 0 (which has no code).
        ui->spinBox->setRange(std::max(1.0, std::ceil(range.first)), std::max(1.0, range.second));
        if (sameInterval(range.first, 0.1)) {
            ui->comboBox->addItem(QStringLiteral("100 ") + tr("ms"));
        } else if (sameInterval(range.first, 0.05)) {
            ui->comboBox->addItem(QStringLiteral("100 ") + tr("ms"));
            ui->comboBox->addItem(QStringLiteral("50 ") + tr("ms"));
        }
    }
    name = ui->groupBoxLoggingMode->title();
    key = QStringLiteral("settings_logging_interval");
    // -1 is the driver's failure value; an answer this page has no entry for (100 ms without that
    // entry, no interval) is shown as unknown and is no error.
    const valueWidgets::Unknowns unknowns;
    const auto show = unknowns.shownBy([this](qint32 code) { return applyCode(code); }, [this] { showUnknown(); });
    addValue(DeviceValue::reads(&device::readLoggingMode, "Logging Interval: ",
                                [show](int answer) { return show(normalizeLoggingCode(answer)); })
                 .writes(&device::writeLoggingMode, "Save Logging Interval failed",
                         [](qint32 code) { return loggingCodeToSend(code); })
                 .holding([this]() -> DeviceValue::Code {
                     const qint32 c = encodeWidgets();
                     if (c == 0)
                         return {};
                     return c;
                 })
                 .onFailedRead(unknowns.failed()));
    // A code this page has no entry for (or no interval) is refused, not half applied.
    setProfile<qint32>(
        1, [this] { return encodeWidgets(); }, [this](qint32 code) { return applyCode(code); });
    setDefaults([this] { ui->comboBox->setCurrentIndex(LogOff); });
    read();
    ui->groupBoxLoggingMode->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Logging Mode"), tr("Switch between different logging modes.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_logging_interval::setFactoryDefaults);
}

ui_device_settings_logging_interval::~ui_device_settings_logging_interval() = default;

void ui_device_settings_logging_interval::on_comboBox_currentIndexChanged(int index)
{
    ui->spinBox->setVisible(index == LogTime);
    ui->labelUnit->setVisible(index == LogTime);
}

bool ui_device_settings_logging_interval::applyCode(qint32 code)
{
    const LoggingState s = decodeLogging(code);
    if (s.index >= ui->comboBox->count())
        return false;
    if (s.index == LogTime) {
        if (!(s.seconds > 0.0))
            return false;
        // The box shows what the gauge holds, exactly (1.5 s is no "2") and even beyond the
        // configured range, rather than rounding or clamping it and writing that back unseen.
        ui->spinBox->setDecimals(loggingDecimals(s.seconds));
        if (s.seconds > ui->spinBox->maximum())
            ui->spinBox->setMaximum(s.seconds);
        if (s.seconds < ui->spinBox->minimum())
            ui->spinBox->setMinimum(s.seconds);
        ui->spinBox->setValue(s.seconds);
    }
    ui->comboBox->setCurrentIndex(s.index);
    m_appliedCode = code;
    m_appliedSeconds = ui->spinBox->value();
    return true;
}

void ui_device_settings_logging_interval::showUnknown()
{
    // The code last applied stays: choosing "Time [s]" again stands for the interval still in the box.
    ui->comboBox->setCurrentIndex(-1);
}

qint32 ui_device_settings_logging_interval::encodeWidgets() const
{
    const int index = ui->comboBox->currentIndex();
    // Untouched, the box stands for the code it was set from, whatever it rounds to.
    if (index == LogTime && decodeLogging(m_appliedCode).index == LogTime && ui->spinBox->value() == m_appliedSeconds)
        return m_appliedCode;
    return encodeLogging(index, ui->spinBox->value());
}

void ui_device_settings_logging_interval::write()
{
    qDebug() << Q_FUNC_INFO << "Write Logging Interval: " << encodeWidgets();
    ValuePage::write();
}
