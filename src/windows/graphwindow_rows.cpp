// The data-source list of a measurement window: one row per channel of its document, made and
// removed as the document announces them, and the filling of the document from a device list, a
// loaded file or a data logger.

#include "graphwindow.h"
#include "ui_ui_graph_window.h"

#include <QCoreApplication>
#include <QLayout>
#include <QSpacerItem>

#include "lmwdata.h"
#include "plotmanager.h"
#include "plotpressure.h"
#include "deviceitem.h"
#include "textview.h"
#include "tableview.h"

ui_device_item* ui_graph_window::rowOf(const MeasurementChannel* channel) const
{
    if (!channel)
        return nullptr;
    for (const QPointer<ui_device_item>& row : rows)
        if (row && row->channel() == channel)
            return row;
    return nullptr;
}

void ui_graph_window::addRow(MeasurementChannel* channel)
{
    ui_device_item* parentRow = channel->isExtra() ? rowOf(channel->extraOf()) : nullptr;
    auto* row = new ui_device_item(getPressurePlot(), tableView, ui->scrollAreaColorTransparent, parentRow);
    const bool live = m_document->mode() == WindowMode::Live;
    // A moved curve is stored in the file, whatever kind of window shows it.
    connect(row, &ui_device_item::curveDataChanged, m_document, &MeasurementDocument::markEdited);
    if (live) {
        connectRow(row);
        if (channel->isExtra())
            connectExtraRow(row, parentRow);
    }
    row->setChannel(channel);
    rows.append(row);
    textView->setDeviceItemList(rows);
    // A row made while the window measures does not take part in that measurement.
    if (live && isMeasureing())
        channel->setState(MeasurementChannel::inactiveMeasure);
    // Rows show newest first.
    ui->scollAreaLayout->insertWidget(0, row);
    widestNewRow = qMax(widestNewRow, row->sizeHint().width());
}

void ui_graph_window::removeRow(MeasurementChannel* channel)
{
    ui_device_item* row = rowOf(channel);
    if (!row)
        return;
    rows.removeOne(row);
    row->dismiss();
}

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
    for (const QPointer<ui_device_item>& row : rows)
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
    connect(row, &ui_device_item::deviceItemStatusChanged, textView, &ui_measurement_textview::requestRedraw);
    connect(row, &ui_device_item::showCurveChanged, textView, &ui_measurement_textview::redraw);
    connect(this, &ui_graph_window::isMeasureingChanged, row, &ui_device_item::updateMeasuringState);
    row->updateMeasuringState(isMeasureing());
}

// An extra sensor row can be removed by the user; its parent row's menu entry comes back then.
void ui_graph_window::connectExtraRow(ui_device_item* row, ui_device_item* parentRow)
{
    connect(row, &ui_device_item::itemDeleted, this, &ui_graph_window::deleteMultiMeasureItem);
    connect(row, &ui_device_item::itemDeleted, this, &ui_graph_window::updateNumOfActiveDevItems);
    connect(row, &ui_device_item::itemDeleted, this, &ui_graph_window::deviceItemStatusChanged);
    if (parentRow)
        connect(row, &ui_device_item::itemDeleted, parentRow, &ui_device_item::enableMultiMeasureMenuEntry);
}

void ui_graph_window::setup_transmitterlist(QList<QPointer<device>> transmitterlist)
{
    widestNewRow = 0;
    m_document->addDevices(transmitterlist);
    if (widestNewRow > 0 || !transmitterlist.isEmpty())
        finishRowList(widestNewRow);
}

void ui_graph_window::splitDeviceItem(QPointer<device> dev, device::dataSource_t dataSource,
                                      QPointer<ui_device_item> parentItem)
{
    // A second request for the same data source adds nothing.
    if (!m_document->addExtraChannel(dev, dataSource, parentItem ? parentItem->channel() : nullptr))
        return;
    finishRowList(widestRowWidth());
}

void ui_graph_window::deleteMultiMeasureItem()
{
    if (auto* row = qobject_cast<ui_device_item*>(sender()))
        rows.removeOne(row);
    textView->setDeviceItemList(rows);
    const int widest = widestRowWidth();
    if (widest > 0)
        adjustDeviceListWidth(widest);
}

void ui_graph_window::loadLmwPlot(lmwPlot* plot)
{
    if (!plot)
        return;
    setMode(WindowMode::LoadedFile, plot->intervalMs);
    m_document->loadPlotContents(*plot);
    const QList<lmwMarker> markers = plot->markers;
    PlotPressure* pressure = getPressurePlot();
    if (m_document->plotType() == 0 && pressure) {
        pressure->setTitle(plot->title);
        pressure->setFooter(plot->footer);
        pressure->setStartTime(plot->startTime);
        pressure->setStoredData(true);
    }
    QPointer<ui_graph_window> guard(this);
    int widest = 0;
    const bool complete = m_document->loadCurves(*plot, [&](MeasurementChannel* channel) {
        // Long files: keep the window responsive while the rows are built.
        QCoreApplication::processEvents();
        if (!guard)
            return false;
        if (ui_device_item* row = rowOf(channel))
            widest = qMax(widest, row->sizeHint().width());
        const measureData* samples = channel->data();
        if (pressure && samples && !samples->values.isEmpty() && samples->minimum <= 0.0)
            pressure->setRelativePressureMode(true);
        return true;
    });
    if (!complete)
        return;
    finishRowList(widest);
    if (pressure) {
        pressure->autoScaleAllAxis();
        pressure->setMarkerData(markers);
    }
    m_document->setUnsaved(false);
    // Stored relative pressures: the plot's tools follow as for a live relative sensor.
    if (pressure && pressure->isRelativePressureMode())
        Q_EMIT numOfActiveRelPressureSensorsChanged(1);
}

void ui_graph_window::loadDataLogger(QPointer<device> dev)
{
    if (!dev)
        return;
    setMode(WindowMode::DataLogger);
    MeasurementChannel* channel = m_document->loadDataLogger(dev);
    const ui_device_item* row = rowOf(channel);
    finishRowList(row ? row->sizeHint().width() : 0);
    if (PlotPressure* pressure = getPressurePlot()) {
        pressure->doScaleAllAxis();
        // The decade autoscale follows the records by a decade per record at most: the plot
        // fits all of them once the read-out has ended, as it fits a loaded file.
        if (channel)
            connect(channel, &MeasurementChannel::loggerReadoutEnded, pressure, &Plot::doScaleAllAxis);
    }
}
