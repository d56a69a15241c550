/*
 * Shows the characteristic of one analog output channel in seven spin boxes, a type combo (0
 * logarithmic, 1 linear, 2 table) and an optional source combo. read() asks the device for the
 * type, source and values. onReadAnswer fills the widgets and snapshots them in m_lastValues,
 * m_lastType and m_lastSource; in table mode startTableRead then requests each point, and
 * onEntryRead counts m_pendingReads down before it reports. write() sends the header. For a table,
 * onWriteAnswer follows with one entry write per point, counted down by onEntryWritten, and every
 * answered write is followed by a fresh read. isChanged compares the widgets with the snapshot,
 * and getData and setData carry the same state as a versioned profile block.
 */
#include "page_aoc.h"
#include "ui_ui_device_settings_aoc.h"

#include "helptextbuilder.h"
#include "lmconf.h"
#include "measurerange.h"
#include "page_aoc_tab.h"
#include "page_aowizard.h"
#include "pagecommon.h"

#include <QDataStream>
#include <QStandardItemModel>
#include <cmath>

namespace {
// The order matches the device's value list: gain, offset, lower bound, upper bound, underrange,
// overrange, fault. boxValues and setBoxes both rely on it, and table mode maps its three signal
// values onto the last three boxes.
const char* const ValueBoxes[7] = {"sbGain", "sbOffset", "sbUnderlimit", "sbUpperlimit",
                                   "sbUnderrange", "sbOverrange", "sbFault"};
// Blocks of implausible size are refused before anything is allocated for them.
constexpr quint32 MaxProfileValues = 16;

bool sameFloats(const QList<float>& a, const QList<float>& b)
{
    // The comparison is exact and element by element; lists of different lengths never match.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

// A point that did not arrive is NaN in both tables: that is no edit.
bool sameValue(float x, float y)
{
    return x == y || (std::isnan(x) && std::isnan(y));
}

bool sameTables(const aocTable::Table& a, const aocTable::Table& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!sameValue(a[i].first, b[i].first) || !sameValue(a[i].second, b[i].second))
            return false;
    return true;
}
}  // namespace

