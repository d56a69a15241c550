/*
 * Binds the row widget to a MeasurementChannel. The constructor makes the row's own PlotCurve and
 * table entry and wires the row's signals to the plot. setChannel connects to the channel once and
 * pulls its current colour, title, data and state; bindGauge then adds the gauge's capture status,
 * settings button and data-source menu. User edits (ticks, title text) are sent to the channel,
 * and the channel's signals come back through the show* slots, which update the widgets, curve and
 * entry. The destructor takes the entry out of the table, removes any leakage-rate marking and
 * deletes the curve before replotting.
 */
#include "deviceitem.h"
#include "ui_ui_device_item.h"

#include <QDebug>
#include <QMenu>
#include <QSignalBlocker>
#include <cmath>

#include "lmconf.h"
#include "measuredata.h"
#include "plot.h"
#include "plotcurve.h"
#include "leakageratepicker.h"
#include "userprompt.h"
#include "windowdialogs.h"

namespace {
// Built on every call, so tr gives the text in the language active at that moment.
const QString disconnectedText()
{
    return QStringLiteral("<font color='red'>") + ui_device_item::tr("Disconnected") + QStringLiteral("</font>");
}
}  // namespace

// Without a plot the row still works, but none of its plot signals are connected and nothing
// redraws.
ui_device_item::ui_device_item(Plot* plotArg, ui_tableview* table, QWidget* parent, ui_device_item* parentRow)
    : QWidget(parent), ui(new Ui::ui_device_item), plot(plotArg), tableView(table), parentItem(parentRow)
{
    ui->setupUi(this);
    // The destructor deletes this curve explicitly.
    curve = new PlotCurve(QString());
    connect(curve, &PlotCurve::curveDataChanged, this, &ui_device_item::curveDataChanged);
    if (plot) {
        connect(this, &ui_device_item::showCurveChanged, plot.data(), &Plot::showCurveChanged);
        connect(this, &ui_device_item::curveColorChanged, plot.data(), &Plot::plotReploted);
        connect(this, &ui_device_item::dataReduced, plot.data(), &Plot::plotReploted);
    }
    // A default black pen of width 2 is used until the channel's colour arrives through
    // showColour.
    curve->setPen(QColor(Qt::black), 2.0, Qt::SolidLine);
    // The entry is what ui_tableview lists; showData and showColour keep its data pointer and
    // colour in step with the curve.
    entry = std::make_unique<tableEntry>();
    for (QToolButton* b : findChildren<QToolButton*>()) {
        const QSize s = b->iconSize();
        // Each tool button's icon grows by 1.35, rounded to nearest: a 16x16 icon becomes 22x22,
        // since 16 * 1.35 = 21.6.
        b->setIconSize(QSize(int(std::lround(s.width() * 1.35)), int(std::lround(s.height() * 1.35))));
    }
    // Stays hidden until setupMultiMeasure finds a gauge that measures several values.
    ui->dataSourceToolButton->hide();
    // Dialogs of other libraries: present but disabled until they are wired.
    ui->devInfoButton->setEnabled(bool(windowDialogs::deviceInfo()));
    ui->settingsButton->setEnabled(bool(windowDialogs::deviceSettings()));
    ui->toolButtonCurveSettings->setEnabled(bool(windowDialogs::curveSettings()));
}

ui_device_item::~ui_device_item()
{
    qDebug() << Q_FUNC_INFO << "deleted";
    // listedInTable says whether the entry was added by on_checkBoxShowCurve_toggled, so only an
    // added entry is removed.
    if (tableView && listedInTable)
        tableView->removeCurve(entry.get());
    if (curve) {
        // The leakage-rate marking goes through its picker before the curve's private data is
        // cleared.
        if (curve->hasLeakageRate() && curve->getLeakageRatePicker())
            curve->getLeakageRatePicker()->removeLeakageRate();
        curve->clearPrivateData();
        // curve is a QPointer, so a curve already destroyed elsewhere is skipped by the check
        // above.
        delete curve.data();
    }
    // Redraws so the deleted curve vanishes from the plot.
    if (plot)
        plot->replot();
}

