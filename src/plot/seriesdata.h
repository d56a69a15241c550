#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QVector>
#include <qwt_series_data.h>

#include "sampleseries.h"

// Point store of a curve: times and values in two block-stored series, values scaled to the
// display unit when read. Either owns its points (setSamples, optionally reduced)
// or is a view of a growing series held elsewhere (setSeriesView), which avoids
// copying a long series on every new sample.
class SeriesData : public QwtSeriesData<QPointF>
{
public:
    SeriesData();
    ~SeriesData() override;

    size_t size() const override;
    QPointF sample(size_t i) const override;
    QRectF boundingRect() const override;

    void setFactor(const double& factor);
    double getFactor() const { return factor; }
    void setMaxValue(const double& value);
    void setMinValue(const double& value);
    double getMaxValue() const { return maxValue; }
    double getMinValue() const { return minValue; }
    void setDataReduction(bool on);
    void setDataReductionFactor(int factor);
    void setError1StartIndices(const QList<int>& indices);
    void setError1StopIndices(const QList<int>& indices);

    void setSamples(const sampleSeries<double>& x, const sampleSeries<double>& y);

    // View of the first count points of x and y; owner guards their lifetime.
    // Bounding rectangle: x from the first and last time, y from min/max values.
    void setSeriesView(const QObject* owner, const sampleSeries<double>* x, const sampleSeries<double>* y,
                       int count);
    bool isView() const { return viewX != nullptr; }

    QList<int> getSegmentStartIndices() const;
    QList<int> getSegmentStopIndices() const;

    // True when setSamples with these settings would thin the series out.
    static bool reductionApplies(bool on, int reductionFactor, int n);

    // Access for drawing, nullptr when a viewed series is gone; valid until the series changes.
    const sampleSeries<double>* xValues() const;
    const sampleSeries<double>* yValues() const;

private:
    bool viewAlive() const;
    void reduce(const sampleSeries<double>& x, const sampleSeries<double>& y, int n);
    void fillUnreducedSegments(int n);

    QRectF boundingRectangle;
    sampleSeries<double> xData;
    sampleSeries<double> yData;
    double factor = 1.0;
    double maxValue = 0.0;
    double minValue = 0.0;
    bool dataReduction = false;
    int dataReductionFactor = 1;
    bool hasError1Runs = false;
    QList<int> error1StartIndices;
    QList<int> error1StopIndices;
    QList<int> segmentStartIndices;
    QList<int> segmentStopIndices;

    QPointer<const QObject> viewOwner;
    const sampleSeries<double>* viewX = nullptr;
    const sampleSeries<double>* viewY = nullptr;
    int viewCount = 0;
};
