#include "deviceitem.h"
#include "ui_ui_device_item.h"

#include <QAction>
#include <QColorDialog>
#include <QDebug>
#include <QMenu>
#include <cmath>

#include "dev_manager.h"
#include "lmconf.h"
#include "lmwdata.h"
#include "measuredata.h"
#include "measurerange.h"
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
std::function<QList<QPointer<device>>()>& deviceListSource()
{
    static std::function<QList<QPointer<device>>()> source;
    return source;
}
QList<QPointer<device>> knownDevices()
{
    if (deviceListSource())
        return deviceListSource()();
    return g_devManager ? g_devManager->getDevList() : QList<QPointer<device>>();
}
}  // namespace

void ui_device_item::setDeviceListSource(std::function<QList<QPointer<device>>()> source)
{
    deviceListSource() = std::move(source);
}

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
    entry = new tableEntry;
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
        tableView->removeCurve(entry);
    delete entry;
    delete ui;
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
    delete ownLoggerData;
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

    for (const QPointer<device>& other : knownDevices()) {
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
            tableView->addCurve(entry);
            listedInTable = true;
        } else if (!checked && listedInTable) {
            tableView->removeCurve(entry);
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

// ---- states ----

void ui_device_item::setState(itemstate newState)
{
    qDebug() << "Change State:" << state << ">>" << newState;
    if (state == staticCurve || state == KX8Loaded)
        return;
    state = newState;
    const devAttributes_t* attr = dev ? dev->getDevAttributes() : nullptr;
    const bool settingsUsable = bool(windowDialogs::deviceSettings());
    QCheckBox* enabledBox = ui->checkBoxCurveEnabled;
    switch (newState) {
    case activeMeasure: {
        show();
        ui->dataSourceToolButton->setEnabled(false);
        const bool devConnected = dev && dev->isConnected();
        if (!devConnected || (dev->getCurrentErrorFlag(0) & device::Error1))
            enabledBox->setChecked(false);
        enabledBox->setEnabled(false);
        ui->settingsButton->setEnabled(settingsUsable && attr && attr->AcceptCfgWhileMeasureing && connected);
        if (!enabledBox->isChecked()) {
            ui->checkBoxShowCurve->setChecked(false);
            hide();
        }
        break;
    }
    case inactiveMeasure:
    case otherActiveMeasure:
        if (!enabledBox->isChecked())
            hide();
        break;
    case inactive:
        show();
        if (enabledBox->isChecked()) {
            enabledBox->setEnabled(connected);
            if ((attr && attr->MultiValueMeasure == 1 && dataSource == device::combi) || multiMeasureItem)
                ui->dataSourceToolButton->setEnabled(true);
        }
        ui->settingsButton->setEnabled(settingsUsable && connected);
        if (mData && !mData->values.isEmpty()) {
            if (!enabledBox->isChecked() && !sourceTaken())
                enabledBox->setChecked(true);
        } else if (enabledBox->isChecked()) {
            enabledBox->setChecked(false);
        }
        break;
    case staticCurve: {
        show();
        enabledBox->hide();
        enabledBox->setChecked(true);
        ui->checkBoxShowCurve->setChecked(true);
        ui->settingsButton->hide();
        ui->labelCurrentPressure->hide();
        break;
    }
    case KX8Loaded:
        show();
        enabledBox->hide();
        enabledBox->setChecked(true);
        ui->checkBoxShowCurve->setChecked(true);
        ui->settingsButton->hide();
        ownLoggerData = new measureData();
        ownLoggerData->readKX8DataLogger(dev);
        setMeasureData(ownLoggerData);
        break;
    default:
        break;
    }
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::updateMeasuringState(bool measuring) { windowMeasuring = measuring; }

void ui_device_item::captureingStatusChanged(bool capturing)
{
    if (capturing) {
        if (state != activeMeasure)
            setState(otherActiveMeasure);
    } else {
        if (state == otherActiveMeasure)
            setState(inactive);
        if (measureRunning)
            setState(inactiveMeasure);
    }
    Q_EMIT deviceItemStatusChanged();
}

void ui_device_item::checkIfItemAlreadyEnabled(bool, int)
{
    if (ui->checkBoxCurveEnabled->isChecked())
        return;
    if (sourceTaken()) {
        ui->checkBoxCurveEnabled->setChecked(false);
        enableAddToMeasurement(false);
        if (!parentItem)
            ui->dataSourceToolButton->setEnabled(false);
        return;
    }
    if (windowMeasuring)
        return;
    show();
    ui->dataSourceToolButton->setEnabled(true);
}

// ---- appearance, data-source menu, saved curve ----

QString ui_device_item::frameStyle(const QPen& pen)
{
    QString style;
    switch (pen.style()) {
    case Qt::DashLine: style = QStringLiteral("dashed"); break;
    case Qt::DotLine: style = QStringLiteral("dotted"); break;
    case Qt::DashDotLine: style = QStringLiteral("dot-dash"); break;
    case Qt::DashDotDotLine: style = QStringLiteral("dot-dot-dash"); break;
    default: style = QStringLiteral("solid"); break;
    }
    return QStringLiteral("QFrame#devItemFrame{border-color: %1;border-style: %2;}").arg(pen.color().name(), style);
}

void ui_device_item::setColor(QColor color)
{
    qDebug() << "void ui_device_item::setColor(QColor)" << color;
    if (!color.isValid())
        return;
    entry->color = color;
    if (curve) {
        curve->setColor(color);
        ui->devItemFrame->setStyleSheet(frameStyle(curve->pen()));
    }
    replot();
    if (tableView)
        tableView->rebuildTable();
    Q_EMIT curveColorChanged();
}

void ui_device_item::updateFrame(QPen pen) { ui->devItemFrame->setStyleSheet(frameStyle(pen)); }

void ui_device_item::on_setColorButton_clicked()
{
    QColorDialog dialog(this);
    dialog.setWindowIcon(QIcon(QStringLiteral(":/images/Curve/Curve-SelectColor.svg")));
    dialog.setCurrentColor(getColor());
    dialog.setWindowTitle(tr("Select Color for Curve") + QStringLiteral(" \"") + ui->lineEditTitle->text() +
                          QLatin1Char('"'));
    if (dialog.exec() == QDialog::Accepted)
        setColor(dialog.selectedColor());
}

void ui_device_item::on_toolButtonCurveSettings_clicked()
{
    const auto& run = windowDialogs::curveSettings();
    if (!run || !curve)
        return;
    QPointer<ui_device_item> self(this);
    run(curve, mData ? mData->times.size() : 0, this,
        [self](QPen pen) {
            if (self)
                self->updateFrame(pen);
        },
        [self] {
            if (self)
                Q_EMIT self->dataReduced();
        });
}

void ui_device_item::setupMultiMeasure()
{
    if (!dev)
        return;
    const devAttributes_t* attr = dev->getDevAttributes();
    if (!attr || attr->MultiValueMeasure != 1) {
        ui->dataSourceToolButton->hide();
        return;
    }
    if (dataSource != device::combi) {
        ui->dataSourceToolButton->setIcon(QIcon(QStringLiteral(":/images/Device/Close.svg")));
        if (!deleteConnected)
            connect(ui->dataSourceToolButton, &QToolButton::clicked, this, &ui_device_item::deleteMultiMeasureItem);
        deleteConnected = true;
        multiMeasureItem = true;
        ui->dataSourceToolButton->setStatusTip(tr("Remove data source"));
        ui->dataSourceToolButton->setToolTip(tr("Remove data source"));
        ui->dataSourceToolButton->setWhatsThis(tr("Removes this data source from the measurement."));
        ui->dataSourceToolButton->show();
        return;
    }
    // One menu: a re-identification rebuilds it, keeping the entries of rows that still exist disabled.
    QList<int> disabled;
    if (multiMenu) {
        for (QAction* a : multiMenu->actions())
            if (!a->isEnabled())
                disabled.append(a->data().toInt());
        multiMenu->deleteLater();
    }
    multiMenu = new QMenu(this);
    for (qint32 id : attr->SensorTypeID) {
        const sensorDescription_t* s = g_lmConf ? g_lmConf->sensorDescription(id) : nullptr;
        if (!s)
            continue;
        QAction* a = multiMenu->addAction(device::translateSensorName(s->name));
        a->setData(int(s->measureChannel));
        a->setEnabled(!disabled.contains(s->measureChannel));
        connect(a, &QAction::triggered, this, &ui_device_item::splitDeviceTriggered);
    }
    ui->dataSourceToolButton->setMenu(multiMenu);
    ui->dataSourceToolButton->setPopupMode(QToolButton::InstantPopup);
    ui->dataSourceToolButton->show();
}

void ui_device_item::splitDeviceTriggered(bool)
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    action->setEnabled(false);
    Q_EMIT splitDeviceItem(dev, device::dataSource_t(action->data().toInt()), QPointer<ui_device_item>(this));
}

void ui_device_item::enableMultiMeasureMenuEntry()
{
    auto* row = qobject_cast<ui_device_item*>(sender());
    if (!row || !multiMenu)
        return;
    for (QAction* a : multiMenu->actions())
        if (a->data().toInt() == int(row->getDataSource()))
            a->setEnabled(true);
}

void ui_device_item::deleteMultiMeasureItem()
{
    Q_EMIT itemDeleted();
    deleteLater();
}

lmwCurve* ui_device_item::createLmwCurve() const
{
    auto* c = new lmwCurve;
    c->curveFlag = listedInTable;
    if (dev) {
        const devAttributes_t* attr = dev->getDevAttributes();
        const QString part = dev->getPartNumber();
        if (!part.isEmpty() && part != QStringLiteral("*"))
            c->type = part;
        else if (attr && !attr->Name.isEmpty() && attr->Name != QStringLiteral("*"))
            c->type = attr->Name;
        else
            c->type = dev->getType();
        c->serialNumber = dev->getSerialNumber();
        c->interfaceType = dev->getIoDescription() ? dev->getIoDescription()->type : dev->getInterfaceType();
        c->portName = dev->getPortName();
        c->baudrate = QString::number(dev->getBaudrate());
        c->address = QString::number(dev->getAddress());
        c->hardwareVersion = dev->getHardwareVersion();
        c->firmwareVersion = dev->getFirmwareVersion();
        const measureRange range(dev.data(), dataSource);
        c->rangeMin = range.min;
        c->rangeMax = range.max;
    }
    c->name = ui->lineEditTitle->text();
    if (mData) {
        c->intervalMs = mData->interval;
        c->values = mData->values;
        c->timestamps = mData->times;
        c->flags = mData->flags;
        c->errorTimes = mData->errorTimes;
    } else {
        c->intervalMs = -1;
        qDebug() << "mData is not vaild";
    }
    c->color = getColor();
    if (curve && curve->hasLeakageRate()) {
        const QRectF r = curve->getLeakageRateRect();
        c->leakageRateData = {curve->getRecipientVolume(), r.x(), r.y(), r.width(), r.height()};
    }
    return c;
}