void ui_device_item::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Listeners refresh once the row is actually visible.
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::replot()
{
    if (plot)
        plot->replot();
}

void ui_device_item::setChannel(MeasurementChannel* channel)
{
    // The row follows at most one channel: a null channel or any later call is ignored.
    if (!channel || ch)
        return;
    ch = channel;
    connect(ch, &MeasurementChannel::colourChanged, this, &ui_device_item::showColour);
    connect(ch, &MeasurementChannel::titleChanged, this, &ui_device_item::showTitle);
    connect(ch, &MeasurementChannel::activeChanged, this, [this](bool on) {
        // A changed box fires on_checkBoxCurveEnabled_toggled, which hands the value back to a
        // channel that already holds it.
        if (ui->checkBoxCurveEnabled->isChecked() != on)
            ui->checkBoxCurveEnabled->setChecked(on);
    });
    connect(ch, &MeasurementChannel::shownChanged, this, [this](bool on) {
        if (ui->checkBoxShowCurve->isChecked() != on)
            ui->checkBoxShowCurve->setChecked(on);
    });
    connect(ch, &MeasurementChannel::connectedChanged, this, &ui_device_item::connecetion_status);
    connect(ch, &MeasurementChannel::tickAllowed, this, &ui_device_item::enableAddToMeasurement);
    connect(ch, &MeasurementChannel::readingTaken, this, &ui_device_item::new_current_reading);
    // Any change in which channel claims a source re-runs this row's check.
    connect(ch, &MeasurementChannel::claimsChanged, this, [this] { checkIfItemAlreadyEnabled(false, 0); });
    connect(ch, &MeasurementChannel::dataChanged, this, &ui_device_item::showData);
    connect(ch, &MeasurementChannel::stateChanged, this, &ui_device_item::showState);
    connect(ch, &MeasurementChannel::loggerReadoutEnded, this, [](const QString& title, const QString& text) {
        UserPrompt::instance()->tell(nullptr, QMessageBox::Information, title, text);
    });
    // The source holds a QPointer, so a channel asking after the row is gone gets nullopt and
    // never touches a destroyed row.
    ch->setLeakageRateSource([row = QPointer<ui_device_item>(this)]() -> std::optional<MeasurementChannel::LeakageRate> {
        if (!row)
            return std::nullopt;
        return row->curveLeakageRate();
    });
    // The signals above report only later changes, so the channel's present state is pushed into
    // the row once here.
    enableAddToMeasurement(ch->isTickAllowed());
    showColour(ch->colour());
    showTitle(ch->title());
    showData(ch->data());
    // bindGauge calls showState itself, so the else branch covers channels without a gauge.
    if (ch->gauge())
        bindGauge(ch->gauge());
    else
        showState(ch->state());
}

// The live reading, the settings button, the state and the data-source menu of the gauge.
void ui_device_item::bindGauge(device* d)
{
    connect(d, &device::capturingStatusChanged, this, &ui_device_item::captureingStatusChanged);
    ch->showInView();

    const devAttributes_t* attr = d->getDevAttributes();
    // Gauges whose attributes report a non-zero nonCFG lose the settings button entirely.
    if (attr && attr->nonCFG != 0)
        ui->settingsButton->hide();
    // connectedChanged reports only changes, so a gauge already offline shows "Disconnected" at
    // once.
    if (!ch->isConnected())
        connecetion_status(false);

    showState(ch->state());

    // Identification may still be running; UniqueConnection keeps a repeated bind from connecting
    // the slot twice.
    if (d->isIdentificationComplete())
        setupMultiMeasure();
    else
        connect(d, &device::identificationComplete, this, &ui_device_item::setupMultiMeasure, Qt::UniqueConnection);

    updateExtraSensorButton();
}

