/*
 * Offers the gauge's sensor transition modes in a combo box: first the configured entries from the
 * device attributes, then, when the gauge reports a custom range, a continuous and a direct-switch
 * entry with from/to boxes. Which device value the page declares is fixed in the constructor:
 * without a custom range only the mode index is read and written, with one the index travels
 * together with a band. A profile stores the device type and the entry layout along with the
 * selection, so restore refuses a profile taken with a different layout. Changing the combo entry
 * shows or hides the band boxes.
 */
#include "page_transistionmode.h"
#include "ui_ui_device_settings_transistionmode.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecodecs.h"
#include "pagecommon.h"

#include <cmath>
#include <limits>

ui_device_settings_transistionmode::ui_device_settings_transistionmode(QPointer<device> dev, QWidget* parent)
    : ValuePage(dev, parent), ui(new Ui::ui_device_settings_transistionmode)
{
    // The custom band's boxes take their room only while they show: kept while hidden, it is an
    // empty band under the combo box whenever a configured mode is current.
    ui->setupUi(this);
    name = ui->groupBox->title();
    key = QStringLiteral("settings_transistionmode");

    const double factor = pageCommon::unitFactor();
    const QString unit = pageCommon::unitName();
    const QString unitText = QLatin1Char('[') + unit + QLatin1Char(']');
    ui->cmFromLabelUnit->setText(unitText);
    ui->cmToLabelUnit->setText(unitText);
    // Both boxes share the unit scale and start at 0 until a custom range gives them limits.
    for (QScaledScienceSpinBox* sb : {ui->cmFromSpinBox, ui->cmToSpinBox}) {
        sb->setScale(factor);
        sb->setDecimals(2);
        sb->setValue(0.0, 0);
    }

    const devAttributes_t* attr = m_device->getDevAttributes();
    QStringList texts;
    for (const auto& mode : attr->TransistionMode) {
        qDebug() << Q_FUNC_INFO << mode;
        const QString t = pageCodec::transitionEntryText(mode, factor, unit, tr("Direct switch at $VALUE $UNIT"),
                                                         tr("Continuously, $VALUEL $UNIT to $VALUEH $UNIT"));
        // An attribute entry that yields no text is dropped, so combo indices count only the shown
        // entries, not positions in the attribute list.
        if (!t.isEmpty())
            texts.append(t);
    }
    // m_configured is also the index of the first custom entry; e.g. 3 configured entries put
    // custom continuous at 3 and custom direct switch at 4.
    m_configured = texts.size();
    const auto custom = attr->CustomTransistionMode;
    // Both bounds must be known for the custom entries to be offered; the boxes then start at the
    // lower bound.
    if (!std::isnan(custom.first) && !std::isnan(custom.second)) {
        for (QScaledScienceSpinBox* sb : {ui->cmFromSpinBox, ui->cmToSpinBox}) {
            sb->setRange(custom.first, custom.second);
            sb->setValue(custom.first, 0);
        }
        texts.append(tr("Custom continuous transition"));
        texts.append(tr("Custom direct switch"));
        m_custom = true;
    } else {
        ui->cmWidget->hide();
        m_custom = false;
    }
    for (int i = 0; i < texts.size(); ++i)
        ui->comboBox->addItem(texts[i], i);
    // Only one of the two values is declared, so read, write and change tracking follow the layout
    // for the page's whole life.
    if (m_custom)
        declareBand();
    else
        declareMode();
    setProfile<QString, bool, qint32, qint32, double, double>(
        1,
        [this] {
            return std::make_tuple(m_device ? m_device->getType() : QString(), m_custom, m_configured,
                                   qint32(ui->comboBox->currentIndex()), ui->cmFromSpinBox->value(),
                                   ui->cmToSpinBox->value());
        },
        [this](const QString& type, bool custom, qint32 n, qint32 index, double lower, double upper) {
            return restore(type, custom, n, index, lower, upper);
        });
    // The factory default selects combo index 1.
    setDefaults([this] { ui->comboBox->setCurrentIndex(1); });
    read();
    setWhatsThis(HelpTextBuilder::createHtmlSingleItem(
        tr("Transition Mode"),
        tr("Depending on the transmitter type there is a continuous transition between Pirani and (Piezo / cold "
           "cathode / hot cathode) range whereupon an assimilation of the sensor signals is carried out. In "
           "order to adapt the performance of the transducer to the requirements of the vacuum process you can "
           "select whether there should be a direct switch-over or a transition between the two sensor ranges."),
        tr("Factory Default:"), tr("Set default transition mode.")));
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this,
            &ui_device_settings_transistionmode::setFactoryDefaults);
}

ui_device_settings_transistionmode::~ui_device_settings_transistionmode() = default;