ui_device_settings_aoc::ui_device_settings_aoc(QPointer<device> dev, qint32 channel, QWidget* parent)
    : ui_device_settings_baseclass(parent), ui(new Ui::ui_device_settings_aoc), m_device(dev), m_channel(channel)
{
    ui->setupUi(this);
    // exec() returns 1 when the dialog is accepted and 0 when it is rejected.
    // on_wizardButton_clicked tests these values.
    m_runDialog = [](QDialog& d) { return d.exec(); };
    key = QStringLiteral("settings_aoc");
    const devAttributes_t* attr = m_device->getDevAttributes();
    // Only channel 0 keeps the bare key. With more than one channel the title also names the
    // channel number.
    if (attr->AOChannelCount > 1) {
        if (channel != 0)
            key += QStringLiteral("_ch_") + QString::number(channel);
        name = ui->groupBoxAnalogOutputCharacteristic->title() + QLatin1Char(' ') + tr("Channel") +
               QLatin1Char(' ') + QString::number(channel);
        ui->groupBoxAnalogOutputCharacteristic->setTitle(name);
    } else {
        name = ui->groupBoxAnalogOutputCharacteristic->title();
    }
    read();

    // channelEntry is null for channel 0 or an unknown channel. The page then treats the output as
    // voltage.
    const aocChannel_t* entry = channelEntry();
    const bool current = entry && entry->outputType == QLatin1Char('I');
    m_unit = current ? tr("mA") : tr("V");
    HelpTextBuilder help;
    help.setHeader(tr("Analog Output Characteristic"), tr("The transmitter's analog output signal can be configured."));
    help.addItem(tr("Characteristic Type:"),
                 tr("Switch between a linear/logarithmic scale over pressure, or create an individual output "
                    "characteristic (on devices with a recent firmware)."));
    help.addItem(tr("Wizard:"), tr("Opens the graphic wizard to select the output characteristic."));
    help.addItem(tr("Factory Default:"), tr("Set default analog output characteristic."));
    help.addItem(tr("Gain:"), current ? tr("The gain value is the current per pressure decade.")
                                      : tr("The gain value is the voltage per pressure decade."));
    help.addItem(tr("Offset:"), current ? tr("The offset value is an offset from zero current.")
                                        : tr("The offset value is an offset from zero voltage."));
    help.addItem(tr("Lower/Upper Bound:"), tr("The lower and upper bound value limits the analog output signal."));
    help.addItem(tr("Underrange:"), tr("If the measured pressure drops below the lower measurement range, the "
                                       "output signal will be set to this value."));
    help.addItem(tr("Overrange:"), tr("If the measured pressure is higher than the upper measurement range, the "
                                      "output signal will be set to this value."));
    help.addItem(tr("Error:"), tr("If any error occurs the output signal will be set to this value."));
    ui->groupBoxAnalogOutputCharacteristic->setWhatsThis(help.toHtml());
    connect(ui->FactoryDefaultPushbutton, &QPushButton::clicked, this, &ui_device_settings_aoc::setFactoryDefaults);

    m_wizardText = ui->wizardButton->text();
    m_sourceSwitched = false;
    // The Table item exists only for channels with tabEnabled. Without it index 2 is missing, and
    // onReadAnswer and setData leave the combo alone for type 2.
    if (entry && entry->tabEnabled)
        ui->comboBoxCType->addItem(tr("Table"));
    ui->horizontalSpacer_2->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (attr->AODS) {
        // Signals are blocked while the combo is filled, so on_dsComboBox_currentIndexChanged does
        // not run for each added item. Each item's data is the source id that currentSource
        // returns.
        ui->dsComboBox->blockSignals(true);
        ui->dsComboBox->addItem(tr("Combi"), int(device::combi));
        const lmConf* conf = pageCommon::config();
        for (qint32 id : attr->SensorTypeID)
            if (const sensorDescription_t* s = conf ? conf->sensorDescription(id) : nullptr)
                ui->dsComboBox->addItem(device::translateSensorName(s->name), s->measureChannel);
        ui->dsComboBox->blockSignals(false);
    } else {
        // Once the combo is hidden, the source handler returns at once. The empty combo has no
        // current index, so currentSource gives 0.
        ui->labelDs->hide();
        ui->dsComboBox->hide();
    }
    if (current) {
        // In current mode every box except gain gets the mA suffix, and every box except gain and
        // offset is capped at 20.5. findChild dereferences directly, so each name must exist in
        // the form.
        for (const char* n : {"sbOffset", "sbUnderlimit", "sbUpperlimit", "sbUnderrange", "sbOverrange", "sbFault"}) {
            auto* b = findChild<QDoubleSpinBox*>(n);
            b->setSuffix(m_unit);
            if (qstrcmp(n, "sbOffset") != 0)
                b->setMaximum(20.5);
        }
    }
    // No change signal fires for the initial index, so the handler is called directly to set the
    // enabled state and the gain decimals.
    on_comboBoxCType_currentIndexChanged(ui->comboBoxCType->currentIndex());
}

ui_device_settings_aoc::~ui_device_settings_aoc() = default;

const aocChannel_t* ui_device_settings_aoc::channelEntry() const
{
    if (!m_device)
        return nullptr;
    const auto& chans = m_device->getDevAttributes()->aocChannels;
    // m_channel is 1-based in aocChannels. Channel 2 gives index 1; channel 0 gives -1 and so
    // null.
    const int i = m_channel - 1;
    return (i >= 0 && i < chans.size()) ? &chans[i] : nullptr;
}

QList<float> ui_device_settings_aoc::boxValues() const
{
    QList<float> v;
    for (const char* n : ValueBoxes)
        v.append(float(findChild<QDoubleSpinBox*>(n)->value()));
    return v;
}

