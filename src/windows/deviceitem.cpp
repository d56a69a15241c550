#include "deviceitem.h"
#include "ui_ui_device_item.h"

#include <QDebug>
#include <QMenu>
#include <cmath>

#include "dev_manager.h"
#include "lmconf.h"
#include "measuredata.h"
#include "plot.h"
#include "plotcurve.h"
#include "leakageratepicker.h"
#include "windowdialogs.h"

namespace {
const QString disconnectedText()
{
    return QStringLiteral("<font color='red'>") + ui_device_item::tr("Disconnected") + QStringLiteral("</font>");
}
bool isPassthroughKind(qint32 ioType) { return ioType == 105 || ioType == 203 || ioType == 205 || ioType == 103; }
}  // namespace

ui_device_item::ui_device_item(Plot* plotArg, ui_tableview* table, QWidget* parent, ui_device_item* parentRow)
    : QWidget(parent), ui(new Ui::ui_device_item), plot(plotArg), tableView(table), parentItem(parentRow)
{
    ui->setupUi(this);
    curve = new PlotCurve(QString());
    connect(curve, &PlotCurve::curveDataChanged, this, &ui_device_item::curveDataChanged);
    if (plot) {
        connect(this, &ui_device_item::showCurveChanged, plot.data(), &Plot::showCurveChanged);
        connect(this, &ui_device_item::curveColorChanged, plot.data(), &Plot::plotReploted);
        connect(this, &ui_device_item::dataReduced, plot.data(), &Plot::plotReploted);
    }
    curve->setPen(QColor(Qt::black), 2.0, Qt::SolidLine);
    entry = std::make_unique<tableEntry>();
    for (QToolButton* b : findChildren<QToolButton*>()) {
        const QSize s = b->iconSize();
        b->setIconSize(QSize(int(std::lround(s.width() * 1.35)), int(std::lround(s.height() * 1.35))));
    }
    ui->dataSourceToolButton->hide();
    // Dialogs of other libraries: present but disabled until they are wired.
    ui->devInfoButton->setEnabled(bool(windowDialogs::deviceInfo()));
    ui->settingsButton->setEnabled(bool(windowDialogs::deviceSettings()));
    ui->toolButtonCurveSettings->setEnabled(bool(windowDialogs::curveSettings()));
}

ui_device_item::~ui_device_item()
{
    qDebug() << Q_FUNC_INFO << "deleted";
    if (ui->checkBoxCurveEnabled->isChecked())
        Q_EMIT devItemEnabled(false, dataSource);
    if (tableView && listedInTable)
        tableView->removeCurve(entry.get());
    if (curve) {
        if (curve->hasLeakageRate() && curve->getLeakageRatePicker())
            curve->getLeakageRatePicker()->removeLeakageRate();
        curve->clearPrivateData();
        delete curve.data();
    }
    if (plot)
        plot->replot();
    if (dev) {
        dev->removeReadingUser(dataSource);
        dev->releaseReference();
    }
    ownLoggerData.reset();  // before the pass-through references go
    for (const QPointer<device>& p : passthroughDevices)
        if (p)
            p->releaseReference();
}

void ui_device_item::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::replot()
{
    if (plot)
        plot->replot();
}

bool ui_device_item::sourceTaken() const { return dev && dev->isItemEnabled(dataSource); }

void ui_device_item::setDevice(device* d)
{
    if (!d)
        return;
    dev = d;
    dev->addReference();
    dev->addReadingUser(dataSource);
    connect(d, &device::connection_status_changed, this, [this](bool on, QPointer<device>) { connecetion_status(on); });
    connect(d, device::getNewCurrentReadingStringSignal(dataSource), this, &ui_device_item::new_current_reading);
    connect(d, &device::capturingStatusChanged, this, &ui_device_item::captureingStatusChanged);
    connect(this, &ui_device_item::devItemEnabled, d, &device::itemEnabled);
    connect(d, &device::devItemEnabled, this, &ui_device_item::checkIfItemAlreadyEnabled);

    if (dataSource == device::combi)
        new_current_reading(dev->getCurrentReadingString(0), dev->getCurrentErrorFlag(0));
    else
        dev->measure({}, dataSource);

    const devAttributes_t* attr = dev->getDevAttributes();
    if (attr && attr->nonCFG != 0)
        ui->settingsButton->hide();
    connected = dev->isConnected();
    if (!connected)
        connecetion_status(false);

    setState(dev->isCapturing() ? otherActiveMeasure : inactive);

    if (dev->isIdentificationComplete())
        setupMultiMeasure();
    else
        connect(d, &device::identificationComplete, this, &ui_device_item::setupMultiMeasure, Qt::UniqueConnection);

    if (sourceTaken()) {
        ui->checkBoxCurveEnabled->setChecked(false);
        ui->checkBoxCurveEnabled->setEnabled(false);
        if (!parentItem)
            ui->dataSourceToolButton->setEnabled(false);
    }

    for (const QPointer<device>& other : dev_manager::knownDevices()) {
        if (!other || !other->getDevAttributes() || other->getDevAttributes()->ioTypeID.isEmpty())
            continue;
        if (isPassthroughKind(other->getDevAttributes()->ioTypeID.first()) &&
            other->getPortName() == dev->getPortName()) {
            other->addReference();
            passthroughDevices.append(other);
        }
    }
}

