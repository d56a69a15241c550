/*
 * Edits gas correction factors: one spin-box item for each sensor type that has factors, plus a
 * gas list that sets them together. Each item is its own ValuePage and writes the factor for its
 * channel, numbered from 1 in creation order. The page moves each item's label and spin box into
 * its own grid and hides the item widget. Picking a gas fills and locks the items it has a factor
 * for. Any item change or read status runs checkValuesForComboboxEntry, which selects the gas
 * matching the shown values.
 */
#include "page_gas_correction_factor.h"
#include "ui_ui_device_settings_gas_correction_factor.h"
#include "ui_ui_device_settings_gas_correction_factor_item.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "pagecommon.h"

#include <cmath>

// ---- item ----------------------------------------------------------------------------------

ui_device_settings_gas_correction_factor_item::ui_device_settings_gas_correction_factor_item(
    QPointer<device> dev, qint32 channel, qint32 sensorTypeId, ui_device_settings_gas_correction_factor* parent)
    : ValuePage(dev, parent),
      ui(new Ui::ui_device_settings_gas_correction_factor_item),
      m_channel(channel),
      m_sensorTypeId(sensorTypeId)
{
    ui->setupUi(this);
    // Adding the sensor type id keeps the key of each item distinct.
    key = QStringLiteral("settings_gas_correction_factor_item") + QString::number(sensorTypeId);
    QString sensorName;
    if (const lmConf* conf = pageCommon::config())
        if (const sensorDescription_t* s = conf->sensorDescription(sensorTypeId))
            sensorName = s->name;
    // Only the three known names are translated; any other name is shown as configured, and an
    // undescribed sensor gets an empty label.
    QString label = sensorName;
    if (sensorName == QLatin1String("Pirani"))
        label = tr("Pirani");
    else if (sensorName == QLatin1String("Cold Cathode"))
        label = tr("Cold Cathode");
    else if (sensorName == QLatin1String("Hot Cathode"))
        label = tr("Hot Cathode");
    ui->label->setText(label);
    const QString title = parent ? parent->title() : QString();
    // With a parent title T and label L, the name reads "T for L"; with no title it is just L.
    name = title.isEmpty() ? label : title + QLatin1Char(' ') + tr("for") + QLatin1Char(' ') + label;
    QDoubleSpinBox* box = ui->doubleSpinBox;
    addValue(DeviceValue::reads(&device::readGasCorrectionFactor, channel, nullptr,
                                [box, channel](float f) -> std::optional<double> {
                                    qDebug() << "GCF: " << channel - 1 << f;
                                    // -1.0 (and anything that is no factor) is a failed read: the box
                                    // keeps its value.
                                    if (!(f > 0.0f) || std::isnan(f))
                                        return {};
                                    box->setValue(double(f));
                                    return box->value();  // limited and rounded as the box shows it
                                })
                 .writes("Save gas correction factor failed",
                         [channel](device& dev, double f, const DeviceValue::Answered& done) {
                             // The factor is narrowed to float for the device call.
                             dev.writeGasCorrectionFactor(channel, float(f), done);
                         })
                 // An empty box differs from whatever factor the gauge holds.
                 .holding([this] { return std::optional<double>(shownValue()); }));
    // An empty box is stored as NaN, and a NaN profile value is refused, so an empty box
    // round-trips as nothing restored.
    setProfile<double>(
        1, [this] { return shownValue(); },
        [this](double f) {
            if (std::isnan(f))
                return false;
            ui->doubleSpinBox->setValue(f);
            // valueUpdated lets the parent page re-match the gas list after the change.
            emit valueUpdated();
            return true;
        });
    setDefaults([this] {
        ui->doubleSpinBox->setValue(1.0);
        emit valueUpdated();
    });
    read();
}

ui_device_settings_gas_correction_factor_item::~ui_device_settings_gas_correction_factor_item() = default;

QLabel* ui_device_settings_gas_correction_factor_item::label() const
{
    return ui->label;
}

QDoubleSpinBox* ui_device_settings_gas_correction_factor_item::spinBox() const
{
    return ui->doubleSpinBox;
}

double ui_device_settings_gas_correction_factor_item::value() const
{
    return ui->doubleSpinBox->value();
}

void ui_device_settings_gas_correction_factor_item::setValue(double v)
{
    ui->doubleSpinBox->setValue(v);
}

bool ui_device_settings_gas_correction_factor_item::hasValue() const
{
    // An empty cleanText means the user cleared the box; value() then still returns the previous
    // number.
    return !ui->doubleSpinBox->cleanText().isEmpty();
}

double ui_device_settings_gas_correction_factor_item::shownValue() const
{
    // NaN stands for an empty box, so it compares unequal to any factor.
    return hasValue() ? ui->doubleSpinBox->value() : std::nan("");
}

void ui_device_settings_gas_correction_factor_item::setReadOnly(bool ro)
{
    ui->doubleSpinBox->setReadOnly(ro);
}

void ui_device_settings_gas_correction_factor_item::clearValue()
{
    ui->doubleSpinBox->clear();
}

