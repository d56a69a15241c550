#include "portenumerator.h"

#include "services.h"

#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSerialPortInfo>
#include <QWaitCondition>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// Trivially destructible: read at the very end of the program.
std::atomic<bool> leftInList{false};

// One list asked for on a thread of its own; held by that thread and by the caller.
struct listing_t
{
    QMutex lock;
    QWaitCondition done;
    bool finished = false;  // guarded by lock
    QList<portInfo_t> ports;
};

}  // namespace

PortEnumerator::~PortEnumerator() = default;

bool PortEnumerator::listUnlessStopped(PortEnumerator* enumerator, const std::atomic<bool>& stop,
                                       QList<portInfo_t>& ports)
{
    if (stop)
        return false;
    auto listing = std::make_shared<listing_t>();
    try {
        std::thread([listing, enumerator] {
            QList<portInfo_t> list = enumerator->availablePorts();  // may block for long
            QMutexLocker l(&listing->lock);
            listing->ports = std::move(list);
            listing->finished = true;
            listing->done.wakeAll();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: asked here, as before.
        ports = enumerator->availablePorts();
        return true;
    }
    QMutexLocker l(&listing->lock);
    // Short steps: the stop request comes without a wake-up of this condition.
    while (!listing->finished) {
        if (stop) {
            qDebug() << "Port list still under way at the stop, left to end on its own";
            noteLeftInList();
            return false;
        }
        listing->done.wait(&listing->lock, 10);
    }
    ports = std::move(listing->ports);
    return true;
}

void PortEnumerator::noteLeftInList()
{
    leftInList = true;
}

bool PortEnumerator::anyLeftInList()
{
    return leftInList;
}

PortEnumerator* PortEnumerator::instance()
{
    static SystemPortEnumerator systemEnumerator;
    PortEnumerator* e = lmServices().ports;
    return e ? e : &systemEnumerator;
}

QList<portInfo_t> SystemPortEnumerator::availablePorts()
{
    QList<portInfo_t> out;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& p : ports) {
        portInfo_t i;
        i.portName = p.portName();
        i.description = p.description();
        i.manufacturer = p.manufacturer();
        i.vid = p.hasVendorIdentifier() ? p.vendorIdentifier() : 0;
        i.pid = p.hasProductIdentifier() ? p.productIdentifier() : 0;
        out.append(i);
    }
    out += extraPorts(qEnvironmentVariable(extraPortsVariable()), out);
    return out;
}

QList<portInfo_t> SystemPortEnumerator::extraPorts(const QString& value, const QList<portInfo_t>& listed)
{
    QList<portInfo_t> out;
    auto known = [&](const QString& name) {
        for (const portInfo_t& p : listed)
            if (p.portName == name)
                return true;
        for (const portInfo_t& p : out)
            if (p.portName == name)
                return true;
        return false;
    };
    const QStringList paths = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (QString path : paths) {
        path = path.trimmed();
        // Only what is there now: a vanished path must drop out so the unplug check sees it.
        if (path.isEmpty() || known(path) || !QFileInfo::exists(path))
            continue;
        portInfo_t i;
        i.portName = path;
        i.description = QStringLiteral("Extra port");
        out.append(i);
    }
    return out;
}
