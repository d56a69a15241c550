#pragma once

#include <memory>

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QPen>
#include <functional>
#include <limits>
#include <qwt_plot.h>

#include "logaxisrange.h"
#include "plotmarker.h"
#include "plotviewstate.h"

class PlotSettings;
class QwtPlotGrid;
class PlotLegendItem;
class PlotMagnifier;
class PlotPanner;
class PlotZoomer;
class CurveTracker;
class PlotTitlePicker;
class PlotFooterPicker;
class PlotAxisPicker;
class CurvePicker;
class CurveMover;
class LeakageRatePicker;
class PlotMarker;
class settingsManager;
class PlotCurve;

// Base of every measurement graph: pressure on yLeft (display unit), time on xBottom
// (seconds after startTime). Holds axis modes, look, tools and the scaling rules.
class Plot : public QwtPlot
{
    Q_OBJECT
public:
    explicit Plot(QWidget* parent = nullptr);
    ~Plot() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    // The time axis does not set the least width: Qwt asks room for every label side by side,
    // and the long labels of a long measurement would push the window wider than the screen.
    QSize minimumSizeHint() const override;
    static constexpr int minimumTimeAxisLength = 200;

    // Look
    void setPlotTitle(bool enabled, const QColor& color, const QFont& font, const QString& text);
    bool isTitleEnabled() const;
    void setPlotFooter(bool enabled, const QColor& color, const QFont& font, const QString& text);
    bool isFooterEnabled() const;
    void setLegendVisible(bool on);
    bool isLegendVisible() const;
    void setLegendAlignment(int alignment);
    int getLegendAlignment() const;
    void setLegendColumns(int columns);
    int getLegendColumns() const;
    void setLegendFont(QFont font);
    QFont getLegendFont() const;
    void setLegendTextColor(QColor color);
    QColor getLegendTextColor() const;
    void setLegendBorderColor(QColor color);
    QColor getLegendBorderColor() const;
    void setLegendBackgroundColor(QColor color);
    QColor getLegendBackgroundColor() const;
    void setGridXEnabled(bool major, bool minor);
    bool isGridXMajorEnabled() const;
    bool isGridXMinorEnabled() const;
    void setGridXPen(QPen major, QPen minor);
    QPen getGridXMajorPen() const;
    QPen getGridXMinorPen() const;
    void setGridYEnabled(bool major, bool minor);
    bool isGridYMajorEnabled() const;
    bool isGridYMinorEnabled() const;
    void setGridYPen(QPen major, QPen minor);
    QPen getGridYMajorPen() const;
    QPen getGridYMinorPen() const;
    void setPlotSettings(PlotSettings s);
    PlotSettings getPlotSettings() const;
    PlotLegendItem* getLegendItem() const { return legenditem; }

    void doReplot();
    // The view update of a live plot: replots only when the canvas would show something
    // else than it shows (new samples that move a line, a grown axis, another look).
    void updateView();

    // Axis modes
    void setLogarithmicAxisY(bool on);
    bool isLogarithmicAxisY() const;
    void setRelativeTimeAxisX(bool on);
    bool isRelativeTimeAxisX() const;
    void setStartTime(const qint64& msecsSinceEpoch);
    qint64 getStartTime() const;
    void setRelativePressureMode(bool on);
    bool isRelativePressureMode() const;
    void setStoredData(bool on);
    bool isStoredData() const;

    QList<lmwMarker> getMarkerData() const;
    void setMarkerData(QList<lmwMarker> markers);
    void clearMarkers();

    // Scaling
    void autoScaleAllAxis();
    void expandAxisYMin(double newMin);
    void expandAxisYMax(double newMax);
    // The pressure axis range as it stands now, read from the library's own axis state
    // (also a range set through a QwtPlot pointer since the last replot).
    double getAxisYMin() const;
    double getAxisYMax() const;
    QPair<double, double> axisYRange() const;
    bool isDecadeAutoscaleEnabled() const { return decadeAutoscale; }

