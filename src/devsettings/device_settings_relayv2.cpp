/*
 * One relay V2 page, made of a function selector, switch-on and switch-off values, and an optional
 * channel. relayV2Functions builds the function list from the attributes and sensor descriptions.
 * The constructor fills the widgets, the limits per function and the list of gauges on the same
 * port. It then registers a value that reads, writes, holds and compares a setting, registers a
 * version-2 profile block, and starts the first read. Function codes are stored as strings in the
 * combo's item data and are mapped back through functionCode and functionIndexOf.
 */
#include "device_settings_relayv2.h"

#include "dev_manager.h"
#include "lmconf.h"
#include "services.h"
#include "relaypageutil.h"
#include "ui_ui_device_settings_relayV2.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStandardItemModel>
#include <cmath>

namespace {
// Code of the relative pressure switch. Its switch values are bounded by the fixed limits below
// instead of the gauge's range.
constexpr qint32 relativeCode = 263;
constexpr double relativeMin = -1260.0;
constexpr double relativeMax = 940.0;

QString trFunc(const char* text)
{
    return QCoreApplication::translate("ui_device_settings_relayV2", text);
}

// Built-in factory values (code, switch on, switch off) for relays 1 to 4.
const relayDefault_t* builtinDefault(int relay)
{
    static const relayDefault_t defaults[4] = {
        {10.0, 13.0, 1}, {11.0, 14.3, 1}, {12.0, 15.6, 1}, {13.0, 16.9, 1}};
    // Relays outside 1 to 4 get null, and setFactoryDefaults then only logs.
    return (relay >= 1 && relay <= 4) ? &defaults[relay - 1] : nullptr;
}
}  // namespace

// Entries are appended in a fixed order, which sets the combo order. Profiles store codes, not
// indices, so a different list still restores correctly.
QList<relayFunction> relayV2Functions(const devAttributes_t& attr, const QString& gaugeType)
{
    QList<relayFunction> list;
    auto add = [&list](qint32 code, const QString& text) { list.append({code, text}); };
    add(1, trFunc("Pressure dependent switch"));
    if (attr.RelDSSupport)
        add(relativeCode, trFunc("Pressure dependent switch (relative)"));
    add(2, trFunc("Switch on if error"));
    add(3, trFunc("Switch off if error"));
    add(4, trFunc("Switch on if underrange"));
    add(5, trFunc("Switch off if underrange"));
    bool overrange = false, cathode = false, warning = false;
    auto addOverrange = [&] {
        add(6, trFunc("Switch on if overrange"));
        add(7, trFunc("Switch off if overrange"));
        overrange = true;
    };
    // The overrange pair is added at most once. It comes from relay channels, from the first
    // sensor that has overrange, or from any sensor when the gauge type is PMT209 or QLB400. That
    // type rule is tested inside the loop, so a gauge with no sensor IDs never gets it.
    if (attr.RelayChannelCount != 0)
        addOverrange();
    const lmConf* conf = lmServices().configuration();
    for (qint32 id : attr.SensorTypeID) {
        const sensorDescription_t* s = conf ? conf->sensorDescription(id) : nullptr;
        const bool typeOverrange = gaugeType == QLatin1String("PMT209") || gaugeType == QLatin1String("QLB400");
        if (!overrange && ((s && s->hasOverRange) || typeOverrange))
            addOverrange();
        if (!s)
            continue;  // an undescribed sensor offers nothing beyond the gauge type's rule
        // The on/off pair is added once for the first sensor whose name contains "Cathode". The
        // warning pair needs the exact name "Hot Cathode".
        if (!cathode && s->name.contains(QLatin1String("Cathode"))) {
            add(8, trFunc("Switch on if cathode is on"));
            add(9, trFunc("Switch off if cathode is on"));
            cathode = true;
        }
        if (!warning && s->name == QLatin1String("Hot Cathode")) {
            add(10, trFunc("Switch on if cathode warning"));
            add(11, trFunc("Switch off if cathode warning"));
            warning = true;
        }
    }
    if (attr.RelDS) {
        for (qint32 id : attr.SensorTypeID) {
            const sensorDescription_t* s = conf ? conf->sensorDescription(id) : nullptr;
            if (!s)
                continue;
            // One entry per described sensor, with code 256 plus its measuring channel. For
            // example, channel 2 gives 258.
            add(256 + s->measureChannel,
                trFunc("Pressure dependent switch with reading from") + QLatin1Char(' ') +
                    device::translateSensorName(s->name));
        }
    }
    return list;
}

