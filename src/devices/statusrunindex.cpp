#include "statusrunindex.h"

#include <algorithm>

// A status sample is marked with the kind one below its status.
static_assert(int(statusRunIndex::mark::Underrange) == sampleStatus::Underrange - 1
                  && int(statusRunIndex::mark::Overrange) == sampleStatus::Overrange - 1
                  && int(statusRunIndex::mark::SensorDisabled) == sampleStatus::SensorDisabled - 1,
              "mark kinds follow the status kinds");

QVector<statusRunIndex::mark> statusRunIndex::feed(const sampleSeries<double>& T,
                                                   const sampleSeries<int>& F,
                                                   const sampleSeries<double>& E, int n)
{
    n = std::min({n, T.size(), F.size()});
    QVector<mark> marks;
    for (int i = m_next; i < n; ++i) {
        const sampleStatus::Kind kind = sampleStatus::kindOf(F[i]);
        if (kind == sampleStatus::Ok) {
            m_open[sampleStatus::Underrange] = false;
            m_open[sampleStatus::Overrange] = false;
            if (m_open[sampleStatus::SensorDisabled])
                closeSensorDisabled(T, i - 1);
        } else {
            if (kind == sampleStatus::SensorDisabled && !m_open[kind])
                m_sensorDisabledStart = T[i];
            extendRun(kind, T[i]);
            marks.append({mark::Kind(kind - 1), i});
        }

        if (i == 0) {
            // Answers older than the first sample have no sample before them to break.
            while (m_nextError < E.size() && E[m_nextError] < T[0])
                takeLeadingError1(E[m_nextError++]);
        }
        if (!m_inSegment) {
            m_segmentStarts.append(i);
            m_inSegment = true;
        }
        if (i == 0 && m_leadingError1) {
            m_error1.append({m_leadingError1Time, T[0], false});
            m_leadingError1 = false;
        }
        if (m_inError1) {
            m_error1Stops.append(i);
            m_error1.append({m_error1Start, T[i], false});
            m_inError1 = false;
        }
        // The last two samples take no answer yet: it is hung after the last sample below.
        if (n - i > 2) {
            while (m_nextError < E.size() && T[i + 1] > E[m_nextError]) {
                gap(T, i, marks);
                ++m_nextError;
            }
        }
    }
    m_next = std::max(m_next, n);

    for (; m_nextError < E.size(); ++m_nextError) {
        if (m_next == 0)
            takeLeadingError1(E[m_nextError]);
        else
            gap(T, m_next - 1, marks);
    }
    return marks;
}

void statusRunIndex::extendRun(sampleStatus::Kind kind, double t)
{
    // A run opens at its first sample and stretches to each further one.
    if (!m_open[kind]) {
        m_open[kind] = true;
        m_runs[kind].append({t, t, true});
    }
    m_runs[kind].last().to = t;
}

// Ends the disabled-sensor run at sample k: it also gets the span from its start to k
// without the ends, next to the closed one that grew with it.
void statusRunIndex::closeSensorDisabled(const sampleSeries<double>& T, int k)
{
    if (m_open[sampleStatus::SensorDisabled] && k >= 0 && k < T.size())
        m_runs[sampleStatus::SensorDisabled].append({m_sensorDisabledStart, T[k], false});
    m_open[sampleStatus::SensorDisabled] = false;
}

void statusRunIndex::gap(const sampleSeries<double>& T, int k, QVector<mark>& marks)
{
    if (k < 0 || k >= T.size())
        return;
    if (!m_inError1) {
        m_error1Starts.append(k);
        m_error1Start = T[k];
        m_inError1 = true;
        marks.append({mark::Error1, k});
    }
    if (m_inSegment) {
        m_segmentStops.append(k);
        m_inSegment = false;
    }
    m_open[sampleStatus::Underrange] = false;
    m_open[sampleStatus::Overrange] = false;
    if (m_open[sampleStatus::SensorDisabled])
        closeSensorDisabled(T, k);
    m_hasError1 = true;
}

void statusRunIndex::takeLeadingError1(double t)
{
    if (!m_leadingError1) {
        m_leadingError1 = true;
        m_leadingError1Time = t;
    }
    m_hasError1 = true;
}
