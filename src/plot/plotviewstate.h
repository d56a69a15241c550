#pragma once

#include <QVector>

class QwtPlot;

// What a plot's canvas shows, as a list of numbers: the canvas size, the axes, and per
// item its look and data. For measurement curves it holds the kept lines' revision, so
// samples that land on pixels already drawn leave it unchanged. Taking it brings the
// curves' kept lines up to date for the current maps.
class PlotViewState
{
public:
    static PlotViewState of(QwtPlot* plot);

    bool isNull() const { return m_values.isEmpty(); }
    bool operator==(const PlotViewState& o) const { return m_values == o.m_values; }
    bool operator!=(const PlotViewState& o) const { return !(*this == o); }

private:
    QVector<quint64> m_values;
};