void ui_device_settings_aoc::setBoxes(const QList<float>& v)
{
    // Values beyond seven are ignored, and a shorter list leaves the remaining boxes unchanged.
    for (int i = 0; i < 7 && i < v.size(); ++i)
        findChild<QDoubleSpinBox*>(ValueBoxes[i])->setValue(double(v[i]));
}

qint32 ui_device_settings_aoc::currentSource() const
{
    // No selection, or data that is not an integer, counts as source 0.
    if (ui->dsComboBox->currentIndex() < 0)
        return 0;
    bool ok = false;
    const int d = ui->dsComboBox->currentData().toInt(&ok);
    return ok ? d : 0;
}

void ui_device_settings_aoc::on_comboBoxCType_currentIndexChanged(int index)
{
    m_sourceSwitched = false;
    // In table mode the table replaces gain, offset and the bounds, so these are disabled.
    // Underrange, overrange and fault stay editable because a table write still sends them.
    const bool table = index == 2;
    for (QWidget* w : {static_cast<QWidget*>(ui->sbGain), static_cast<QWidget*>(ui->sbOffset),
                       static_cast<QWidget*>(ui->sbUnderlimit), static_cast<QWidget*>(ui->sbUpperlimit)})
        w->setEnabled(!table);
    if (table) {
        ui->wizardButton->setText(tr("Edit Table"));
        return;
    }
    ui->wizardButton->setText(m_wizardText);
    // Linear (index 1) uses 6 decimals and a step of 0.0001; logarithmic uses 3 decimals and a
    // step of 0.1.
    ui->sbGain->setDecimals(index == 1 ? 6 : 3);
    ui->sbGain->setSingleStep(index == 1 ? 0.0001 : 0.1);
}

void ui_device_settings_aoc::on_dsComboBox_currentIndexChanged(int)
{
    if (ui->dsComboBox->isHidden())
        return;
    bool ok = false;
    const int d = ui->dsComboBox->currentData().toInt(&ok);
    auto* model = qobject_cast<QStandardItemModel*>(ui->comboBoxCType->model());
    QStandardItem* logRow = model ? model->item(0) : nullptr;
    // A piezoRel source disables the log row and moves a log selection to linear. m_sourceSwitched
    // remembers the move, so choosing another source returns to log only if the type has not been
    // changed since.
    if (ok && d == device::piezoRel) {
        // A relative pressure has no logarithmic characteristic.
        if (logRow)
            logRow->setEnabled(false);
        if (ui->comboBoxCType->currentIndex() == 0) {
            ui->comboBoxCType->setCurrentIndex(1);
            // Must come after setCurrentIndex, because the type handler triggered by that call
            // clears the flag.
            m_sourceSwitched = true;
        }
    } else {
        if (logRow)
            logRow->setEnabled(true);
        if (m_sourceSwitched)
            ui->comboBoxCType->setCurrentIndex(0);
    }
}