void ui_device_item::dismiss()
{
    // The signal comes before deletion, so receivers still see a live row; deleteLater lets a call
    // that arrived through this row return first.
    Q_EMIT itemDeleted();
    deleteLater();
}

// Without a channel the getters fall back to a null device, the combi source, an empty
// configuration and the inactive state.
QPointer<device> ui_device_item::getDevice() const { return ch ? ch->gauge() : QPointer<device>(); }
device::dataSource_t ui_device_item::getDataSource() const { return ch ? ch->source() : device::combi; }
measureCfg ui_device_item::getMeasureCfg() const { return ch ? ch->cfg() : measureCfg{}; }
QPointer<measureData> ui_device_item::getMeasureData() const { return ch ? ch->data() : nullptr; }
QList<QPointer<device>> ui_device_item::getPassthroughDevices() const
{
    return ch ? ch->passthroughDevices() : QList<QPointer<device>>();
}
ui_device_item::itemstate ui_device_item::getState() const
{
    // The cast is exact because every itemstate value is defined as its MeasurementChannel::State
    // counterpart.
    return ch ? itemstate(ch->state()) : inactive;
}
void ui_device_item::setState(itemstate newState)
{
    if (ch)
        ch->setState(MeasurementChannel::State(newState));
}

bool ui_device_item::sourceTaken() const { return ch && ch->isSourceClaimed(); }

void ui_device_item::setMeasureData(measureData* data)
{
    if (ch)
        ch->setData(data);
}

void ui_device_item::showData(measureData* data)
{
    // The table entry gets the data even when the curve is gone.
    entry->mData = data;
    if (curve)
        curve->setDataPointer(data);
}

void ui_device_item::setCurveTitle(QString title)
{
    if (!ch)
        return;
    // Setting the default as well lets restoreDefaultTitleIfEmpty bring this title back when the
    // user clears the field.
    ch->setDefaultTitle(title);
    ch->setTitle(title);
}

void ui_device_item::showTitle(const QString& title)
{
    // setText fires textChanged, which sends the title to the channel again; the equality test
    // ends that loop. Cursor at 0 keeps the start of a long title visible.
    if (ui->lineEditTitle->text() != title) {
        ui->lineEditTitle->setText(title);
        ui->lineEditTitle->setCursorPosition(0);
    }
    if (curve)
        curve->setTitle(title);
    Q_EMIT deviceItemStatusChanged();
    replot();
}

QString ui_device_item::getCurveTitle() const { return ui->lineEditTitle->text(); }

void ui_device_item::setName(QString name, bool updateLineEdit)
{
    // With updateLineEdit the field alone is written, and its textChanged then carries the name to
    // the channel through on_lineEditTitle_textChanged.
    if (updateLineEdit)
        ui->lineEditTitle->setText(name);
    else if (ch)
        ch->setTitle(name);
}

void ui_device_item::on_lineEditTitle_textChanged(QString arg1) { setName(arg1, false); }

void ui_device_item::on_lineEditTitle_editingFinished()
{
    if (ch)
        ch->restoreDefaultTitleIfEmpty();
}

QString ui_device_item::getReadingText() const
{
    // The reading keeps its markup, for example the red "Disconnected" text.
    return ui->lineEditTitle->text().toHtmlEscaped() + QStringLiteral(": ") + ui->labelCurrentPressure->text();
}

bool ui_device_item::isCurveShown() const { return ui->checkBoxShowCurve->isChecked(); }
// Rows without a channel count as connected.
bool ui_device_item::isConnected() const { return !ch || ch->isConnected(); }

// Without a channel the entry's colour is the only one the row has.
QColor ui_device_item::getColor() const { return ch ? ch->colour() : entry->color; }

// The box's enabled state mirrors the channel's word, and nothing else.
void ui_device_item::enableAddToMeasurement(bool on) { ui->checkBoxCurveEnabled->setEnabled(on); }

// The channel has taken the reading (and decided about the tick): the row shows it.
void ui_device_item::new_current_reading(QString reading, device::errorFlg_t)
{
    showReading(reading);
    Q_EMIT deviceItemStatusChanged();
}