void ui_device_settings_transistionmode::on_comboBox_currentIndexChanged(int index)
{
    // Custom continuous shows both boxes with From/To labels; custom direct switch shows only the
    // first box labelled "Switch at".
    if (m_custom && index == m_configured) {
        ui->cmFromLabel->setText(tr("From"));
        ui->cmToLabel->setText(tr("To"));
        for (QWidget* w : {static_cast<QWidget*>(ui->cmFromSpinBox), static_cast<QWidget*>(ui->cmToSpinBox),
                           static_cast<QWidget*>(ui->cmToLabel), static_cast<QWidget*>(ui->cmToLabelUnit),
                           ui->cmWidget})
            w->show();
    } else if (m_custom && index == m_configured + 1) {
        ui->cmFromLabel->setText(tr("Switch at"));
        ui->cmToLabel->hide();
        ui->cmToSpinBox->hide();
        ui->cmToLabelUnit->hide();
        ui->cmFromSpinBox->show();
        ui->cmWidget->show();
    } else {
        // Any configured entry, and the unknown index -1, hides the whole band.
        ui->cmWidget->hide();
    }
}

void ui_device_settings_transistionmode::declareMode()
{
    // A mode this page has no entry for is an answer all the same: shown as unknown, no error.
    const valueWidgets::Unknowns unknowns;
    // The combo row itself is the mode value read and written.
    addValue(DeviceValue::reads(&device::readSensorTransistion, "Transisionmode: ", unknowns.row(ui->comboBox))
                 .writes(&device::writeSensorTransistion, "Save Transitionmode failed")
                 .holding(valueWidgets::currentRow(ui->comboBox))
                 .onFailedRead(unknowns.failed()));
}

void ui_device_settings_transistionmode::declareBand()
{
    addValue(DeviceValue::reads(&device::readCustomSensorTransistion, "Transisionmode: ",
                                [this](int mode, QPair<double, double> p) { return showBand(mode, p); })
                 .writes("Save Transitionmode failed",
                         [this](device& dev, const band& b, const DeviceValue::Answered& done) {
                             // A configured mode goes out with (NaN, NaN), a direct switch as a band of one point.
                             const double nan = std::numeric_limits<double>::quiet_NaN();
                             // e.g. with m_configured 3, index 4 and lower 1e-3 sends (4, 1e-3,
                             // 1e-3), while index 1 sends (1, NaN, NaN).
                             const bool continuous = b.index == m_configured;
                             const bool direct = b.index == m_configured + 1;
                             dev.writeCustomSensorTransistion(b.index, continuous || direct ? b.lower : nan,
                                                              continuous ? b.upper : direct ? b.lower : nan, done);
                         })
                 .holding([this]() -> std::optional<band> {
                     // No entry selected: there is nothing the gauge could take.
                     const int i = ui->comboBox->currentIndex();
                     // With no entry selected, the page holds no value to write.
                     if (i < 0)
                         return {};
                     return band{i, ui->cmFromSpinBox->value(), ui->cmToSpinBox->value()};
                 })
                 .comparing([](const band& now, const band& last) {
                     // The bounds are compared relatively, so rounding in the boxes does not count
                     // as a change.
                     return pageCodec::differsRelative(now.lower, last.lower) ||
                            pageCodec::differsRelative(now.upper, last.upper) || now.index != last.index;
                 }));
}

std::optional<ui_device_settings_transistionmode::band>
ui_device_settings_transistionmode::showBand(qint32 mode, const QPair<double, double>& p)
{
    // Two numbers mean a custom band and the mode value is ignored; equal bounds pick the
    // direct-switch entry, e.g. (1e-3, 1e-3) gives m_configured + 1.
    const bool valid = !std::isnan(p.first) && !std::isnan(p.second);
    // (-1, (NaN, NaN)) is the driver's failure: nothing is taken from it.
    if (!valid && mode < 0)
        return {};
    qint32 index = mode;
    if (valid) {
        index = (p.first != p.second) ? m_configured : m_configured + 1;
        ui->comboBox->setCurrentIndex(index);
        ui->cmFromSpinBox->setValue(p.first, 0);
        ui->cmToSpinBox->setValue(p.second, 0);
    } else {
        // A mode beyond the combo's entries is shown as no selection, yet the returned band still
        // carries that mode.
        ui->comboBox->setCurrentIndex(index < ui->comboBox->count() ? index : -1);
    }
    // Built from the boxes after they were set, so it matches what holding reads later.
    return band{index, ui->cmFromSpinBox->value(), ui->cmToSpinBox->value()};
}

bool ui_device_settings_transistionmode::restore(const QString& type, bool custom, qint32 n, qint32 index,
                                                 double lower, double upper)
{
    const QString myType = m_device ? m_device->getType() : QString();
    qDebug() << Q_FUNC_INFO << type << custom << n << index << lower << upper << myType << m_custom << m_configured
             << ui->comboBox->count();
    // A profile from another device type or entry layout, or with an index outside the combo, is
    // refused.
    if (type != myType || custom != m_custom || n != m_configured || index < 0 || index >= ui->comboBox->count())
        return false;
    // In a custom layout both bounds must be numbers, even when the stored index is a configured
    // mode.
    if (m_custom && (std::isnan(lower) || std::isnan(upper)))
        return false;
    ui->comboBox->setCurrentIndex(index);
    // The boxes are set for every index, so a later switch to a custom entry shows the stored
    // band.
    ui->cmFromSpinBox->setValue(lower, 0);
    ui->cmToSpinBox->setValue(upper, 0);
    return true;
}
