// The data-source list of a measurement window: rows for the devices of the device list and
// extra rows for single sensors of a multi-sensor gauge.

#include "graphwindow.h"
#include "ui_ui_graph_window.h"

#include <QLayout>
#include <QSpacerItem>

#include "lmconf.h"
#include "services.h"
#include "plotmanager.h"
#include "plotpressure.h"
#include "deviceitem.h"
#include "textview.h"
#include "tableview.h"

ui_device_item* ui_graph_window::createRow(ui_device_item* parentRow)
{
    return new ui_device_item(getPressurePlot(), tableView, ui->scrollAreaColorTransparent, parentRow);
}

void ui_graph_window::insertRowAtTop(ui_device_item* row) { ui->scollAreaLayout->insertWidget(0, row); }

void ui_graph_window::appendRow(ui_device_item* row, device* dev)
{
    if (dev) {
        deviceItemMap.insert(dev, row);
        connect(dev, &QObject::destroyed, this, &ui_graph_window::forgetDevice, Qt::UniqueConnection);
    }
    deviceItems.append(row);
    textView->setDeviceItemList(deviceItems);
}

void ui_graph_window::forgetDevice(QObject* dev) { deviceItemMap.remove(dev); }

void ui_graph_window::finishRowList(int widestRowWidth)
{
    if (widestRowWidth > 0)
        adjustDeviceListWidth(widestRowWidth);
    // One stretch after the last row keeps the rows packed at the top.
    QVBoxLayout* list = ui->scollAreaLayout;
    for (int i = list->count() - 1; i >= 0; --i) {
        QLayoutItem* item = list->itemAt(i);
        if (item->spacerItem())
            delete list->takeAt(i);
    }
    list->addStretch();
    ui->scrollAreaColorTransparent->updateGeometry();
}

void ui_graph_window::adjustDeviceListWidth(int width)
{
    const int least = qMax(ui->widget->sizeHint().width(), ui->sidetoolbar->sizeHint().width());
    // A long curve name is shown elided in its row rather than holding the window wide: the list
    // takes at most the room of about 64 characters.
    width = qBound(least, width, qMax(least, 64 * fontMetrics().averageCharWidth()));
    ui->widgetLeft->setMinimumWidth(width);
    ui->widgetLeft->setMaximumWidth(2 * width);
}

int ui_graph_window::widestRowWidth() const
{
    int widest = 0;
    for (const QPointer<ui_device_item>& row : deviceItems)
        if (row)
            widest = qMax(widest, row->sizeHint().width());
    return widest;
}

void ui_graph_window::connectRow(ui_device_item* row)
{
    connect(row, &ui_device_item::deviceItemStatusChanged, this, &ui_graph_window::deviceItemStatusChanged,
            Qt::UniqueConnection);
    connect(row, &ui_device_item::splitDeviceItem, this, &ui_graph_window::splitDeviceItem, Qt::UniqueConnection);
    connect(row, &ui_device_item::deviceItemStatusChanged, this, &ui_graph_window::updateNumOfActiveDevItems);
    connect(row, &ui_device_item::deviceItemStatusChanged, textView, &ui_measurement_textview::redraw);
    connect(row, &ui_device_item::showCurveChanged, textView, &ui_measurement_textview::redraw);
    connect(this, &ui_graph_window::isMeasureingChanged, row, &ui_device_item::updateMeasuringState);
    row->updateMeasuringState(isMeasureing());
}

void ui_graph_window::setup_transmitterlist(QList<QPointer<device>> transmitterlist)
{
    int position = 0;
    int widest = 0;
    for (const QPointer<device>& dev : transmitterlist) {
        ++position;
        if (!dev || deviceItemMap.contains(dev.data()) || !dev->isConnected())
            continue;
        const devAttributes_t* attr = dev->getDevAttributes();
        if (!attr || attr->SensorTypeID.isEmpty())
            continue;
        ui_device_item* row = createRow(nullptr);
        connectRow(row);
        row->setColor(graphColor(position));
        appendRow(row, dev);
        row->setCurveTitle(dev->getName());
        row->setDevice(dev);
        textView->setDeviceItemList(deviceItems);
        if (isMeasureing())
            row->setState(ui_device_item::inactiveMeasure);
        insertRowAtTop(row);
        widest = qMax(widest, row->sizeHint().width());
    }
    if (widest > 0 || !transmitterlist.isEmpty())
        finishRowList(widest);
}