// A reading comes several times a second. The label keeps a fixed size that only ever grows, so
// a new value repaints the label alone: a label of free size would lay out the row, the row
// list and the window again on every change.
void ui_device_item::showReading(const QString& text)
{
    QLabel* label = ui->labelCurrentPressure;
    if (label->text() == text)
        return;
    // A label with a fixed size keeps it; otherwise only its minimum width counts and height 0
    // forces the first fix. Held 80x20: a text needing 60x20 changes nothing, one needing 95x20
    // fixes 95x20, one needing 60x22 fixes 80x22.
    const QSize held = label->minimumSize() == label->maximumSize() ? label->minimumSize() : QSize(label->minimumWidth(), 0);
    label->setText(text);
    const QSize need = label->sizeHint();
    if (need.width() > held.width() || need.height() != held.height())
        label->setFixedSize(qMax(need.width(), held.width()), need.height());
}

void ui_device_item::connecetion_status(bool on)
{
    // On reconnect the settings button comes back only if the dialog is wired; a disconnect always
    // disables it.
    const bool settingsUsable = bool(windowDialogs::deviceSettings());
    if (on) {
        ui->settingsButton->setEnabled(settingsUsable);
    } else {
        ui->settingsButton->setEnabled(false);
        showReading(disconnectedText());
    }
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::on_checkBoxCurveEnabled_toggled(bool checked)
{
    // The channel takes or frees the gauge's source; a tick it refuses is taken back.
    if (ch && !ch->setActive(checked)) {
        // The blocker keeps the unticking from re-entering this slot and asking the channel again.
        const QSignalBlocker block(ui->checkBoxCurveEnabled);
        ui->checkBoxCurveEnabled->setChecked(false);
        return;
    }
    // Ticking shows and attaches the curve; unticking only hides it, the curve stays attached.
    if (checked) {
        ui->checkBoxShowCurve->setChecked(true);
        if (curve && plot)
            curve->attachToPlot(plot);
    } else {
        ui->checkBoxShowCurve->setChecked(false);
    }
    Q_EMIT devItemEnabled(checked, getDataSource());
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::on_checkBoxShowCurve_toggled(bool checked)
{
    // The channel hears of visibility first; rows without a plot stop there and leave the table
    // alone.
    if (ch)
        ch->setShown(checked);
    if (!plot)
        return;
    if (curve)
        curve->setCurveVisible(checked);
    if (tableView) {
        // listedInTable keeps each addCurve paired with one removeCurve.
        if (checked && !listedInTable) {
            tableView->addCurve(entry.get());
            listedInTable = true;
        } else if (!checked && listedInTable) {
            tableView->removeCurve(entry.get());
            listedInTable = false;
        }
    } else {
        listedInTable = false;
    }
    replot();
    Q_EMIT showCurveChanged(checked);
}

void ui_device_item::setMeasureEnabled(bool on)
{
    // Both setChecked calls run the toggled slots, so the channel is told before the curve is
    // handled below.
    ui->checkBoxCurveEnabled->setChecked(on);
    ui->checkBoxShowCurve->setChecked(on);
    if (!curve)
        return;
    if (on) {
        if (plot)
            curve->attachToPlot(plot);
    } else {
        // Switching off empties the curve's samples before detaching it from the plot.
        curve->setSamples(QVector<QPointF>());
        curve->detachFromPlot();
    }
}

void ui_device_item::on_settingsButton_clicked()
{
    const auto& run = windowDialogs::deviceSettings();
    const QPointer<device> d = getDevice();
    // getDevice is null without a channel or gauge, so the dialog runs only for a present device.
    if (run && d)
        run(d, this);
}

void ui_device_item::on_devInfoButton_clicked()
{
    const auto& run = windowDialogs::deviceInfo();
    const QPointer<device> d = getDevice();
    if (run && d)
        run(d, this);
}
