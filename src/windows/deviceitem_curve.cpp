// A row's curve look (colour, frame, curve settings), its data-source menu, and what its curve
// edits in place.

#include "deviceitem.h"
#include "ui_ui_device_item.h"

#include <QAction>
#include <QColorDialog>
#include <QDebug>
#include <QMenu>

#include "lmconf.h"
#include "services.h"
#include "measurementdocument.h"
#include "measuredata.h"
#include "plot.h"
#include "plotcurve.h"
#include "windowdialogs.h"

QString ui_device_item::frameStyle(const QPen& pen)
{
    QString style;
    // Pen styles other than the four named ones, such as SolidLine or NoPen, give a solid frame.
    switch (pen.style()) {
    case Qt::DashLine: style = QStringLiteral("dashed"); break;
    case Qt::DotLine: style = QStringLiteral("dotted"); break;
    case Qt::DashDotLine: style = QStringLiteral("dot-dash"); break;
    case Qt::DashDotDotLine: style = QStringLiteral("dot-dot-dash"); break;
    default: style = QStringLiteral("solid"); break;
    }
    // A red dashed pen yields "QFrame#devItemFrame{border-color: #ff0000;border-style: dashed;}",
    // as color().name() gives #rrggbb.
    return QStringLiteral("QFrame#devItemFrame{border-color: %1;border-style: %2;}").arg(pen.color().name(), style);
}

void ui_device_item::setColor(QColor color)
{
    qDebug() << "void ui_device_item::setColor(QColor)" << color;
    // The colour goes to the channel only; its colourChanged signal brings it back to showColour.
    if (color.isValid() && ch)
        ch->setColour(color);
}

void ui_device_item::showColour(const QColor& color)
{
    entry->color = color;
    if (curve) {
        curve->setColor(color);
        // The frame follows the curve's whole pen after setColor, so its line style is kept too.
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
    // The callbacks may run after the row is gone; the QPointer makes them do nothing then.
    QPointer<ui_device_item> self(this);
    const measureData* mData = getMeasureData();
    // The curve settings learn the number of stored time points, 0 when the row has no data.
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
    const QPointer<device> dev = getDevice();
    if (!dev)
        return;
    const devAttributes_t* attr = dev->getDevAttributes();
    // Three outcomes: gauges without multi-value measurement hide the button, extra-source rows
    // get a remove button, and the combi row gets the sensor menu.
    if (!attr || attr->MultiValueMeasure != 1) {
        ui->dataSourceToolButton->hide();
        return;
    }
    if (getDataSource() != device::combi) {
        ui->dataSourceToolButton->setIcon(QIcon(QStringLiteral(":/images/Device/Close.svg")));
        // deleteConnected keeps a repeated setup, as after re-identification, from connecting the
        // click twice.
        if (!deleteConnected)
            connect(ui->dataSourceToolButton, &QToolButton::clicked, this, &ui_device_item::deleteMultiMeasureItem);
        deleteConnected = true;
        multiMeasureItem = true;
        ui->dataSourceToolButton->setStatusTip(tr("Remove data source"));
        ui->dataSourceToolButton->setToolTip(tr("Remove data source"));
        ui->dataSourceToolButton->setWhatsThis(tr("Removes this data source from the measurement."));
        ui->dataSourceToolButton->show();
        updateExtraSensorButton();
        return;
    }
    // One menu: a re-identification rebuilds it, keeping the entries of rows that still exist disabled.
    QList<int> disabled;
    if (multiMenu) {
        // Entries disabled in the old menu, whose sources already have rows, stay disabled in the
        // new one.
        for (QAction* a : multiMenu->actions())
            if (!a->isEnabled())
                disabled.append(a->data().toInt());
        multiMenu->deleteLater();
    }
    multiMenu = new QMenu(this);
    const lmConf* conf = lmServices().configuration();
    // Sensor type ids without a description in the configuration are skipped; each action carries
    // its measure channel, the value later matched against a row's data source.
    for (qint32 id : attr->SensorTypeID) {
        const sensorDescription_t* s = conf ? conf->sensorDescription(id) : nullptr;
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
    // The entry stays disabled so the same source cannot be split twice;
    // enableMultiMeasureMenuEntry enables it again.
    action->setEnabled(false);
    Q_EMIT splitDeviceItem(getDevice(), device::dataSource_t(action->data().toInt()), QPointer<ui_device_item>(this));
}

void ui_device_item::enableMultiMeasureMenuEntry()
{
    // The sender is an extra-source row; entries whose data equals its source become usable again.
    auto* row = qobject_cast<ui_device_item*>(sender());
    if (!row || !multiMenu)
        return;
    for (QAction* a : multiMenu->actions())
        if (a->data().toInt() == int(row->getDataSource()))
            a->setEnabled(true);
}

// The user removes this extra sensor: its channel leaves the document, and the row with it.
void ui_device_item::deleteMultiMeasureItem()
{
    // Without a document to remove the channel from, the row dismisses itself directly.
    if (ch && ch->document())
        ch->document()->removeChannel(ch);
    else
        dismiss();
}

MeasurementChannel::LeakageRate ui_device_item::curveLeakageRate() const
{
    // The four rectangle values follow the recipient volume in the returned marking: x, y, width,
    // height.
    if (!curve || !curve->hasLeakageRate())
        return MeasurementChannel::noLeakageRate();
    const QRectF r = curve->getLeakageRateRect();
    return {{curve->getRecipientVolume(), r.x(), r.y(), r.width(), r.height()}};
}
