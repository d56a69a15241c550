#include "measurementmanager.h"

#include <QDateTime>
#include <QDebug>
#include <cmath>
#include <limits>

measurementManager* g_measurementManager = nullptr;

namespace {

qint32 enquiryDuration(::device* dev)
{
    return dev ? dev->getEstimantedEnquiryDuration() : 0;
}

}  // namespace

measurementManager::measurementManager(QObject* parent) : QObject(parent)
{
}

measurementManager::~measurementManager()
{
    // Measures outlive the manager only at shutdown; they must not call back into it.
    for (measure* m : qAsConst(measures))
        m->manager = nullptr;
}

qint32 measurementManager::channelLoad(qint32 durationMs, qint32 intervalMs)
{
    // An interval of 0 or less would divide by zero; count it as the shortest possible one.
    const qint64 load = qint64(durationMs) * 1000 / qMax<qint64>(1, intervalMs);
    return qint32(qBound<qint64>(std::numeric_limits<qint32>::min() / 2, load, std::numeric_limits<qint32>::max() / 2));
}

measure* measurementManager::createMeasure(QList<measureCfg> cfgs, qint32 intervalMs)
{
    measure* m = new measure(intervalMs);
    m->manager = this;
    measures.append(m);
    for (const measureCfg& cfg : qAsConst(cfgs)) {
        measureData* md = new measureData();
        m->data.append(QPointer<measureData>(md));
        md->prepareMeasure(cfg, intervalMs);
    }
    return m;
}

void measurementManager::startMeasure(QPointer<measure> m)
{
    if (!m) {
        qDebug() << Q_FUNC_INFO << "is nullptr";
        return;
    }
    if (m->started) {
        qDebug() << Q_FUNC_INFO << "already started";
        return;
    }
    m->started = true;
    // Before the channels start: the start is their time 0, and their first answers come one
    // interval later.
    m->startTime = QDateTime::currentMSecsSinceEpoch();
    for (const QPointer<measureData>& md : qAsConst(m->data)) {
        if (!md)
            continue;
        if (md->device) {
            // Recorded per channel so that the stop releases exactly what was added here.
            measure::channelLoad_t cl;
            cl.interfaceId = md->device->getInterfaceIdentifier();
            cl.load = channelLoad(enquiryDuration(md->device), md->interval);
            interfaceLoad[cl.interfaceId] += cl.load;
            m->recordedLoads.append(cl);
        }
        md->startMeasure(m->startTime);
    }
}

void measurementManager::stopMeasure(QPointer<measure> m)
{
    if (!m) {
        qDebug() << Q_FUNC_INFO << "Measure pointer is zero";
        return;
    }
    QList<QPointer<::device>> devices;
    for (const QPointer<measureData>& md : qAsConst(m->data)) {
        if (!md)
            continue;
        devices.append(md->device);
        md->stopMeasure();
    }
    for (const QPointer<::device>& dev : qAsConst(devices)) {
        if (!dev)
            qDebug() << Q_FUNC_INFO << "Device pointer is zero";
    }
    releaseLoads(m);
    m->stopped = true;
    measures.removeAll(m.data());
}

void measurementManager::releaseLoads(measure* m)
{
    for (const measure::channelLoad_t& cl : qAsConst(m->recordedLoads))
        interfaceLoad[cl.interfaceId] -= cl.load;
    m->recordedLoads.clear();
}

void measurementManager::forgetMeasure(measure* m)
{
    if (!measures.contains(m))
        return;
    for (const QPointer<measureData>& md : qAsConst(m->data)) {
        if (md && m->started)
            md->stopMeasure();
    }
    releaseLoads(m);
    measures.removeAll(m);
}

qint32 measurementManager::getMaxInterfaceLoad(QList<measureCfg> cfgs, qint32 intervalMs)
{
    QMap<QString, qint32> load = interfaceLoad;
    for (const measureCfg& cfg : qAsConst(cfgs)) {
        if (!cfg.device)
            continue;
        load[cfg.device->getInterfaceIdentifier()] += channelLoad(enquiryDuration(cfg.device), intervalMs);
    }
    qint32 highest = 0;
    for (auto it = load.cbegin(); it != load.cend(); ++it)
        highest = qMax(highest, it.value());
    return highest;
}

float measurementManager::getMinimumInterval(QList<measureCfg> cfgs)
{
    QMap<QString, qint64> sum;
    for (const measureCfg& cfg : qAsConst(cfgs)) {
        if (!cfg.device)
            continue;
        sum[cfg.device->getInterfaceIdentifier()] += enquiryDuration(cfg.device);
    }
    if (sum.isEmpty())
        return float(intervalMargin);
    float best = 0.0f;
    for (auto it = sum.cbegin(); it != sum.cend(); ++it) {
        double v;
        if (!interfaceLoad.contains(it.key())) {
            v = intervalFactor * double(it.value()) / 1000.0;
        } else {
            // A full (or overfull) interface leaves one thousandth at most: the new channels
            // then need a long interval instead of a division by zero or a negative figure.
            const qint32 left = qMax(1, loadBudget - interfaceLoad.value(it.key()));
            v = intervalFactor * double(it.value()) / double(left);
        }
        const float vf = float(v);
        if (vf > best)
            best = vf;
    }
    return float(double(best) + intervalMargin);
}