    // What a curve's samples span after an update (pressures in the display unit).
    struct CurveRange
    {
        int count = 0;
        double low = 0.0;
        double high = 0.0;
        double timeSpan = 0.0;  // last sample's time minus the first's
    };
    // What this plot has fitted its axes to for one curve's series; the curve keeps it and
    // starts it afresh with its series.
    struct CurveFit
    {
        bool timeAutoscaled = false;
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        // The pressure axis that held that range.
        double axisLow = std::numeric_limits<double>::quiet_NaN();
        double axisHigh = std::numeric_limits<double>::quiet_NaN();
    };
    // A curve's series grew: the plot decides on pressure mode and scaling.
    void curveRangeGrew(CurveFit& fit, const CurveRange& range);

    // Measurement curves on this plot (marker curves excluded).
    QList<PlotCurve*> curves() const;
    // What the curves with data hold, shown or hidden (display unit).
    logaxis::Readings curveReadings() const;

    // Tool switches
    void setMagnifierEnabled(bool on);
    void setPannerEnabled(bool on);
    void setZoomerEnabled(bool on);
    void setTrackerEnabled(bool on);
    void setCursorEnabled(bool on);
    void setCurvePickerEnabled(bool on);
    void setCurveMoverEnabled(bool on);
    void setLeakageRatePickerEnabled(bool on);
    void setPlotMarkerEnabled(bool on);
    void resetZoomBase();
    bool isZoomerEnabled() const;
    bool isTrackerEnabled() const;
    bool showAxisDialog();

    CurveTracker* getTracker() const { return tracker; }
    PlotZoomer* getZoomer() const { return zoomer; }
    PlotMagnifier* getMagnifier() const { return magnifier; }
    CurveMover* getCurveMover() const { return curvemover; }
    CurvePicker* getCurvePicker() const { return curvepicker; }
    LeakageRatePicker* getLeakageRatePicker() const { return leakageratepicker; }
    PlotMarker* getPlotMarker() const { return plotmarker; }
    PlotAxisPicker* getAxisPicker() const { return axisPicker; }

    // The settings, looked up through the program's services (lmServices()).
    static settingsManager* settings_manager();
    // Default pressure ranges in mbar: logarithmic, linear, linear relative.
    static QPair<double, double> defaultLogRange();
    static QPair<double, double> defaultLinRange();
    static QPair<double, double> defaultLinRelativeRange();

Q_SIGNALS:
    void plotReploted();
    void showCurveChanged(bool);
    // What a measurement file keeps changed: a marker, a leakage-rate marking, the title or footer.
    void dataChanged();
    void firstScrolling(double);
    void numOfActiveRelPressureSensorsChanged(int num);

public Q_SLOTS:
    void enableDecadeAutoscale(bool on);
    void doScaleAllAxis();
    void doScaleYAxis();
    void doubleClickedAxis();
    void showTitleEditor();
    void showFooterEditor();

protected:
    // Fits the legend to the window's canvas and notes what was drawn, for updateView.
    void drawCanvas(QPainter* painter) override;

private:
    // Brings the kept lines of the visible curves up to date for the canvas maps, the
    // curves side by side on the thread pool: after a rescale every long curve is
    // walked again, and a window may show sixteen of them.
    void prepareCurves();
    void createTools();
    void resetMagnifierScrolling();

    std::unique_ptr<PlotSettings> settings;
    QwtPlotGrid* gridX = nullptr;
    QwtPlotGrid* gridY = nullptr;
    PlotLegendItem* legenditem = nullptr;
    PlotMagnifier* magnifier = nullptr;
    PlotMagnifier* magnifierX = nullptr;
    PlotMagnifier* magnifierY = nullptr;
    PlotPanner* panner = nullptr;
    PlotZoomer* zoomer = nullptr;
    CurveTracker* tracker = nullptr;
    PlotTitlePicker* titlePicker = nullptr;
    PlotFooterPicker* footerPicker = nullptr;
    PlotAxisPicker* axisPicker = nullptr;
    CurvePicker* curvepicker = nullptr;
    CurveMover* curvemover = nullptr;
    LeakageRatePicker* leakageratepicker = nullptr;
    PlotMarker* plotmarker = nullptr;
    bool relativeTimeAxisX = false;
    bool logarithmicAxisY = false;
    bool relativePressureMode = false;
    qint64 startTime = 0;
    bool storedData = false;
    bool decadeAutoscale = true;
    // What the canvas showed at its last drawing.
    PlotViewState shownView;
};
