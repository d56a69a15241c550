#include "portenumerator.h"

#include "services.h"

#include <QFileInfo>
#include <QSerialPortInfo>

PortEnumerator::~PortEnumerator() = default;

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
