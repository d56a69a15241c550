#pragma once
// Port list for tests: lists simulator ports (which the system list never shows) with scripted
// descriptions and USB ids, and can make a port vanish.

#include "fakeservices.h"
#include "portenumerator.h"

#include <QMutex>

class SimPortEnumerator : public PortEnumerator
{
public:
    void addPort(const QString& portName, const QString& description = QStringLiteral("Simulated line"),
                 const QString& manufacturer = QStringLiteral("Lumeroc test"), quint16 vid = 0, quint16 pid = 0);
    void dropPort(const QString& portName);
    void clear();
    QList<portInfo_t> availablePorts() override;

private:
    QMutex lock_;
    QList<portInfo_t> ports_;
};

// Installs an enumerator as the process-wide one for the lifetime of this object.
class ScopedPortEnumerator
{
public:
    explicit ScopedPortEnumerator(PortEnumerator* e) { services.ports = e; }

private:
    FakeServices services;
};
