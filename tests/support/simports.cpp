/*
 * Implements the test port enumerators: a mutex-guarded list of simulated ports, and a wrapper
 * that can hold one availablePorts() call on its calling thread until a test lets it go. The held
 * call and the test's waits share one mutex and one wait condition; every change of state wakes
 * all waiters, and every wait gives up after patienceMs. A test arms holdNext(), waits with
 * waitUntilHeld(), checks what it needs, calls release() and then waitUntilReturned(); letGo() is
 * the cleanup for a test that stopped before its release. ScanEnds collects scan outcomes from any
 * thread for a test to wait on.
 */
#include "simports.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

void SimPortEnumerator::addPort(const QString& portName, const QString& description, const QString& manufacturer,
                                quint16 vid, quint16 pid)
{
    QMutexLocker l(&lock_);
    portInfo_t p;
    p.portName = portName;
    p.description = description;
    p.manufacturer = manufacturer;
    p.vid = vid;
    p.pid = pid;
    ports_.append(p);
}

void SimPortEnumerator::dropPort(const QString& portName)
{
    QMutexLocker l(&lock_);
    // Walks backwards so that removing an entry does not skip the one after it; every entry with
    // that name goes, not only the first.
    for (int i = ports_.size() - 1; i >= 0; --i)
        if (ports_.at(i).portName == portName)
            ports_.removeAt(i);
}

void SimPortEnumerator::clear()
{
    QMutexLocker l(&lock_);
    ports_.clear();
}

QList<portInfo_t> SimPortEnumerator::availablePorts()
{
    QMutexLocker l(&lock_);
    // Returns a copy taken under the lock, so the caller can use it while other threads add or
    // drop ports.
    return ports_;
}

void HeldPortEnumerator::holdNext()
{
    QMutexLocker l(&m);
    hold = true;
    // Clears returned from an earlier hold, so waitUntilReturned waits for this hold's call and
    // not the last one.
    returned = false;
}

bool HeldPortEnumerator::waitUntilHeld()
{
    return waitFor([this] { return held; });
}

bool HeldPortEnumerator::isHeld()
{
    QMutexLocker l(&m);
    return held;
}

void HeldPortEnumerator::release()
{
    QMutexLocker l(&m);
    released = true;
    changed.wakeAll();
}

bool HeldPortEnumerator::waitUntilReturned()
{
    return waitFor([this] { return returned; });
}

void HeldPortEnumerator::letGo()
{
    QMutexLocker l(&m);
    hold = false;
    // With no call held, clearing the armed hold is all there is to do.
    if (!held)
        return;
    released = true;
    changed.wakeAll();
    QDeadlineTimer patience(patienceMs);
    // Waits until the held call has reset held on its way out, or until patienceMs has passed.
    while (held && changed.wait(&m, patience)) {
    }
}

QList<portInfo_t> HeldPortEnumerator::availablePorts()
{
    // The inner list is read before the lock and the hold, so the held call later returns the list
    // as it was when asked, whatever changes meanwhile.
    const QList<portInfo_t> list = inner.availablePorts();
    QMutexLocker l(&m);
    if (!hold)
        return list;
    hold = false;
    held = true;
    changed.wakeAll();
    QDeadlineTimer patience(patienceMs);
    // Leaves on release() or after patienceMs without one, so a broken test cannot hang the asking
    // thread.
    while (!released && changed.wait(&m, patience)) {
    }
    // Resetting released means the next hold needs a fresh release() of its own.
    held = released = false;
    returned = true;
    changed.wakeAll();
    return list;
}

bool HeldPortEnumerator::waitFor(const std::function<bool()>& done)
{
    QMutexLocker l(&m);
    QDeadlineTimer patience(patienceMs);
    while (!done() && changed.wait(&m, patience)) {
    }
    return done();
}

std::function<void(ScanEnds::outcome)> ScanEnds::recorder(const std::shared_ptr<ScanEnds>& ends)
{
    // The hook keeps its own shared_ptr to ends, so the record stays alive as long as any copy of
    // the hook does.
    return [ends](outcome o) {
        QMutexLocker l(&ends->m);
        ends->ends.append(o);
        ends->changed.wakeAll();
    };
}

bool ScanEnds::waitForFirst()
{
    QMutexLocker l(&m);
    QDeadlineTimer patience(HeldPortEnumerator::patienceMs);
    while (ends.isEmpty() && changed.wait(&m, patience)) {
    }
    return !ends.isEmpty();
}

ScanEnds::outcome ScanEnds::first()
{
    QMutexLocker l(&m);
    // Before any end has arrived this answers Applied, so callers check waitForFirst() first.
    return ends.value(0, outcome::Applied);
}