void ui_device_settings_aoc::on_wizardButton_clicked()
{
    if (!m_device)
        return;
    // Both the table editor and the wizard are bounded by the measuring range of the selected
    // source.
    const measureRange range(m_device.data(), device::dataSource_t(currentSource()));
    if (ui->comboBoxCType->currentIndex() == 2) {
        // The editor works on a copy. Only an accepted result replaces m_editedTable, and
        // m_readTable stays as read, so isChanged sees the edit.
        ui_device_settings_aoc_tab editor(m_device, m_editedTable, range, m_channel, this);
        if (m_runDialog(editor) == 1)
            m_editedTable = editor.getTable();
        return;
    }
    const aocChannel_t* entry = channelEntry();
    const bool current = entry && entry->outputType == QLatin1Char('I');
    AnalogOutputParameter p;
    p.name = m_device->getType();
    p.sensorTypes = m_device->getDevAttributes()->SensorTypeID;
    p.outputType = current ? 73 : 85;
    p.scaleType = ui->comboBoxCType->currentIndex();
    p.rangeMin = range.min;
    p.rangeMax = range.max;
    p.outputMin = 0.0;
    // The wizard's output span (0 to 20.5 for current, 0 to 10.5 otherwise) sets the range of its
    // bound boxes and its y axis.
    p.outputMax = current ? 20.5 : 10.5;
    p.gain = ui->sbGain->value();
    p.offset = ui->sbOffset->value();
    p.lowerBound = ui->sbUnderlimit->value();
    p.upperBound = ui->sbUpperlimit->value();
    p.error = ui->sbFault->value();
    p.underrange = ui->sbUnderrange->value();
    p.overrange = ui->sbOverrange->value();
    ui_device_settings_analog_output wizard(m_unit, p, this);
    // Rejecting the wizard leaves every box as it was.
    if (m_runDialog(wizard) == 0)
        return;
    const AnalogOutputParameter r = wizard.getParameters();
    ui->sbGain->setValue(r.gain);
    ui->sbOffset->setValue(r.offset);
    ui->sbUnderlimit->setValue(r.lowerBound);
    ui->sbUpperlimit->setValue(r.upperBound);
    ui->sbUnderrange->setValue(r.underrange);
    ui->sbOverrange->setValue(r.overrange);
    ui->sbFault->setValue(r.error);
    // The scale type is applied only if it is a valid combo index. Setting it reruns the type
    // handler, which resets the gain decimals.
    if (r.scaleType >= 0 && r.scaleType < ui->comboBoxCType->count())
        ui->comboBoxCType->setCurrentIndex(r.scaleType);
}

void ui_device_settings_aoc::read()
{
    if (!m_device)
        return;
    m_device->readAOC(
        guarded(this, Q_FUNC_INFO, [](ui_device_settings_aoc* self, qint32 t, device::dataSource_t d, QList<float> v) {
            self->onReadAnswer(t, d, v);
        }),
        m_channel);
}

void ui_device_settings_aoc::onReadAnswer(qint32 t, device::dataSource_t d, const QList<float>& v)
{
    // A non-table answer needs 7 values. A table answer needs 4: point count, underrange,
    // overrange and fault. A negative type is rejected. In readStatus the first argument true
    // means failure.
    if ((t != 2 && v.size() < 7) || (t == 2 && v.size() < 4) || t < 0) {
        qDebug() << Q_FUNC_INFO << "wrong values[] size";
        emit readStatus(true, QString());
        return;
    }
    if (t == 2) {
        // A point count the editor cannot hold (or none at all) is no table: nothing is queued.
        const double n = std::round(double(v[0]));
        // The count is rounded first: 2.4 becomes 2 and is accepted, while 0.4 becomes 0 and is
        // refused. A NaN fails both comparisons and is refused too.
        if (!(n >= 1.0 && n <= aocTable::MaxPoints)) {
            qDebug() << Q_FUNC_INFO << "AOC Tab read with implausible count" << v[0];
            emit readStatus(true, QString());
            return;
        }
    }
    // The source is taken only if the combo lists it; otherwise m_lastSource keeps its previous
    // value.
    const int row = ui->dsComboBox->findData(int(d));
    if (row >= 0) {
        m_lastSource = qint32(d);
        ui->dsComboBox->setCurrentIndex(row);
    }
    // Runs before setBoxes so the gain decimals already fit the type when the values are set and
    // are not rounded to the old type's decimals.
    on_comboBoxCType_currentIndexChanged(t);
    if (t != 2) {
        setBoxes(v);
    } else {
        startTableRead(v);
    }
    // The snapshot is taken after setBoxes, so it holds the values as the boxes round them. In
    // table mode gain, offset and bounds are 0.
    m_lastValues = boxValues();
    if (t < ui->comboBoxCType->count()) {
        // Signals are blocked because the handler has already run for t; running it again would
        // also clear m_sourceSwitched.
        ui->comboBoxCType->blockSignals(true);
        ui->comboBoxCType->setCurrentIndex(t);
        ui->comboBoxCType->blockSignals(false);
    }
    m_lastType = t;
    m_readOk = true;
    // For a table, readStatus comes from onEntryRead once every point has been answered.
    if (t != 2)
        emit readStatus(false, QString());
}

