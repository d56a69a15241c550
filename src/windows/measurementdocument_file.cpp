// A measurement document as a file's plot and back: the snapshot a save writes, and filling a
// document from a loaded plot or a data logger.

#include "measurementdocument.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <cmath>

#include "deviceloadeddata.h"
#include "lmconf.h"
#include "lmwdata.h"
#include "measurerange.h"

namespace {
// The curve of one channel, sharing the channel's sample blocks.
lmwCurve* curveOf(const MeasurementChannel& channel)
{
    auto* c = new lmwCurve;
    c->curveFlag = channel.isShown();
    if (device* dev = channel.gauge()) {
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
        // A stored curve keeps the range its file gave: its stand-in gauge lists no sensors, and
        // the range decides what its under- and over-range samples read as on the next load.
        if (dev->getClassType() == device::storedData && attr && std::isfinite(attr->sensorRangeMin)
            && std::isfinite(attr->sensorRangeMax)) {
            c->rangeMin = attr->sensorRangeMin;
            c->rangeMax = attr->sensorRangeMax;
        } else {
            const measureRange range(dev, channel.source());
            c->rangeMin = range.min;
            c->rangeMax = range.max;
        }
    }
    c->name = channel.title();
    if (const measureData* md = channel.data()) {
        c->intervalMs = md->interval;
        c->values = md->values;
        c->timestamps = md->times;
        c->flags = md->flags;
        c->errorTimes = md->errorTimes;
    } else {
        c->intervalMs = -1;
        qDebug() << "mData is not vaild";
    }
    c->color = channel.colour();
    c->leakageRateData = channel.currentLeakageRate();
    return c;
}
} // namespace

lmwPlot* MeasurementDocument::snapshot()
{
    // The editors are widgets and the channels' series are written by the GUI thread: from any
    // other thread this would race them and save a torn document as if it were whole.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        qFatal("MeasurementDocument::snapshot called outside the GUI thread");
    const PlotContents contents = m_plotEditor ? m_plotEditor() : m_loadedContents;
    auto* p = new lmwPlot;
    p->title = contents.title;
    p->footer = contents.footer;
    p->flagB = 1;
    p->plotType = 0;
    p->startTime = contents.startTime;
    p->intervalMs = contents.intervalMs;
    for (const MeasurementChannel* channel : qAsConst(m_channels)) {
        // Shares the channel's sample blocks: nothing is copied here.
        lmwCurve* c = curveOf(*channel);
        if (c->values.isEmpty()) {
            delete c;
            continue;
        }
        p->curves.append(c);
    }
    p->markers = contents.markers;
    return p;
}

void MeasurementDocument::loadPlotContents(const lmwPlot& plot)
{
    m_plotType = plot.plotType;
    m_loadedContents = {plot.title, plot.footer, plot.startTime, plot.intervalMs, plot.markers};
}

bool MeasurementDocument::loadCurves(const lmwPlot& plot, const std::function<bool(MeasurementChannel*)>& betweenCurves)
{
    for (const QPointer<lmwCurve>& curve : plot.curves) {
        if (!curve)
            continue;
        // The stored-data device belongs to its channel.
        auto* dev = new deviceLoadedData(curve, nullptr);
        MeasurementChannel* channel = addChannel(dev, device::combi, curve->color, curve->name);
        dev->setParent(channel);
        channel->setState(MeasurementChannel::staticCurve);
        if (betweenCurves && !betweenCurves(channel))
            return false;
    }
    return true;
}

void MeasurementDocument::loadPlot(const lmwPlot& plot)
{
    loadPlotContents(plot);
    loadCurves(plot);
}

MeasurementChannel* MeasurementDocument::loadDataLogger(device* gauge)
{
    if (!gauge)
        return nullptr;
    MeasurementChannel* channel = addChannel(gauge, device::combi, QColor(Qt::black), gauge->getName());
    channel->setState(MeasurementChannel::KX8Loaded);
    return channel;
}
