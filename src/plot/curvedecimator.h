#pragma once

#include <QPolygonF>
#include <QVector>

#include <vector>

#include "sampleseries.h"

class QwtScaleMap;

// A tree of value summaries over a growing series: leaf nodes of 64 values, each higher
// level groups 8 nodes. Per node it keeps the lowest and highest finite value (the
// first index of each) and whether all / any of its values are finite. Only complete
// nodes are stored; the open node of each level is folded as samples arrive, so an
// append costs O(1) amortised. A redraw skips whole nodes inside one pixel column, so
// its cost follows the pixel width, not the sample count.
class ValueSummary
{
public:
    static constexpr int LeafShift = 6;
    static constexpr int FanShift = 3;
    static constexpr int MaxLevels = (31 - LeafShift) / FanShift + 1;

    enum Flag : quint8 { AllFinite = 1, AnyFinite = 2 };

    void clear();
    // Summarises values [covered(), n) of y; earlier nodes are kept. A shorter n starts over.
    void extend(const sampleSeries<double>& y, int n);
    int covered() const { return m_covered; }

    static int shift(int level) { return LeafShift + level * FanShift; }
    int levelCount() const { return m_levelCount; }
    int nodeCount(int level) const { return int(m_levels[level].flags.size()); }
    double minValue(int level, int node) const { return m_levels[level].minV[node]; }
    double maxValue(int level, int node) const { return m_levels[level].maxV[node]; }
    int minIndex(int level, int node) const { return m_levels[level].minI[node]; }
    int maxIndex(int level, int node) const { return m_levels[level].maxI[node]; }
    quint8 flags(int level, int node) const { return m_levels[level].flags[node]; }

    // Heap bytes held (capacity, not size).
    qint64 memoryBytes() const;

private:
    struct Acc
    {
        double minV = 0, maxV = 0;
        int minI = -1, maxI = -1;
        quint8 flags = AllFinite;
        void add(double mn, double mx, int mnI, int mxI, quint8 f);
    };
    struct Level
    {
        std::vector<double> minV, maxV;
        std::vector<int> minI, maxI;
        std::vector<quint8> flags;
    };
    void close(int level);

    Level m_levels[MaxLevels];
    Acc m_open[MaxLevels];
    int m_levelCount = 0;
    int m_covered = 0;
};

// Lines decimated from one index range, kept between redraws, with where the walk can go
// on when the series grows: at the first index of its last pixel column.
class DecimatedLines
{
public:
    QVector<QPolygonF> lines;

    bool isValid() const { return m_valid; }
    // Forgets the walk: the next update walks the whole range again.
    void invalidate() { m_valid = false; }

private:
    friend class CurveDecimator;
    bool m_valid = false;
    int m_from = 0;
    int m_lo = 0;
    int m_hi = -1;
    // Loop state at the top of the last column: its first index, the hint of its search,
    // the complete lines before it and the points of the open line before it.
    int m_resume = -1;
    int m_resumeHint = 1;
    int m_resumeLines = 0;
    int m_resumePoints = 0;
};

// Turns an index range of a time-sorted series into polylines in canvas pixels:
// per pixel column only the first, lowest, highest and last point are kept (so the
// drawing looks the same as the raw points), only the visible index range is walked,
// and the line is broken at readings that cannot be drawn (NaN, infinite, and <= 0 on
// a logarithmic axis).
class CurveDecimator
{
public:
    static bool isDrawable(double y, bool logY);

    // summary, when given, must summarise the raw values y (before the factor).
    static void decimate(const sampleSeries<double>& x, const sampleSeries<double>& y, double factor,
                         int from, int to,
                         const QwtScaleMap& xMap, const QwtScaleMap& yMap, bool logY,
                         const ValueSummary* summary, QVector<QPolygonF>& out,
                         bool roundPoints = false);

    // The lines of [from, to] into cache. A cache from the same maps and range start, whose
    // series has only grown since, is brought up to date by walking its last pixel column
    // again; the result is the one a fresh walk gives. Returns whether the lines changed.
    static bool update(const sampleSeries<double>& x, const sampleSeries<double>& y, double factor,
                       int from, int to, const QwtScaleMap& xMap, const QwtScaleMap& yMap, bool logY,
                       const ValueSummary* summary, DecimatedLines& cache, bool roundPoints);

    // Runs of drawable points inside [from, to] as index pairs (for step and other styles).
    static QVector<QPair<int, int>> drawableRuns(const sampleSeries<double>& y, int from, int to, bool logY);

    // Runs of consecutive indices in [from, to] for which drawable(i) holds.
    template <typename Drawable>
    static QVector<QPair<int, int>> runsWhere(int from, int to, Drawable drawable)
    {
        QVector<QPair<int, int>> runs;
        int runStart = -1;
        for (int i = from; i <= to; ++i) {
            if (drawable(i)) {
                if (runStart < 0)
                    runStart = i;
            } else if (runStart >= 0) {
                runs.append({runStart, i - 1});
                runStart = -1;
            }
        }
        if (runStart >= 0)
            runs.append({runStart, to});
        return runs;
    }
};