void ui_device_settings_aoc::startTableRead(const QList<float>& v)
{
    const int n = int(std::round(double(v[0])));
    m_pendingReads = n;
    m_entryReadFailed = false;
    // Gain, offset and bounds are zeroed; the header's three signal values go to underrange,
    // overrange and fault.
    setBoxes({0.0f, 0.0f, 0.0f, 0.0f, v[1], v[2], v[3]});
    // Both tables start as NaN pairs, so a point whose answer never arrives stays NaN in both and
    // sameTables does not count it as an edit.
    const float nan = std::nanf("");
    m_readTable.clear();
    m_editedTable.clear();
    for (int i = 0; i < n; ++i) {
        m_readTable.append({nan, nan});
        m_editedTable.append({nan, nan});
    }
    // Point indexes sent to the device are 1-based.
    for (int i = 1; i <= n; ++i)
        m_device->readAOCTabEntry(i,
                                  guarded(this, Q_FUNC_INFO,
                                          [](ui_device_settings_aoc* self, int index, QPair<float, float> point) {
                                              self->onEntryRead(index, point);
                                          }),
                                  m_channel);
}

void ui_device_settings_aoc::onEntryRead(int index, QPair<float, float> point)
{
    // Ignores answers outside the table and any answers after the count has reached zero.
    // m_pendingReads starts at -1, so answers that come before a table read are ignored too.
    if (index < 1 || index > m_readTable.size() || m_pendingReads <= 0)
        return;
    m_readTable[index - 1] = point;
    m_editedTable[index - 1] = point;
    // A NaN answer is still stored, but it marks the whole transfer as failed.
    if (std::isnan(point.first) || std::isnan(point.second))
        m_entryReadFailed = true;
    if (--m_pendingReads == 0) {
        qDebug() << Q_FUNC_INFO << "AOC Tab read with status" << m_entryReadFailed;
        emit readStatus(m_entryReadFailed, QString());
    }
}

void ui_device_settings_aoc::write()
{
    const qint32 type = ui->comboBoxCType->currentIndex();
    QList<float> values;
    // A table write sends a header of point count, underrange, overrange and fault; the other
    // types send all seven box values.
    if (type == 2) {
        values = {float(m_editedTable.size()), float(ui->sbUnderrange->value()), float(ui->sbOverrange->value()),
                  float(ui->sbFault->value())};
    } else {
        values = boxValues();
    }
    const qint32 source = currentSource();
    // A page that was never read, is unchanged or has lost its device sends nothing and emits no
    // writeStatus.
    if (!isChanged() || !m_device)
        return;
    if (type == 2 && !aocTable::isWritable(m_editedTable)) {
        // Never send a table the gauge cannot use; say why at once so nothing stays locked.
        failWriteLater(tr("The analog output table needs 2 to 64 points with falling pressures and no missing "
                          "values."));
        return;
    }
    if (type == 2) {
        // The counter is set before writeAOC so onEntryWritten can count the point answers.
        m_pendingWrites = m_editedTable.size();
        m_entryWriteFailed = false;
    }
    m_device->writeAOC(
        type, device::dataSource_t(source), values,
        guarded(this, Q_FUNC_INFO, [type](ui_device_settings_aoc* self, qint32 s) {
            self->onWriteAnswer(type, s);
        }),
        m_channel);
}

void ui_device_settings_aoc::onWriteAnswer(qint32 type, qint32 s)
{
    // Status 0 means failure. Non-table writes and a failed table header report at once and send
    // no points.
    if (type != 2 || s == 0) {
        emit writeStatus(s == 0, QString());
        qDebug() << Q_FUNC_INFO << "AOC write: " << s;
        read();
        return;
    }
    // The points sent are those in the table when the header answer arrives.
    const aocTable::Table table = m_editedTable;
    for (int i = 1; i <= table.size(); ++i)
        m_device->writeAOCTabEntry(
            i, table[i - 1],
            guarded(this, Q_FUNC_INFO, [](ui_device_settings_aoc* self, int status) { self->onEntryWritten(status); }),
            m_channel);
    read();
}

