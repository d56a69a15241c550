// The channels of a measurement document: which gauges of a device list get one, extra sensors
// of a multi-sensor gauge, what a start measures and how the channels follow a measure.

#include "measurementdocument.h"

#include "linecolors.h"
#include "lmconf.h"
#include "services.h"
#include "measure.h"

MeasurementChannel* MeasurementDocument::addChannel(device* gauge, device::dataSource_t source, const QColor& colour,
                                                    const QString& title, bool extra, MeasurementChannel* extraOf)
{
    auto* channel = new MeasurementChannel(gauge, source, this);
    if (extra)
        channel->setExtraOf(extraOf);
    channel->setColour(colour);
    channel->setDefaultTitle(title);
    channel->setTitle(title);
    connect(channel, &MeasurementChannel::changed, this, [this, channel] { Q_EMIT channelChanged(channel); });
    // The file keeps a curve's name, colour and visibility: changing them on a channel with
    // samples is an edit that closing must not drop unasked.
    const auto storedEdit = [this, channel] {
        if (channel->hasSamples())
            markUnsaved();
    };
    connect(channel, &MeasurementChannel::titleChanged, this, storedEdit);
    connect(channel, &MeasurementChannel::colourChanged, this, storedEdit);
    connect(channel, &MeasurementChannel::shownChanged, this, storedEdit);
    m_channels.append(channel);
    Q_EMIT channelAdded(channel);
    return channel;
}

MeasurementChannel* MeasurementDocument::channelOf(const device* gauge) const
{
    if (!gauge)
        return nullptr;
    for (MeasurementChannel* c : m_channels)
        if (c->gauge() == gauge)
            return c;
    return nullptr;
}

QColor MeasurementDocument::graphColor(int position)
{
    const QList<QColor> colors = lineColors(lmServices().configuration());
    if (colors.isEmpty())
        return QColor(Qt::black);
    return colors.at(((position % colors.size()) + colors.size()) % colors.size());
}

int MeasurementDocument::addDevices(const QList<QPointer<device>>& gauges)
{
    int position = 0;
    int added = 0;
    for (const QPointer<device>& dev : gauges) {
        // Every gauge of the list counts for the colours, whether it gets a channel or not.
        ++position;
        if (!dev || channelOf(dev) || !dev->isConnected())
            continue;
        const devAttributes_t* attr = dev->getDevAttributes();
        if (!attr || attr->SensorTypeID.isEmpty())
            continue;
        addChannel(dev, device::combi, graphColor(position), dev->getName());
        ++added;
    }
    return added;
}

MeasurementChannel* MeasurementDocument::addExtraChannel(device* gauge, device::dataSource_t source,
                                                         MeasurementChannel* from)
{
    if (!gauge)
        return nullptr;
    // One channel per data source of a gauge.
    const auto identity = [](const device* d, device::dataSource_t s) {
        return d->getName() + QStringLiteral(" (") + QString::number(int(s)) + QLatin1Char(')');
    };
    const QString wanted = identity(gauge, source);
    for (const MeasurementChannel* c : qAsConst(m_channels))
        if (c->gauge() && identity(c->gauge(), c->source()) == wanted)
            return nullptr;

    QString sensorName;
    if (const devAttributes_t* attr = gauge->getDevAttributes()) {
        const lmConf* conf = lmServices().configuration();
        for (qint32 id : attr->SensorTypeID) {
            const sensorDescription_t* s = conf ? conf->sensorDescription(id) : nullptr;
            if (s && s->measureChannel == source) {
                sensorName = s->name;
                break;
            }
        }
    }
    const QString title =
        gauge->getName() + QStringLiteral(" (") + device::translateSensorName(sensorName) + QLatin1Char(')');
    return addChannel(gauge, source, graphColor(m_channels.size() + 1), title, true, from);
}

void MeasurementDocument::removeChannel(MeasurementChannel* channel)
{
    if (!m_channels.removeOne(channel))
        return;
    Q_EMIT channelRemoved(channel);
    // Its views may still read it while they go.
    channel->deleteLater();
    // The samples it took away may have been the last (a running measurement marks its own).
    if (channel->hasSamples() && !channel->isMeasureRunning())
        forgetUnsavedIfEmpty();
}

bool MeasurementDocument::holdsSamples() const
{
    for (const MeasurementChannel* c : m_channels)
        if (c->hasSamples())
            return true;
    return false;
}

void MeasurementDocument::forgetUnsavedIfEmpty()
{
    if (!holdsSamples())
        m_unsaved = false;
}

QList<measureCfg> MeasurementDocument::plannedChannels() const
{
    QList<measureCfg> planned;
    for (const MeasurementChannel* c : m_channels)
        if (c->readyToStart())
            planned.append(c->cfg());
    return planned;
}

QList<measureCfg> MeasurementDocument::continuedChannels(const measure& ended) const
{
    QList<measureCfg> next;
    for (const MeasurementChannel* c : m_channels)
        if (c->gauge() && !c->isFinal() && measures(ended, *c))
            next.append(c->cfg());
    return next;
}

bool MeasurementDocument::measures(const measure& m, const MeasurementChannel& channel)
{
    for (const QPointer<measureData>& md : m.data)
        if (md && channel.isChannelOf(md->getMeasureCfg()))
            return true;
    return false;
}

void MeasurementDocument::takeMeasure(const measure& m)
{
    ++m_measures;
    for (MeasurementChannel* c : qAsConst(m_channels)) {
        for (const QPointer<measureData>& md : m.data) {
            if (!md)
                continue;
            if (c->isChannelOf(md->getMeasureCfg())) {
                c->setData(md);
                // A channel a restart goes on with may have lost its tick at the stop (no samples).
                c->setActive(true);
                c->setState(MeasurementChannel::activeMeasure);
            } else if (c->state() == MeasurementChannel::inactive) {
                c->setState(MeasurementChannel::inactiveMeasure);
            }
        }
        c->setMeasureRunning(true);
    }
    // The previous samples are gone; the start marks what it measures.
    forgetUnsavedIfEmpty();
}

void MeasurementDocument::leaveMeasure()
{
    for (MeasurementChannel* c : qAsConst(m_channels)) {
        if (c->state() == MeasurementChannel::activeMeasure || c->state() == MeasurementChannel::inactiveMeasure)
            c->setState(MeasurementChannel::inactive);
        c->setMeasureRunning(false);
    }
    // A measurement that took no sample leaves nothing to save.
    forgetUnsavedIfEmpty();
}

void MeasurementDocument::markEdited()
{
    if (holdsSamples())
        markUnsaved();
}
