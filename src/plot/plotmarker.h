#pragma once
// User markers: a left click places a vertical line with the tracker's value table as its label,
// a right click on a label removes that marker. The markers are saved with the plot.

#include "curvetracker.h"
#include "lmwmarker.h"

#include <qwt_plot_marker.h>

#include <QFont>
#include <QList>
#include <QPointer>
#include <QVector>

#include <functional>

// Where a marker's label of that size stands for the marker's point pos: 5 pixels beside the
// line (left of it when left is set) and 5 above the point, kept inside the canvas. A label that
// would leave the canvas on its side of the line goes to the other side; one that would leave it
// at the top or bottom moves down or up; one wider than the canvas starts at its left edge.
QRectF markerLabelRect(const QRectF& canvasRect, const QPointF& pos, const QSizeF& size, bool left);

// The box a marker's label is drawn in, whole inside the canvas or not at all. natural: the
// label's size unbroken; narrowed(width): its size broken into lines at most that wide (wider
// when it cannot break that narrow). A label wider than the canvas is broken to the canvas's
// width; one that still does not fit gives an empty box and is left out. A label that would
// lie under the legend goes to the line's other side, else up or down beside its line as little
// as it takes, where the canvas has room.
QRectF markerLabelBox(const QRectF& canvasRect, const QPointF& pos, const QSizeF& natural,
                      const std::function<QSizeF(qreal)>& narrowed, bool left,
                      const QRectF& legend = QRectF());

// One marker's label as markerLabelBox takes it.
struct MarkerLabelSpec
{
    QPointF pos;
    QSizeF natural;
    std::function<QSizeF(qreal)> narrowed;
    bool left = false;
};

// The boxes of several markers' labels, placed in this order: each as markerLabelBox places it,
// and where that covers a label placed before it, on the line's other side or up or down beside
// its line as little as it takes. A label that cannot clear the earlier ones gets an empty box
// and is left out: no label ever covers another. The legend is kept clear where it can be.
QVector<QRectF> markerLabelBoxes(const QRectF& canvasRect, const QVector<MarkerLabelSpec>& labels,
                                 const QRectF& legend = QRectF());

class PlotMarker;

class Marker : public QwtPlotMarker
{
public:
    Marker();

    // Where this marker's label is drawn with those maps, canvas and font, clear of the labels
    // of the markers placed before it; empty when it is not drawn.
    QRectF labelBox(const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
                    const QFont& font) const;

    // The label's place for markerLabelBoxes; false when it has none (hidden, no text, or
    // turned upright, which is drawn on its own).
    bool labelSpec(const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
                   const QFont& font, MarkerLabelSpec* spec) const;

    void draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
              const QRectF& canvasRect) const override;

protected:
    void drawLabel(QPainter* painter, const QRectF& canvasRect, const QPointF& pos) const override;

private:
    friend class PlotMarker;
    QPointer<PlotMarker> tool;  // places this label among the others
    // The unbroken label size for the last text and font it was measured in.
    mutable QString measuredText;
    mutable QFont measuredFont;
    mutable QSizeF measuredSize;
};

struct MarkerEntry
{
    Marker* marker = nullptr;  // owned by the plot once attached
    lmwMarker record;
    bool emptyHidden = false;  // hidden because no curve has a value at its time
};

class PlotMarker : public CurveTracker
{
    Q_OBJECT
public:
    explicit PlotMarker(QWidget* canvas);
    ~PlotMarker() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void placeMarker(int pixelX, int pixelY, QPointF position, bool restoring);
    int labelIndexAt(QPoint pixel) const;
    QList<lmwMarker> getMarkerData() const;
    void setMarkerData(const QList<lmwMarker>& data);
    void clearMarkers();

    int markerCount() const { return markers.size(); }
    Marker* markerAt(int index) const;
    bool areLabelsShown() const { return labelsShown; }

    static bool isEmptyLabel(const QwtText& label);

    // Where the markers' labels are drawn, in list order, up to the marker at index last (all
    // when -1): each clear of those before it; empty for a marker whose label is not drawn.
    QVector<QRectF> labelBoxes(const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                               const QRectF& canvasRect, const QFont& font, int last = -1) const;
    int indexOf(const Marker* marker) const;

public Q_SLOTS:
    void updateMarkerLabels();
    void showMarkerLabels(bool show);

Q_SIGNALS:
    void markerDataChanged();

private:
    QwtText markerLabel(const QPointF& position) const;
    QPoint markerPixel(const MarkerEntry& entry) const;
    void measureLabel(const QwtText& label);

    bool savedAutoReplot = false;
    bool savedXAutoScale = false;
    bool savedYAutoScale = false;
    bool pressSaved = false;  // the saved flags belong to a press this tool saw
    QList<MarkerEntry*> markers;
    int labelWidth = 0;
    int labelHeight = 0;
    bool labelsShown = true;
};