void ui_device_settings_aoc::onEntryWritten(qint32 status)
{
    // Extra answers are ignored once the count is exhausted, and so is any answer that comes
    // before a table write.
    if (m_pendingWrites <= 0)
        return;
    if (status == 0)
        m_entryWriteFailed = true;
    if (--m_pendingWrites == 0) {
        qDebug() << Q_FUNC_INFO << "AOC Tab write with status" << m_entryWriteFailed;
        emit writeStatus(m_entryWriteFailed, QString());
    }
}

bool ui_device_settings_aoc::isChanged()
{
    // Before the first successful read nothing counts as changed, so write() does nothing.
    if (!m_readOk)
        return false;
    return !sameFloats(boxValues(), m_lastValues) || ui->comboBoxCType->currentIndex() != m_lastType ||
           !sameTables(m_readTable, m_editedTable) || currentSource() != m_lastSource;
}

QByteArray ui_device_settings_aoc::getData()
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // Version 3 layout: version, type, value count (7), seven floats, point count, pressure and
    // output pairs, source.
    s << qint32(3) << qint32(ui->comboBoxCType->currentIndex()) << qint32(7);
    for (float v : boxValues())
        s << v;
    s << qint32(m_editedTable.size());
    for (const auto& p : m_editedTable)
        s << p.first << p.second;
    s << currentSource();
    return b;
}

bool ui_device_settings_aoc::setData(QByteArray data)
{
    // The whole block is read and checked first; only a sound block changes anything.
    QDataStream s(data);
    qint32 version = 0;
    s >> version;
    // Version 1 has no table and version 2 has no source; the source then stays 0.
    if (version < 1 || version > 3)
        return false;
    qint32 type = -1;
    quint32 count = 0;
    s >> type >> count;
    if (s.status() != QDataStream::Ok || count > MaxProfileValues)
        return false;
    QList<float> values;
    for (quint32 i = 0; i < count; ++i) {
        float v = 0;
        s >> v;
        values.append(v);
    }
    aocTable::Table table;
    bool hasTable = false;
    if (version >= 2) {
        quint32 n = 0;
        s >> n;
        // The point count is capped at MaxPoints before anything is read for the points.
        if (s.status() != QDataStream::Ok || n > quint32(aocTable::MaxPoints))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            float p = 0, u = 0;
            s >> p >> u;
            table.append({p, u});
        }
        hasTable = true;
    }
    qint32 source = 0;
    if (version >= 3)
        s >> source;
    // The stream must still be sound after the last field, hold exactly 7 values, and name a type
    // the combo offers. A type-2 block on a channel without the Table item is refused.
    if (s.status() != QDataStream::Ok || values.size() != 7 || type < 0 || type >= ui->comboBoxCType->count())
        return false;
    const int row = ui->dsComboBox->findData(int(source));
    if (row >= 0)
        ui->dsComboBox->setCurrentIndex(row);
    // A version 1 block keeps the current edited table.
    if (hasTable)
        m_editedTable = table;
    // The type is set before the values so the gain decimals already fit when the values arrive.
    ui->comboBoxCType->setCurrentIndex(type);
    setBoxes(values);
    return true;
}

void ui_device_settings_aoc::setFactoryDefaults()
{
    const aocChannel_t* e = channelEntry();
    // Defaults apply only after a successful read, and only to a known channel.
    if (!e || !m_readOk)
        return;
    if (e->characteristicType >= 0 && e->characteristicType < ui->comboBoxCType->count())
        ui->comboBoxCType->setCurrentIndex(e->characteristicType);
    QList<float> v;
    for (double f : e->factoryValues)
        v.append(float(f));
    setBoxes(v);
    // The entry's extraValue is matched against the source ids in the combo.
    const int row = ui->dsComboBox->findData(e->extraValue);
    if (row >= 0)
        ui->dsComboBox->setCurrentIndex(row);
    // The factory table is used only if the resulting type is a table.
    if (ui->comboBoxCType->currentIndex() == 2)
        m_editedTable = e->tab;
}
