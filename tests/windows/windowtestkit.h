#pragma once
// Shared set-up of the measurement-window tests: fake gauges, a recording keep-awake backend,
// a recording document (saving), a movable clock and the services a window test runs with.

#include <QDateTime>
#include <QSemaphore>
#include <QStringList>
#include <QThreadPool>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>
#include <utility>
#include <sys/resource.h>

#include "../devices/fakedevice.h"
#include "fakeservices.h"
#include "graphwindow.h"
#include "keepawaketestkit.h"
#include "lmconf.h"
#include "lmwdata.h"
#include "measurementsession.h"
#include "services.h"
#include "recordingprompts.h"

// Saves nothing; records what the window asked for and answers as told.
struct recordingDocument : DocumentWriter
{
    QStringList saves;
    bool openOk = true;
    std::function<void(bool)> pendingDone;
    bool saveToFile(MeasurementDocument*, const QString& fileName, std::function<void(bool)> done) override
    {
        saves << fileName;
        if (!openOk)
            return false;
        pendingDone = std::move(done);
        return true;
    }
    bool saveMeasurement(ui_graph_window*) override { return false; }
    void autoSave(MeasurementDocument*) override {}
    std::function<void()> whileSegment;  // runs once, as the next segment is handed over before its restart
    std::function<void(bool)> segmentDone;  // the last segment's write, held until the test ends it
    bool saveSegment(MeasurementDocument*, const QString& fileName, std::function<void(bool)> done) override
    {
        saves << fileName;
        if (whileSegment)
            std::exchange(whileSegment, nullptr)();
        if (openOk)
            segmentDone = std::move(done);
        return openOk;
    }
};

// A stored curve of the k-th gauge (address k+1 on ttyUSB<k>) as the program writes one: shown,
// with time stamps, the given interval, colour and measuring range and no samples yet.
inline lmwCurve* storedCurve(const QString& name, const QString& type, int k, qint32 intervalMs, const QColor& colour,
                             double rangeMin, double rangeMax)
{
    auto* c = new lmwCurve;
    c->name = name;
    c->type = type;
    c->serialNumber = QStringLiteral("S%1").arg(k);
    c->interfaceType = QStringLiteral("RS485");
    c->portName = QStringLiteral("ttyUSB%1").arg(k);
    c->baudrate = QStringLiteral("9600");
    c->address = QString::number(k + 1);
    c->hardwareVersion = QStringLiteral("01");
    c->firmwareVersion = QStringLiteral("0102");
    c->intervalMs = intervalMs;
    c->color = colour;
    c->rangeMin = rangeMin;
    c->rangeMax = rangeMax;
    c->curveFlag = true;
    c->hasTimestamps = true;
    return c;
}

// A stored plot of one curve "stored" (1.0, 0.5, 0.25 at 0, 1 and 2 s, interval 1 s) with the
// given number of markers.
inline lmwPlot* plotWithMarkers(int markers)
{
    auto* p = new lmwPlot;
    p->intervalMs = 1000;
    auto* c = new lmwCurve;
    c->name = QStringLiteral("stored");
    c->hasTimestamps = true;
    c->values = {1.0, 0.5, 0.25};
    c->timestamps = {0.0, 1.0, 2.0};
    c->flags = {0, 0, 0};
    p->curves.append(c);
    for (int i = 0; i < markers; ++i) {
        lmwMarker m;
        m.pointX = i;
        m.pointY = 1.0;
        p->markers.append(m);
    }
    return p;
}

// A stored plot of `curves` curves "stored 0", "stored 1", ... of n samples each (1, 2, 3, ...
// at 0, 1, 2, ... s), interval 1 s.
inline lmwPlot* storedPlot(int n, int curves = 1)
{
    auto* p = new lmwPlot;
    p->intervalMs = 1000;
    for (int k = 0; k < curves; ++k) {
        auto* c = new lmwCurve;
        c->name = QStringLiteral("stored %1").arg(k);
        c->hasTimestamps = true;
        c->curveFlag = true;
        for (int i = 0; i < n; ++i) {
            c->values.append(1.0 + i);
            c->timestamps.append(i);
            c->flags.append(0);
        }
        p->curves.append(c);
    }
    return p;
}