ui_device_settings_relayV2::ui_device_settings_relayV2(QPointer<device> d, int r, QWidget* parent)
    : ValuePage(d, parent), ui(new Ui::ui_device_settings_relayV2), relay(r)
{
    ui->setupUi(this);
    const QPointer<device>& dev = m_device;
    QSizePolicy keep = ui->switchSettingsWidget->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    // Keeps the page's height when a function without switch values hides the value widgets.
    ui->switchSettingsWidget->setSizePolicy(keep);

    const devAttributes_t* attr = dev ? dev->getDevAttributes() : nullptr;
    const int channels = attr ? attr->RelayChannelCount : 0;
    for (int ch = 1; ch <= channels; ++ch)
        ui->comboBoxChannel->addItem(QString::number(ch), ch);
    // With no relay channels the selector stays empty and hidden, and currentChannel then yields
    // 0.
    if (channels <= 0) {
        ui->labelChannel->hide();
        ui->comboBoxChannel->hide();
    }

    relayPageUtil::setupUnit(ui->spinBoxOnValue, ui->labelUnit);
    relayPageUtil::setupUnit(ui->spinBoxOffValue, ui->labelUnit_2);
    ui->labelRelay->setText(ui->labelRelay->text() + QLatin1Char(' ') + QString::number(relay));
    name = ui->labelRelay->text();
    key = QStringLiteral("settings_relayV2") + QString::number(relay);

    const auto range = relayPageUtil::pressureRange(dev);
    for (QScaledScienceSpinBox* box : {ui->spinBoxOnValue, ui->spinBoxOffValue}) {
        box->setMinimum(range.first);
        box->setMaximum(range.second);
        box->setDecimals(2);
    }
    // Limits are looked up by function code: code 1 uses the gauge range, and each per-sensor code
    // uses that sensor's measuring range. Any code not listed falls back to the gauge range at
    // lookup.
    functionLimits.insert(1, range);
    functionLimits.insert(relativeCode, qMakePair(relativeMin, relativeMax));
    if (attr) {
        const lmConf* conf = lmServices().configuration();
        for (qint32 id : attr->SensorTypeID) {
            if (const sensorDescription_t* s = conf ? conf->sensorDescription(id) : nullptr)
                functionLimits.insert(256 + s->measureChannel, qMakePair(s->mRangeMin, s->mRangeMax));
        }
        if (attr->RelDSSupport) {
            // Collects the other known gauges on the same port with a different type.
            // checkRelativeSupport consults them to enable or disable the relative function.
            for (const QPointer<device>& other : dev_manager::knownDevices()) {
                if (other && other != dev && other->getPortName() == dev->getPortName() &&
                    other->getType() != dev->getType())
                    portDevices.append(other);
            }
        }
        // The limits are filled before the functions are added, because the first addItem selects
        // index 0 and so runs the function-change slot.
        for (const relayFunction& f : relayV2Functions(*attr, dev->getType()))
            addFunction(f.code, f.text);
        // The relative limits apply whatever a sensor of channel 7 says.
        functionLimits.insert(relativeCode, qMakePair(relativeMin, relativeMax));
    }
    addValue(DeviceValue::reads(&device::readRelayV2, qint8(relay), nullptr,
                                [this](int code, double on, double off, signed char channel) {
                                    return showAnswer(code, on, off, channel);
                                })
                 .writes("Save relaysettings failed",
                         [this](device& gauge, const setting& s, const DeviceValue::Answered& done) {
                             const devAttributes_t* a = gauge.getDevAttributes();
                             // A gauge without relay channels is sent -1 instead of the shown
                             // channel.
                             const qint8 channel = (a && a->RelayChannelCount != 0) ? s.channel : qint8(-1);
                             // The switch values go out whether or not the function shows them.
                             gauge.writeRelayV2(qint8(relay), channel, functionCode(s.functionIndex), s.on, s.off,
                                                done);
                         })
                 .holding([this] { return std::optional<setting>(shown()); })
                 .comparing(&ui_device_settings_relayV2::differs));
    // Block version 2 holds the code, switch on, switch off and channel, in that order.
    setProfile<qint32, double, double, qint8>(
        2,
        [this] {
            return std::make_tuple(currentCode(), ui->spinBoxOnValue->value(), ui->spinBoxOffValue->value(),
                                   currentChannel());
        },
        [this](qint32 code, double on, double off, qint8 channel) { return restore(code, on, off, channel); });
    // Only starts the request. The answer arrives later through showAnswer and readStatus.
    read();
}

