#pragma once
// Small helpers shared by the serial-layer tests.

#include "gaugesim.h"
#include "interface_t.h"
#include "orv_rs485.h"

#include <QElapsedTimer>
#include <QList>
#include <QTest>

inline interface_t simInterface(const GaugeSimulator& sim, const QString& settings = QStringLiteral("9600"))
{
    interface_t i;
    i.portName = sim.portName();
    i.identifier = QStringLiteral("SP#") + sim.portName();
    i.type = QStringLiteral("Serial");
    i.settings = settings;
    i.enabled = true;
    i.status = 1;
    return i;
}

// Collects the answers of one request in the GUI thread.
struct Answers
{
    QList<orv_rs485_resp> got;
    std::function<void(orv_rs485_resp)> cb()
    {
        return [this](orv_rs485_resp r) { got.append(r); };
    }
    bool wait(int count, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (got.size() < count && t.elapsed() < ms)
            QTest::qWait(2);
        return got.size() >= count;
    }
};
