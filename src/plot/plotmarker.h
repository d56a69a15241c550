#pragma once
// User markers: a left click places a vertical line with the tracker's value table as its label,
// a right click on a label removes that marker. The markers are saved with the plot.

#include "curvetracker.h"
#include "lmwmarker.h"

#include <qwt_plot_marker.h>

#include <QList>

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
// lie under the legend goes to the line's other side, else above the legend, else below it,
// where the canvas has room.
QRectF markerLabelBox(const QRectF& canvasRect, const QPointF& pos, const QSizeF& natural,
                      const std::function<QSizeF(qreal)>& narrowed, bool left,
                      const QRectF& legend = QRectF());

class Marker : public QwtPlotMarker
{
public:
    Marker();

    // Where the label of a marker at pos (pixels) is drawn in that font; empty when it is not.
    QRectF labelBox(const QRectF& canvasRect, const QPointF& pos, const QFont& font) const;

protected:
    void drawLabel(QPainter* painter, const QRectF& canvasRect, const QPointF& pos) const override;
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
