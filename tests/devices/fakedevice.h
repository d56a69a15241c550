/*
 * A controllable device for tests. measure() only records the request, or discards it when
 * dropRequests is set. The test later answers the oldest request with answerNext(), which calls
 * the caller's callback and then feeds the reading to the base class through mtimer_respons, as a
 * driver answer would. Identity and cathode reads answer at once from public fields, while data
 * logger reads answer later from the event loop using records queued in loggerRecords. The request
 * list and the measure counter sit behind a mutex, so measure() can run on a measurement thread
 * while the test thread answers.
 */
#pragma once
// A device whose requests the test answers, drops or leaves pending.

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <functional>

#include "device.h"
#include "fakeservices.h"
#include "lmconf.h"

class fakeDevice : public device
{
    Q_OBJECT
public:
    using measureCallback = std::function<void(double, long long int, device::errorFlg_t)>;
    struct request
    {
        measureCallback callback;
        device::dataSource_t source;
    };

    explicit fakeDevice(QObject* parent = nullptr, const QString& ifId = QStringLiteral("SP#ttyFAKE0"))
        : device(parent)
    {
        // The device starts as a live-measuring gauge whose attributes point at its own
        // ownAttributes, so tests can edit its feature set in place.
        classType = liveMeasure;
        interfaceIdentifier = ifId;
        name = QStringLiteral("Fake @") + ifId;
        type = QStringLiteral("FAKE");
        ownAttributes.SensorTypeID = {10, 4};
        ownAttributes.HWV = QStringLiteral("02");
        devAttributes = &ownAttributes;
    }
    ~fakeDevice() override { prepareDeletion(); }

    void setAttributes(const devAttributes_t* attr) { devAttributes = attr; }
    void setClassType(classType_t t) { classType = t; }

    void measure(measureCallback callback, device::dataSource_t source) override
    {
        QMutexLocker locker(&lock);
        ++measureCalls;
        if (dropRequests)
            return;  // the callback goes with this frame, unanswered
        requests.append({callback, source});
    }
    qint32 getEstimantedEnquiryDuration() override { return duration; }
    void reCheckDeviceIdentitiy(std::function<void(bool)> callback) override
    {
        ++identityChecks;
        if (callback)
            callback(identityAnswer);
    }
    void readCathodeControl(std::function<void(int)> callback) override
    {
        if (callback)
            callback(cathodeState);
    }
    void readLoggingMode(std::function<void(int)> callback) override
    {
        if (callback)
            callback(1);
    }
    void readDataLogger(std::function<void(double, double, device::errorFlg_t)> callback) override
    {
        ++loggerReads;
        // Each read consumes one queued record, and with none left the callback is never called.
        if (loggerRecords.isEmpty())
            return;
        const auto r = loggerRecords.takeFirst();
        // Answers come later, from the event loop, as the driver's do.
        QMetaObject::invokeMethod(this, [callback, r] { callback(std::get<0>(r), std::get<1>(r), std::get<2>(r)); },
                                  Qt::QueuedConnection);
    }

    // Answers the oldest pending request (GUI thread).
    bool answerNext(double value, qint64 ts, device::errorFlg_t flag)
    {
        request r;
        {
            // The lock is held only while taking the request, so the callback and mtimer_respons
            // run unlocked and may call back into the device.
            QMutexLocker locker(&lock);
            if (requests.isEmpty())
                return false;
            r = requests.takeFirst();
        }
        if (r.callback)
            r.callback(value, ts, flag);
        mtimer_respons(value, ts, flag, r.source);
        return true;
    }
    // Forgets the pending requests without answering them.
    void dropPending()
    {
        QList<request> gone;
        {
            QMutexLocker locker(&lock);
            // Swapping empties the list under the lock; the dropped callbacks are destroyed when
            // gone leaves scope, outside the lock.
            gone.swap(requests);
        }
    }
    int pendingCount()
    {
        QMutexLocker locker(&lock);
        return requests.size();
    }
    int measureCallCount()
    {
        QMutexLocker locker(&lock);
        return measureCalls;
    }

    devAttributes_t ownAttributes;
    QMutex lock;
    QList<request> requests;
    int measureCalls = 0;
    bool dropRequests = false;
    qint32 duration = 83;
    bool identityAnswer = false;
    int identityChecks = 0;
    int cathodeState = 0;
    int loggerReads = 0;
    QList<std::tuple<double, double, device::errorFlg_t>> loggerRecords;
};

// The shipped configuration for the duration of a test case.
struct configFixture
{
    configFixture()
    {
        // A configuration already present is reused; otherwise a new lmConf is made and held
        // through services for the fixture's lifetime.
        if (!lmServices().configuration())
            services.conf = services.keep(std::make_unique<lmConf>());
    }
    FakeServices services;
};