void ui_graph_window::splitDeviceItem(QPointer<device> dev, device::dataSource_t dataSource,
                                      QPointer<ui_device_item> parentItem)
{
    if (!dev)
        return;
    ui_device_item* row = createRow(parentItem.data());
    connect(row, &ui_device_item::deviceItemStatusChanged, this, &ui_graph_window::deviceItemStatusChanged,
            Qt::UniqueConnection);
    connect(row, &ui_device_item::splitDeviceItem, this, &ui_graph_window::splitDeviceItem, Qt::UniqueConnection);
    connect(row, &ui_device_item::deviceItemStatusChanged, this, &ui_graph_window::updateNumOfActiveDevItems);
    connect(this, &ui_graph_window::isMeasureingChanged, row, &ui_device_item::updateMeasuringState);
    row->updateMeasuringState(isMeasureing());
    connect(row, &ui_device_item::itemDeleted, this, &ui_graph_window::deleteMultiMeasureItem);
    connect(row, &ui_device_item::itemDeleted, this, &ui_graph_window::updateNumOfActiveDevItems);
    connect(row, &ui_device_item::itemDeleted, this, &ui_graph_window::deviceItemStatusChanged);
    connect(row, &ui_device_item::deviceItemStatusChanged, textView, &ui_measurement_textview::redraw);
    connect(row, &ui_device_item::showCurveChanged, textView, &ui_measurement_textview::redraw);
    if (parentItem)
        connect(row, &ui_device_item::itemDeleted, parentItem.data(), &ui_device_item::enableMultiMeasureMenuEntry);

    row->setColor(graphColor(deviceItems.size() + 1));

    QString sensorName;
    if (const devAttributes_t* attr = dev->getDevAttributes()) {
        const lmConf* conf = lmServices().configuration();
        for (qint32 id : attr->SensorTypeID) {
            const sensorDescription_t* s = conf ? conf->sensorDescription(id) : nullptr;
            if (s && s->measureChannel == dataSource) {
                sensorName = s->name;
                break;
            }
        }
    }
    row->setCurveTitle(dev->getName() + QStringLiteral(" (") + device::translateSensorName(sensorName) +
                       QLatin1Char(')'));
    row->setDataSource(dataSource);

    // One row per data source: a second request for the same one is dropped before it binds.
    const QString identity = dev->getName() + QStringLiteral(" (") + QString::number(int(dataSource)) + QLatin1Char(')');
    for (const QPointer<ui_device_item>& other : deviceItems) {
        if (!other || !other->getDevice())
            continue;
        const QString otherId = other->getDevice()->getName() + QStringLiteral(" (") +
                                QString::number(int(other->getDataSource())) + QLatin1Char(')');
        if (otherId == identity) {
            delete row;
            return;
        }
    }
    row->setDevice(dev);
    appendRow(row, dev);
    if (isMeasureing())
        row->setState(ui_device_item::inactiveMeasure);
    const int widest = widestRowWidth();
    insertRowAtTop(row);
    finishRowList(widest);
}

void ui_graph_window::deleteMultiMeasureItem()
{
    auto* row = qobject_cast<ui_device_item*>(sender());
    if (!row)
        return;
    for (int i = 0; i < deviceItems.size(); ++i) {
        if (deviceItems.at(i) == row) {
            deviceItems.removeAt(i);
            break;
        }
    }
    textView->setDeviceItemList(deviceItems);
    const int widest = widestRowWidth();
    if (widest > 0)
        adjustDeviceListWidth(widest);
}
