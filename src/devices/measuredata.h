#pragma once
// The samples of one measured channel and the driver that polls its device from a thread of its
// own. The series are written and read only in the GUI thread. They are stored in blocks, so a
// copy (a save's snapshot, a compared curve) shares them and costs no more than one block later.

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <atomic>
#include <limits>
#include <memory>

#include "device.h"
#include "measurecfg.h"
#include "sampleseries.h"

class measureData : public QObject
{
    Q_OBJECT

public:
    // Shared between the channel, its poll thread and the callbacks of requests in flight, so
    // that none of them has to reach the measureData from another thread.
    struct channelState
    {
        std::atomic<int> pendingRequests{0};
        std::shared_ptr<deviceLink> link;
        ::device::dataSource_t source = ::device::combi;
        QPointer<measureData> owner;
    };

    // Readings asked for and not yet answered before a tick issues nothing.
    static constexpr int maxPendingRequests = 4;

    explicit measureData(QObject* parent = nullptr);
    ~measureData() override;

    void prepareMeasure(measureCfg cfg, qint32 intervalMs);
    measureCfg getMeasureCfg() const { return cfg; }
    // timeOriginMs (ms since the epoch) is time 0 of the series: the measurement's start, so that
    // start + t is when each answer arrived. 0: the first answer is time 0.
    void startMeasure(qint64 timeOriginMs = 0);
    void stopMeasure();
    bool isRunning() const;
    // One answer. Error1: only its time goes to errorTimes. Otherwise the flag is kept and the
    // value stored as:
    //   UR            the source's range minimum (combi with cathode modes: UnderrangeVals)
    //   OR, SEDIS     the source's range maximum
    //   UR/OR/SEDIS   with no configured sensor for the source: NaN, a gap in the curve (a
    //                 made-up limit such as 2000 mbar for under range would read as a pressure)
    //   0.0           the last stored reading that is a number (never a NaN); none yet: the
    //                 range maximum, or NaN without a range. Not on piezoRel, where 0 is real.
    // minimum and maximum ignore NaN.
    void storeSample(double value, qint64 timeMs, device::errorFlg_t flag);
    void getCathodeState();
    int getPendingRequests() const { return state->pendingRequests.load(); }
    // Tells the views about samples put into the series directly (a stored curve), not through
    // storeSample.
    void announceStoredSamples() { Q_EMIT new_data_available(); }
    int getCathodeMode() const { return cathodeMode; }

    // Data-logger read-out into this channel (GUI thread only). Its end is reported through
    // loggerReadoutEnded.
    enum LoggerReadout { LoggerFinished, LoggerNoData, LoggerAborted };
    Q_ENUM(LoggerReadout)
    void readKX8DataLogger(QPointer<::device> dev);
    void readKX8Dataset(double value, double time, device::errorFlg_t flag, QPointer<measureData> md,
                        QPointer<::device> dev);

    sampleSeries<double> values;
    sampleSeries<double> times;       // seconds after firstTimestamp
    sampleSeries<double> errorTimes;  // seconds after firstTimestamp of answers flagged Error1
    sampleSeries<int> flags;          // device::errorFlg_t of each sample
    qint64 firstTimestamp = 0;    // ms since the epoch, time 0 of the series; 0 = not set yet
    double minimum = 0.0;
    double maximum = 0.0;
    qint32 interval = -1;         // ms
    QPointer<::device> device;

Q_SIGNALS:
    void new_data_available();
    void newMeasurementStarted();
    // A data-logger read-out ended; title and text are what the user is told.
    void loggerReadoutEnded(measureData::LoggerReadout result, const QString& title, const QString& text);

public Q_SLOTS:
    void mTimerTimeout();
    void setCathodeMode(uint mode);

private:
    double underrangeValue(::device::dataSource_t source) const;
    // Asks dev for its next logger record, answered through readKX8Dataset.
    void requestNextRecord(QPointer<::device> dev);
    static void tick(const std::shared_ptr<channelState>& st);

    QTimer* timer = nullptr;      // lives in workerThread while running
    measureCfg cfg;
    QPointer<QThread> workerThread;
    int cathodeMode = -1;
    bool timeOriginSet = false;
    // The last stored value that is a number, for the 0.0 rule.
    double lastReading = std::numeric_limits<double>::quiet_NaN();
    bool measureUserHeld = false;  // this channel counts as a measure user of its device
    std::shared_ptr<channelState> state;
};
