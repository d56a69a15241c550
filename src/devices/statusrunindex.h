#pragma once
// The status history of one series, kept up to date as samples arrive: the runs of under
// range, over range and disabled-sensor samples, the error-1 gaps the answers without a
// reading leave, and the segments of the line between those gaps. Reads the series only;
// feeding it the grown series again scans just what is new.

#include <QList>
#include <QVector>

#include "samplestatus.h"
#include "sampleseries.h"

class statusRunIndex
{
public:
    // A span of series time; closed spans contain their ends, open ones do not.
    struct timeRange
    {
        double from = 0.0;
        double to = 0.0;
        bool closed = true;
        bool contains(double t) const { return closed ? from <= t && t <= to : from < t && t < to; }
    };
    // A sample to be marked: one in a status run, or the last sample before an error-1 gap.
    struct mark
    {
        enum Kind { Underrange, Overrange, SensorDisabled, Error1 };
        Kind kind;
        int index;
    };

    // Scans samples [scanned(), n) and the error-1 times not yet taken; n is at most the size
    // of times and flags. Returns the samples to mark, in scan order.
    QVector<mark> feed(const sampleSeries<double>& times, const sampleSeries<int>& flags,
                       const sampleSeries<double>& errorTimes, int n);
    int scanned() const { return m_next; }

    const QList<timeRange>& underrange() const { return m_runs[sampleStatus::Underrange]; }
    const QList<timeRange>& overrange() const { return m_runs[sampleStatus::Overrange]; }
    const QList<timeRange>& sensorDisabled() const { return m_runs[sampleStatus::SensorDisabled]; }
    const QList<timeRange>& error1() const { return m_error1; }
    bool hasError1() const { return m_hasError1; }

    // Sample indices where the line's segments start and stop, and where the error-1 gaps
    // start (last sample before) and stop (first sample after).
    const QList<int>& segmentStarts() const { return m_segmentStarts; }
    const QList<int>& segmentStops() const { return m_segmentStops; }
    const QList<int>& error1Starts() const { return m_error1Starts; }
    const QList<int>& error1Stops() const { return m_error1Stops; }

private:
    void extendRun(sampleStatus::Kind kind, double t);
    void closeSensorDisabled(const sampleSeries<double>& times, int k);
    void gap(const sampleSeries<double>& times, int k, QVector<mark>& marks);
    void takeLeadingError1(double t);

    int m_next = 0;
    int m_nextError = 0;
    // Runs of each status (index Ok unused); a run stays open until a sample without a
    // status or a gap.
    QList<timeRange> m_runs[4];
    bool m_open[4] = {};
    double m_sensorDisabledStart = 0.0;
    bool m_inSegment = false;
    QList<int> m_segmentStarts;
    QList<int> m_segmentStops;
    bool m_inError1 = false;
    double m_error1Start = 0.0;
    QList<int> m_error1Starts;
    QList<int> m_error1Stops;
    QList<timeRange> m_error1;
    bool m_hasError1 = false;
    // Error-1 answers before the first sample: nothing to break, but they show as a gap
    // from the first of them to the first sample.
    bool m_leadingError1 = false;
    double m_leadingError1Time = 0.0;
};
