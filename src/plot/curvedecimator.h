#pragma once

#include <QPolygonF>
#include <QVector>

class QwtScaleMap;

// Per block of values: where its smallest and largest value sit and whether all of
// them are drawable. Kept up to date as a series grows, so a redraw can skip whole
// blocks inside one pixel column.
class ValueSummary
{
public:
    static constexpr int BlockShift = 6;
    static constexpr int BlockSize = 1 << BlockShift;

    void clear();
    // Summarises values [covered(), n) of y; earlier blocks are kept.
    void extend(const double* y, int n);
    int covered() const { return m_covered; }

    int blockCount() const { return m_minIdx.size(); }
    int minIndex(int block) const { return m_minIdx[block]; }
    int maxIndex(int block) const { return m_maxIdx[block]; }
    bool allFinite(int block) const { return m_flags[block] & 1; }
    bool allPositive(int block) const { return m_flags[block] & 2; }

private:
    QVector<int> m_minIdx;
    QVector<int> m_maxIdx;
    QVector<quint8> m_flags;
    int m_covered = 0;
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

    static void decimate(const double* x, const double* y, double factor, int from, int to,
                         const QwtScaleMap& xMap, const QwtScaleMap& yMap, bool logY,
                         const ValueSummary* summary, QVector<QPolygonF>& out,
                         bool roundPoints = false);

    // Runs of drawable points inside [from, to] as index pairs (for step and other styles).
    static QVector<QPair<int, int>> drawableRuns(const double* y, int from, int to, bool logY);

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