ui_device_settings_relayV2::~ui_device_settings_relayV2() = default;

void ui_device_settings_relayV2::addFunction(qint32 code, const QString& text)
{
    ui->comboBoxFunc->addItem(text, QString::number(code));
}

qint32 ui_device_settings_relayV2::functionCode(int index) const
{
    // Index -1 maps to 0, and so does item data that is not a number. write() treats 0 as no
    // function selected.
    return index < 0 ? 0 : ui->comboBoxFunc->itemData(index).toString().toInt();
}

qint32 ui_device_settings_relayV2::currentCode() const
{
    return functionCode(ui->comboBoxFunc->currentIndex());
}

qint8 ui_device_settings_relayV2::currentChannel() const
{
    return ui->comboBoxChannel->currentIndex() < 0 ? qint8(0) : qint8(ui->comboBoxChannel->currentData().toInt());
}

int ui_device_settings_relayV2::functionIndexOf(qint32 code) const
{
    for (int i = 0; i < ui->comboBoxFunc->count(); ++i) {
        if (ui->comboBoxFunc->itemData(i).toString().toInt() == code)
            return i;
    }
    return -1;
}

void ui_device_settings_relayV2::on_comboBoxFunc_currentIndexChanged(int)
{
    const qint32 code = currentCode();
    // Functions without switch values hide the value widgets. The widgets keep their space because
    // of the retained size policy.
    if (!relayV2HasValues(code)) {
        ui->switchSettingsWidget->hide();
        return;
    }
    ui->switchSettingsWidget->show();
    // Both boxes take the limits of the new function. For example, switching to the relative
    // function limits them to -1260 to 940.
    const QPair<double, double> limits = functionLimits.value(code, relayPageUtil::pressureRange(m_device));
    ui->spinBoxOffValue->setRange(limits.first, limits.second);
    ui->spinBoxOnValue->setRange(limits.first, limits.second);
    checkRelativeSupport();
}

void ui_device_settings_relayV2::on_comboBoxChannel_currentIndexChanged(int)
{
    checkRelativeSupport();
}

void ui_device_settings_relayV2::checkRelativeSupport()
{
    // Without gauges on the same port, the relative function and the boxes are left as they are.
    if (portDevices.isEmpty())
        return;
    const int r = functionIndexOf(relativeCode);
    auto* model = qobject_cast<QStandardItemModel*>(ui->comboBoxFunc->model());
    auto setRelativeEnabled = [model, r](bool on) {
        if (model && r >= 0 && model->item(r))
            model->item(r)->setEnabled(on);
    };
    const qint8 channel = currentChannel();
    // The first same-port gauge whose address equals the selected channel decides. It enables the
    // relative function only if that gauge has sensor type 7, and it disables the boxes only while
    // the relative function is selected but not supported. When no gauge matches, everything is
    // enabled.
    for (const QPointer<device>& other : qAsConst(portDevices)) {
        if (!other || other->getAddress() != channel)
            continue;
        const devAttributes_t* attr = other->getDevAttributes();
        const bool hasRelative = attr && attr->SensorTypeID.contains(7);
        setRelativeEnabled(hasRelative);
        const bool boxesOn = hasRelative || ui->comboBoxFunc->currentIndex() != r;
        ui->spinBoxOnValue->setEnabled(boxesOn);
        ui->spinBoxOffValue->setEnabled(boxesOn);
        return;
    }
    setRelativeEnabled(true);
    ui->spinBoxOnValue->setEnabled(true);
    ui->spinBoxOffValue->setEnabled(true);
}