// The row showing the window's i-th channel, and how many channels the window has.
inline ui_device_item* rowAt(const ui_graph_window& w, int i)
{
    return w.rowOf(w.document()->channels().value(i));
}
inline int rowCount(const ui_graph_window& w) { return w.document()->channels().size(); }

// A clock the test moves by hand; attach makes it the clock of the given services.
struct testClock
{
    QDateTime t = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0));
    testClock() = default;
    testClock& operator=(const testClock& other)
    {
        t = other.t;
        return *this;
    }
    void attach(FakeServices& services) { services.clock = [this] { return t; }; }
};

// A connected fake gauge with a name of its own and a current reading.
inline fakeDevice* makeGauge(const QString& name, const QString& port = QStringLiteral("SP#ttyFAKE0"))
{
    auto* d = new fakeDevice(nullptr, port);
    d->setObjectName(name);
    d->set_connected(true);
    d->mtimer_respons(1.0e-3, QDateTime::currentMSecsSinceEpoch(), device::NoError, device::combi);
    return d;
}

// Answers every pending request of the gauges with value v until each has answered once more.
inline void answerAll(const QList<fakeDevice*>& gauges, double v)
{
    for (fakeDevice* g : gauges)
        while (g->answerNext(v, QDateTime::currentMSecsSinceEpoch(), device::NoError)) {
        }
}

// A connected fake gauge with the identity a file stores of it.
struct namedGauge : fakeDevice
{
    explicit namedGauge(const QString& port, int addr = 1, const QString& part = QString(),
                        const QString& configuredName = QString())
        : fakeDevice(nullptr, QStringLiteral("SP#") + port)
    {
        portName = port;
        address = addr;
        baudrate = 19200;
        partNumber = part;
        serialNumber = QStringLiteral("SN-") + QString::number(addr);
        hardwareVersion = QStringLiteral("0200");
        firmwareVersion = QStringLiteral("0137");
        interfaceType = QStringLiteral("Serial");
        ownAttributes.Name = configuredName;
        set_connected(true);
    }
    void setPartNumber(const QString& p) { partNumber = p; }
    void setIo(const ioDescription_t* io) { ioDescription = io; }
};

// What a window test runs with: the shipped configuration, a recording prompt and a recording
// keep-awake backend, for the lifetime of the test object.
struct windowTestServices
{
    configFixture conf;
    RecordingUserPrompt prompt;
    recordingKeepAwake awake;
    FakeServices services;
    windowTestServices()
    {
        services.userPrompt = &prompt;
        keepAwake::instance()->setBackend(&awake);
    }
    ~windowTestServices() { keepAwake::instance()->setBackend(nullptr); }
};

// While it lives, writes past `bytes` fail with EFBIG (as on a full disk or quota) instead of
// ending the process: a write that has started fails part way.
struct fileSizeLimit
{
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
    explicit fileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~fileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
};

// Keeps every thread of the global pool busy until release(): tasks started meanwhile wait in
// its queue, so a save started now is certainly still in flight when the test acts. The tasks
// share the semaphores: a task still waking up from the gate may outlive this object.
struct heldPool
{
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    int held = 0;
    heldPool()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        auto running = std::make_shared<QSemaphore>();
        held = pool->maxThreadCount();
        for (int i = 0; i < held; ++i)
            pool->start([gate = gate, running] {
                running->release();
                gate->acquire();
            });
        running->acquire(held);
    }
    void release()
    {
        gate->release(held);
        held = 0;
    }
    // Queues a task that holds the thread taking it, like the others: the tasks queued after it
    // wait until release() even once the tasks before it have run (releaseOne).
    void queueHold()
    {
        ++held;
        QThreadPool::globalInstance()->start([gate = gate] { gate->acquire(); });
    }
    // Lets one held thread go on to the tasks queued, in order, until it meets a queued hold.
    void releaseOne()
    {
        if (held == 0)
            return;
        gate->release(1);
        --held;
    }
    ~heldPool() { release(); }
};
