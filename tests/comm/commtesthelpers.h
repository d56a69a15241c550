#pragma once
// Small helpers shared by the serial-layer tests.

#include "gaugesim.h"
#include "interface_t.h"
#include "orv_rs485.h"

#include <QElapsedTimer>
#include <QList>
#include <QTest>

// First-byte budget (in 1 ms polls) of requests the simulated gauge does answer. An answer ends
// the wait at once, so a generous budget costs nothing, while a loaded machine can hold the
// simulator or the pseudo-terminal back far longer than a real gauge would take.
constexpr int kAnswerBudget = 3000;

// How long a test waits on the clock for something that must happen. It only matters when the
// thing never happens; a loaded machine can stall every process for seconds.
constexpr int kPatienceMs = 20000;

inline interface_t simInterface(const GaugeSimulator& sim, const QString& settings = QStringLiteral("9600"))
{
    interface_t i;
    i.portName = sim.portName();
    i.identifier = QStringLiteral("SP#") + sim.portName();
    i.type = QStringLiteral("Serial");
    i.settings = settings;
    i.enabled = true;
    i.status = interface_t::Usable;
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
    bool wait(int count, int ms = kPatienceMs)
    {
        QElapsedTimer t;
        t.start();
        while (got.size() < count && t.elapsed() < ms)
            QTest::qWait(2);
        return got.size() >= count;
    }
};

// Returns once every request given to `orv` so far has been answered, and so has every request
// those answers' receivers sent in turn: requests are answered in order, so a request to the
// simulator's marker address comes back behind them, and a second one behind whatever they sent.
inline bool settle(orv_rs485* orv)
{
    for (int round = 0; round < 2; ++round) {
        Answers a;
        orv->send_orv_v1(QByteArray(GaugeSimulator::markerAddress).toInt(), 'M', QByteArray(), a.cb(), -1, 0, 0, 20, 0, -1, 0);
        if (!a.wait(1))
            return false;
    }
    return true;
}