void ui_device_item::setMeasureData(measureData* data)
{
    mData = data;
    entry->mData = data;
    if (curve)
        curve->setDataPointer(data);
}

void ui_device_item::setCurveTitle(QString title)
{
    ui->lineEditTitle->setText(title);
    ui->lineEditTitle->setCursorPosition(0);
    curveTitle = title;
    if (curve)
        curve->setTitle(title);
}

QString ui_device_item::getCurveTitle() const { return ui->lineEditTitle->text(); }

void ui_device_item::setName(QString name, bool updateLineEdit)
{
    if (updateLineEdit)
        ui->lineEditTitle->setText(name);
    if (curve)
        curve->setTitle(name);
    Q_EMIT deviceItemStatusChanged();
    replot();
}

void ui_device_item::on_lineEditTitle_textChanged(QString arg1) { setName(arg1, false); }

void ui_device_item::on_lineEditTitle_editingFinished()
{
    if (ui->lineEditTitle->text().isEmpty())
        ui->lineEditTitle->setText(curveTitle);
}

QString ui_device_item::getReadingText() const
{
    return ui->lineEditTitle->text().toHtmlEscaped() + QStringLiteral(": ") + ui->labelCurrentPressure->text();
}

bool ui_device_item::isActive() const { return ui->checkBoxCurveEnabled->isChecked() && !isHidden(); }
bool ui_device_item::isCurveShown() const { return ui->checkBoxShowCurve->isChecked(); }
bool ui_device_item::isMeasuring() const
{
    return ui->checkBoxCurveEnabled->isChecked() && !ui->checkBoxCurveEnabled->isEnabled();
}

QColor ui_device_item::getColor() const { return curve ? curve->pen().color() : entry->color; }

void ui_device_item::enableAddToMeasurement(bool on) { ui->checkBoxCurveEnabled->setEnabled(on); }

void ui_device_item::new_current_reading(QString reading, device::errorFlg_t errorflags)
{
    if (reading.isEmpty() && errorflags == device::NoError)
        enableAddToMeasurement(false);
    if (errorflags == device::Error1) {
        if (state != activeMeasure && !(mData && !mData->values.isEmpty())) {
            ui->checkBoxCurveEnabled->setChecked(false);
            enableAddToMeasurement(false);
        }
    } else if (state != activeMeasure) {
        if (!sourceTaken() && state != staticCurve && state != KX8Loaded)
            enableAddToMeasurement(true);
    }
    ui->labelCurrentPressure->setText(reading);
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::connecetion_status(bool on)
{
    connected = on;
    const bool settingsUsable = bool(windowDialogs::deviceSettings());
    if (on) {
        ui->settingsButton->setEnabled(settingsUsable);
        if (state == inactive && ui->checkBoxCurveEnabled->isChecked() && !ui->checkBoxCurveEnabled->isEnabled())
            enableAddToMeasurement(true);
    } else {
        ui->settingsButton->setEnabled(false);
        ui->labelCurrentPressure->setText(disconnectedText());
    }
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::on_checkBoxCurveEnabled_toggled(bool checked)
{
    if (checked) {
        ui->checkBoxShowCurve->setChecked(true);
        if (curve && plot)
            curve->attachToPlot(plot);
    } else {
        ui->checkBoxShowCurve->setChecked(false);
    }
    Q_EMIT devItemEnabled(checked, dataSource);
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::on_checkBoxShowCurve_toggled(bool checked)
{
    if (!plot)
        return;
    if (curve)
        curve->setCurveVisible(checked);
    if (tableView) {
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
    ui->checkBoxCurveEnabled->setChecked(on);
    ui->checkBoxShowCurve->setChecked(on);
    if (!curve)
        return;
    if (on) {
        if (plot)
            curve->attachToPlot(plot);
    } else {
        curve->setSamples(QVector<QPointF>());
        curve->detachFromPlot();
    }
}

void ui_device_item::on_settingsButton_clicked()
{
    const auto& run = windowDialogs::deviceSettings();
    if (run && dev)
        run(dev, this);
}

void ui_device_item::on_devInfoButton_clicked()
{
    const auto& run = windowDialogs::deviceInfo();
    if (run && dev)
        run(dev, this);
}
