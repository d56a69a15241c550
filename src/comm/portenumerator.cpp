#include "portenumerator.h"

#include <QSerialPortInfo>
#include <atomic>

namespace {
std::atomic<PortEnumerator*> g_installed{nullptr};
}

PortEnumerator::~PortEnumerator() = default;

PortEnumerator* PortEnumerator::instance()
{
    static SystemPortEnumerator systemEnumerator;
    PortEnumerator* e = g_installed.load();
    return e ? e : &systemEnumerator;
}

void PortEnumerator::setInstance(PortEnumerator* enumerator)
{
    g_installed.store(enumerator);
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
    return out;
}
