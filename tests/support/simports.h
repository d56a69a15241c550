#pragma once
// Port list for tests: lists simulator ports (which the system list never shows) with scripted
// descriptions and USB ids, and can make a port vanish.

#include "fakeservices.h"
#include "interface_manager.h"
#include "portenumerator.h"

#include <QMutex>
#include <QWaitCondition>
#include <functional>
#include <memory>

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

// A system slow to list its ports (a hanging adapter or driver): the call after holdNext() waits
// until released, then answers the list as it was when asked. So that a broken test cannot hang,
// it gives up waiting after patienceMs. It must outlive every thread that may still ask it.
class HeldPortEnumerator : public PortEnumerator
{
public:
    static constexpr int patienceMs = 20000;
    // An end that leaves a held list behind takes only its own short waits: it comes well within
    // this even on a loaded machine, while a wait for the list, held until released, does not.
    static constexpr int endBoundMs = 4000;
    explicit HeldPortEnumerator(PortEnumerator& inner) : inner(inner) {}
    void holdNext();
    bool waitUntilHeld();
    bool isHeld();
    void release();
    bool waitUntilReturned();
    // For a test's cleanup: a call still held (a check failed before its release) returns, and
    // no hold stays armed, so the next test does not see it.
    void letGo();
    QList<portInfo_t> availablePorts() override;

private:
    bool waitFor(const std::function<bool()>& done);
    PortEnumerator& inner;
    QMutex m;
    QWaitCondition changed;
    bool hold = false, held = false, released = false, returned = false;
};

// How the discovery thread's scans ended, in order, for a test to wait on. The hook holds it, so
// a thread left behind by its manager still finds it.
class ScanEnds
{
public:
    using outcome = interface_manager::scanOutcome;
    static std::function<void(outcome)> recorder(const std::shared_ptr<ScanEnds>& ends);
    // Waits up to HeldPortEnumerator::patienceMs for the first end; false when none came.
    bool waitForFirst();
    outcome first();

private:
    QMutex m;
    QWaitCondition changed;
    QList<outcome> ends;
};
