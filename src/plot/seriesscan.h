#pragma once
// What a plot curve learns by scanning a whole series: its extremes, its status history with the
// samples to mark, and the value summary its redraws walk. Made once on any thread for a series
// that nothing writes meanwhile (a loaded file's, in the load task), so that the window showing it
// takes the result instead of scanning millions of samples on the GUI thread.

#include <QVector>

#include <limits>

#include "curvedecimator.h"
#include "sampleseries.h"
#include "statusrunindex.h"

struct SeriesScan
{
    // Samples scanned: the length of the shortest of times, values and flags.
    int count = 0;
    // Values the extremes were taken over (all of them).
    int valueCount = 0;
    // Lowest and highest value, NaN skipped; hasRange is false when there is none.
    bool hasRange = false;
    double minimum = 0.0;
    double maximum = 0.0;
    // Lowest value above 0 (infinity when none), for a logarithmic axis.
    double minPositive = std::numeric_limits<double>::infinity();
    statusRunIndex status;
    QVector<statusRunIndex::mark> marks;
    ValueSummary summary;

    // True when this scan was made of series of these lengths.
    bool describes(const sampleSeries<double>& times, const sampleSeries<double>& values,
                   const sampleSeries<int>& flags) const;

    static SeriesScan of(const sampleSeries<double>& times, const sampleSeries<double>& values,
                         const sampleSeries<int>& flags, const sampleSeries<double>& errorTimes);
};