void ui_device_settings_gas_correction_factor_item::write()
{
    if (isChanged() && !hasValue()) {
        // The spin box still holds the previous value, which must not reach the gauge unseen.
        refuseWriteLater(tr("Nothing written for %1: its box shows no value.").arg(name));
        return;
    }
    ValuePage::write();
}

// ---- page ----------------------------------------------------------------------------------

ui_device_settings_gas_correction_factor::ui_device_settings_gas_correction_factor(QPointer<device> dev,
                                                                                   QWidget* parent)
    : QWidget(parent), ui(new Ui::ui_device_settings_gas_correction_factor), m_device(dev)
{
    ui->setupUi(this);
    m_title = ui->groupBox->title();
    const lmConf* conf = pageCommon::config();
    const devAttributes_t* attr = m_device->getDevAttributes();
    // For one configured vendor and device type, the combo's preset entries are removed. Signals
    // are blocked so that clearing fires no gas selection.
    if (conf && conf->vendor.Company == QLatin1String("Quendrel") && attr->intType == QLatin1String("NDA208")) {
        m_vendorFlag = true;
        ui->comboBox->blockSignals(true);
        ui->comboBox->clear();
        ui->comboBox->blockSignals(false);
    }
    QList<QMap<QString, double>> factors;
    for (qint32 id : attr->SensorTypeID) {
        const sensorDescription_t* s = conf ? conf->sensorDescription(id) : nullptr;
        if (!s || s->gcf.isEmpty())
            continue;  // no factors (or no description): no item and no channel number
        // The channel is m_items.size()+1, so skipped sensors take no number. With three sensors
        // where the second has no factors, the channels are 1 and 2.
        auto* item = new ui_device_settings_gas_correction_factor_item(m_device, m_items.size() + 1, id, this);
        connect(item, &ui_device_settings_gas_correction_factor_item::valueUpdated, this,
                &ui_device_settings_gas_correction_factor::checkValuesForComboboxEntry);
        connect(item, &ui_device_settings_baseclass::readStatus, this,
                &ui_device_settings_gas_correction_factor::checkValuesForComboboxEntry);
        item->hide();
        // Items take grid rows from 2 onward, one row each, in the same order as their channels.
        const int row = m_items.size() + 2;
        ui->gridLayout->addWidget(item->label(), row, 0);
        item->spinBox()->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        ui->gridLayout->addWidget(item->spinBox(), row, 1);
        m_items.append(item);
        factors.append(s->gcf);
    }
    // Index i in a gas's factor list belongs to item i, because factors was appended in step with
    // m_items.
    m_gases = pageCodec::buildGasList(factors);
    for (pageCodec::GasEntry& g : m_gases) {
        // Only the text "Air" inside gas names is translated, and it is done before the name is
        // added, so matching by name uses the translated text.
        g.name.replace(QLatin1String("Air"), tr("Air"));
        ui->comboBox->addItem(g.name);
    }
    ui->horizontalSpacer_2->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    HelpTextBuilder help;
    help.setHeader(tr("Gas Correction Factor"),
                   tr("To get proper measurement data you have to apply a gas correction factor on a Pirani "
                      "sensor for other gas types than air."));
    help.addItem(tr("Gases:"), tr("Select a gas correction factor for the Pirani sensor."));
    help.addItem(tr("Factory Default:"), tr("Set the default gas correction factor."));
    setWhatsThis(help.toHtml());
}

ui_device_settings_gas_correction_factor::~ui_device_settings_gas_correction_factor() = default;

void ui_device_settings_gas_correction_factor::checkValuesForComboboxEntry()
{
    QList<double> values;
    for (auto* item : m_items)
        values.append(item->shownValue());
    // matchGas gives a gas index or a negative value. With no match, the list falls back to row 0,
    // except in the vendor variant, which leaves it as it is.
    const int g = pageCodec::matchGas(m_gases, values);
    if (g >= 0)
        ui->comboBox->setCurrentText(m_gases[g].name);
    else if (!m_vendorFlag)
        ui->comboBox->setCurrentIndex(0);
}

void ui_device_settings_gas_correction_factor::on_comboBox_currentIndexChanged(const QString& arg1)
{
    // If two gases share a name, the later one wins. A name with no gas, such as a row not built
    // from m_gases, leaves every item editable with its current value.
    const pageCodec::GasEntry* gas = nullptr;
    for (const auto& g : m_gases)
        if (g.name == arg1)
            gas = &g;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* item = m_items[i];
        if (!gas) {
            item->setReadOnly(false);
        } else if (i >= gas->factors.size() || std::isnan(gas->factors[i])) {
            item->setReadOnly(false);
            item->clearValue();
        } else {
            item->setValue(gas->factors[i]);
            item->setReadOnly(true);
        }
    }
}

void ui_device_settings_gas_correction_factor::on_FactoryDefaultPushbutton_clicked()
{
    // Each item restores 1.0 and emits valueUpdated. The explicit re-match afterwards runs once
    // all items hold their defaults.
    for (auto* item : m_items)
        item->setFactoryDefaults();
    checkValuesForComboboxEntry();
}
