#pragma once

#include <memory>

#include "curvedecimator.h"
#include "curvelinecache.h"
#include "curvepainters.h"
#include "statusrunindex.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVector>
#include <qwt_interval.h>
#include <qwt_plot_curve.h>

class measureData;
class MarkerCurve;
struct SeriesScan;
class LeakageRatePicker;
class QwtPlotShapeItem;
class SeriesData;
class Plot;

// Curve of one measured data source: the line (broken at error-1 gaps), the status
// history (underrange, overrange, sensor disabled, error 1) with its marker curves,
// symbol spacing, data reduction and the leakage-rate marking made on it.
class PlotCurve : public QObject, public QwtPlotCurve
{
    Q_OBJECT
public:
    struct VisibleExtremes
    {
        int pointCount = 0;
        int lowIndex = 0;
        int highIndex = 0;
    };

    explicit PlotCurve(const QString& title);
    ~PlotCurve() override;

    void setDataPointer(measureData* data);
    // The scan of the series this curve is about to draw, made before it came here (a loaded
    // file's, in the load task). The next update takes it instead of scanning the series, when the
    // curve has scanned nothing yet and the series still has the lengths scanned; it is used once.
    void setPreparedScan(std::shared_ptr<const SeriesScan> scan);
    measureData* getDataPointer() const;
    bool isPointerValid();
    bool hasData();
    QPointF getValueRange();
    // The lowest reading above 0 the curve draws, in the display unit; infinite without one.
    double lowestPositive() const;
    double getUnitFactor() const;
    void updateUnitFactor();

    bool hasUnderrange() const;
    bool hasOverrange() const;
    bool hasSEDIS() const;
    bool hasError1() const;
    bool isUnderrangeAt(double t) const;
    bool isOverrangeAt(double t) const;
    bool isSEDISAt(double t) const;
    bool isError1At(double t) const;

    void attachToPlot(QwtPlot* plot);
    void detachFromPlot();
    void setColor(const QColor& color);
    void setCurveVisible(bool on);
    void setMarkerCurvesVisible(bool on);
    void updatePlot();
    void setSymbolInterval(int n);
    int getSymbolInterval() const;
    int getCurrentSymbolInterval() const;
    void setSymbolIntervalAutomatic(bool on);
    bool isSymbolIntervalAutomatic() const;
    void updateSymbolInterval();
    void calcAutomaticSymbolInterval();
    void setDataReductionEnabled(bool on);
    bool isDataReductionEnabled() const;
    void setDataReductionFactor(int factor);
    int getDataReductionFactor() const;
    // Moves the curve, its status markers and its leakage-rate marking along the time axis
    // by dx (the series' own times are shifted by whoever moves it).
    void setTimeOffset(double dx);
    double getTimeOffset() const;
    // Shows the curve shifted by dx while it is being dragged, without touching its store.
    void setDragOffset(double dx);
    double getDragOffset() const;
    // True while the curve draws from its own store (a view of the series or its reduced copy).
    bool drawsFromOwnStore() const;

    void setLeakageRate(const QRectF& rect, double volume);
    bool hasLeakageRate() const;
    QwtPlotShapeItem* getLeackageRateShapeItemPointer() const;
    void setLeackageRateShapeItemPointer(QwtPlotShapeItem* item);
    QRectF getLeakageRateRect() const;
    void setLeakageRateRect(const QRectF& rect);
    double getRecipientVolume() const;
    void setRecipientVolume(double volume);
    void setLeakageRateShapeItemColor(QColor color);
    void shapeItemUnitChanged();
    LeakageRatePicker* getLeakageRatePicker() const;
    void setLeakageRatePicker(LeakageRatePicker* picker);
    static VisibleExtremes getVisibleExtremes(const PlotCurve* curve);

    // Brings the kept line up to date for a drawing on these maps and returns a number that
    // changes whenever that drawing may differ from the last one (new samples that move the
    // line, other maps, a rewritten series). Touches only this curve: the plot runs it for
    // several curves at once while the GUI thread, the only one writing series, waits.
    quint64 prepareDrawing(const QwtScaleMap& xMap, const QwtScaleMap& yMap);

    QwtGraphic legendIcon(int index, const QSizeF& size) const override;
    // On a logarithmic pressure axis only readings above 0 count for autoscaling.
    QRectF boundingRect() const override;
    // The title is the user's or a file's text: the legend shows it as plain text.
    QList<QwtLegendData> legendData() const override;
    // A new title (a rename) also renames the leakage-rate marking, whose entry starts with it.
    void legendChanged() override;

    // Inspection of the scan state (segments, gaps, marker curves).
    QList<int> segmentStarts() const;
    QList<int> segmentStops() const;
    QList<int> error1Starts() const;
    QList<int> error1Stops() const;
    QList<int> reducedSegmentStarts() const;
    QList<int> reducedSegmentStops() const;
    MarkerCurve* markerCurve(int type) const;
    const ValueSummary& summary() const { return valueSummary; }

Q_SIGNALS:
    void penChanged(QPen pen);
    void curveDataChanged();

public Q_SLOTS:
    void clearPrivateData();
    void newCurveData();

protected:
    void drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                    const QRectF& canvasRect, int from, int to) const override;
    void drawCurve(QPainter* painter, int style, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                   const QRectF& canvasRect, int from, int to) const override;
    void drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap,
                     const QwtScaleMap& yMap, const QRectF& canvasRect, int from,
                     int to) const override;

private:
    class PrivateData;

    void scanNewSamples();
    // Takes the prepared scan when it fits a curve that has scanned nothing yet.
    void adoptPreparedScan(int n);
    // Puts the marked samples on the marker curves of their kinds.
    void markSamples(const QVector<statusRunIndex::mark>& marks);
    // The store's points as arrays; a store set from outside is copied into x and y.
    CurvePoints pointsForDrawing(sampleSeries<double>& x, sampleSeries<double>& y) const;
    // The index ranges [from, to] is drawn in: the line is broken at the error-1 gaps.
    QVector<QPair<int, int>> linePieces(int from, int to) const;
    bool keepsLines(int style) const;
    QString leakageRateTitle(const QRectF& rect, double volume) const;
    void updateLeakageRateTitle();
    Plot* ownPlot() const;

    std::unique_ptr<PrivateData> d_data;
    int symbolInterval = 1;
    int currentSymbolInterval = 1;
    bool symbolIntervalAutomatic = false;
    // Each marker curve keeps the points of its status in its own store.
    std::unique_ptr<MarkerCurve> markerUnderrange;
    std::unique_ptr<MarkerCurve> markerOverrange;
    std::unique_ptr<MarkerCurve> markerError1;
    std::unique_ptr<MarkerCurve> markerSEDIS;
    // The store this curve set (owned by the library's curve); compared, never cast.
    const SeriesData* ownStore = nullptr;
    double dragOffset = 0.0;
    QPointer<LeakageRatePicker> leakageRatePicker;
    // Block summary of the series' values for fast redraws of long series.
    ValueSummary valueSummary;
    std::shared_ptr<const SeriesScan> preparedScan;
    // Decimated lines of the own store, kept between redraws.
    mutable CurveLineCache lineCache;
    // Counts updates of the series, for drawings that keep no lines.
    quint64 dataRevision = 0;
};