std::optional<ui_device_settings_relayV2::setting> ui_device_settings_relayV2::showAnswer(int code, double on,
                                                                                          double off,
                                                                                          signed char channel)
{
    const bool values = relayV2HasValues(code);
    // Code -1 marks a failed read. The values are tested as floats, so a double beyond float
    // range, such as 1e39, also counts as undecodable.
    if (code == -1 || (values && (!std::isfinite(float(on)) || !std::isfinite(float(off)))))
        return {};  // failed or undecodable: keep what was shown, never write it back
    // A code the list does not offer gives index -1 and clears the selection. currentCode is then
    // 0, and write() refuses to send.
    ui->comboBoxFunc->setCurrentIndex(functionIndexOf(code));
    if (values) {
        // Rounded to float precision, the same precision used for the finite test above.
        ui->spinBoxOnValue->setValue(double(float(on)));
        ui->spinBoxOffValue->setValue(double(float(off)));
    }
    const int channelIndex = ui->comboBoxChannel->findData(int(channel));
    // A channel the selector does not offer leaves the current selection unchanged.
    if (channelIndex >= 0)
        ui->comboBoxChannel->setCurrentIndex(channelIndex);
    // Captured before checkRelativeSupport, which only enables or disables widgets and leaves
    // their values alone.
    const setting now = shown();
    const devAttributes_t* attr = m_device ? m_device->getDevAttributes() : nullptr;
    if (attr && attr->RelDSSupport)
        checkRelativeSupport();
    return now;
}

ui_device_settings_relayV2::setting ui_device_settings_relayV2::shown() const
{
    return {ui->comboBoxFunc->currentIndex(), currentChannel(), ui->spinBoxOnValue->value(),
            ui->spinBoxOffValue->value()};
}

void ui_device_settings_relayV2::write()
{
    // No function selected (a configured default the selector does not offer): nothing to send.
    if (isChanged() && currentCode() == 0)
        return failWriteLater();
    ValuePage::write();
}

bool ui_device_settings_relayV2::differs(const setting& now, const setting& last)
{
    // Relative to the last value, and a change of sign.
    auto outside = [](double v, double lastV) {
        // Relative tolerance of 1e-5. With last = 100, the value 100.0005 counts as unchanged but
        // 100.002 counts as changed. With last = 0, any nonzero value counts as changed.
        return std::fabs(0.99999 * lastV) > std::fabs(v) || std::fabs(v) > std::fabs(1.00001 * lastV);
    };
    // The magnitude test alone would miss -100 after 100, so a sign change is checked separately.
    auto signFlip = [](double v, double lastV) { return (v < 0 && lastV > 0) || (v > 0 && lastV < 0); };
    return outside(now.on, last.on) || outside(now.off, last.off) || signFlip(now.on, last.on) ||
           signFlip(now.off, last.off) || now.functionIndex != last.functionIndex || now.channel != last.channel;
}

bool ui_device_settings_relayV2::restore(qint32 code, double on, double off, qint8 channel)
{
    // Rejects non-finite values, and codes this gauge does not offer. For functions with switch
    // values it also rejects values outside that function's limits. A channel that is not offered
    // is ignored and still returns true.
    if (!std::isfinite(on) || !std::isfinite(off))
        return false;
    const int index = functionIndexOf(code);
    if (index < 0)
        return false;
    if (relayV2HasValues(code)) {
        // Checked against the limits of the function being restored, in mbar.
        const QPair<double, double> limits = functionLimits.value(code, relayPageUtil::pressureRange(m_device));
        for (double v : {on, off}) {
            if (v < limits.first || v > limits.second)
                return false;
        }
    }
    ui->comboBoxFunc->setCurrentIndex(index);
    ui->spinBoxOnValue->setValue(on);
    ui->spinBoxOffValue->setValue(off);
    const int channelIndex = ui->comboBoxChannel->findData(int(channel));
    if (channelIndex >= 0)
        ui->comboBoxChannel->setCurrentIndex(channelIndex);
    return true;
}

void ui_device_settings_relayV2::setValues(qint32 function, float on, float off)
{
    // A function code that is not offered clears the selection, which write() then refuses.
    ui->comboBoxFunc->setCurrentIndex(functionIndexOf(function));
    ui->spinBoxOnValue->setValue(double(on));
    ui->spinBoxOffValue->setValue(double(off));
}

void ui_device_settings_relayV2::setFactoryDefaults()
{
    const devAttributes_t* attr = m_device ? m_device->getDevAttributes() : nullptr;
    const relayDefault_t* builtin = builtinDefault(relay);
    if (!builtin) {
        qDebug() << Q_FUNC_INFO << "No default Value specified.";
        return;
    }
    // Relays 1 and 3 take the first configured entry, 2 and 4 the second; a missing entry falls
    // back to the built-in values.
    const int entry = (relay - 1) % 2;
    const relayDefault_t* chosen = builtin;
    if (attr && entry < attr->relayDefaultValues.size())
        chosen = &attr->relayDefaultValues.at(entry);
    setValues(chosen->function, float(chosen->switchOn), float(chosen->switchOff));
}
