/*
 * A QwtPlot widget for measurement curves. It builds a framed canvas, one grid for vertical lines
 * and one for horizontal lines, an in-canvas legend, canvas tools that start switched off, and
 * pickers for the title, the footer and the pressure axis. Look settings are read and written as a
 * PlotSettings. The pressure axis switches between linear and logarithmic engines, and the time
 * axis between absolute and relative time. Scaling goes through doScaleYAxis, library autoscale,
 * or decade autoscale, where curveRangeGrew widens the axis one decade per update while
 * decadeAutoscale is on. drawCanvas prepares the visible curves in parallel and records the view
 * it drew, so updateView can skip a replot that would change nothing.
 */
#include "plot.h"

#include "curvetracker.h"
#include "plotcanvas.h"
#include "plotcurve.h"
#include "plotlegenditem.h"
#include "scaleengines.h"

#include "lmconf.h"
#include "plotsettings.h"
#include "plotunits.h"
#include "services.h"
#include "settingsmanager.h"

#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QtConcurrent>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_shapeitem.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>
#include <qwt_text_label.h>

#include <cmath>
#include <functional>
#include <optional>

#include "plotmagnifier.h"
#include "plotpanner.h"
#include "plotzoomer.h"
#include "curvepicker.h"
#include "curvemover.h"
#include "leakageratepicker.h"
#include "plottitlepicker.h"
#include "texteditor.h"

// ---------------------------------------------------------------- units and defaults

settingsManager* Plot::settings_manager()
{
    return lmServices().settingsStore();
}

QPair<double, double> Plot::defaultLogRange()
{
    const lmConf* conf = lmServices().configuration();
    // The configured range is used only when max > min > 0, since a log axis cannot start at 0.
    // The values are in the base unit; callers multiply them by the pressure factor.
    if (conf && conf->logRangeMax > conf->logRangeMin && conf->logRangeMin > 0)
        return {conf->logRangeMin, conf->logRangeMax};
    return {1.0e-10, 2000.0};
}

QPair<double, double> Plot::defaultLinRange()
{
    const lmConf* conf = lmServices().configuration();
    // Only max > min is needed here; the linear range may start at 0 or below.
    if (conf && conf->linRangeMax > conf->linRangeMin)
        return {conf->linRangeMin, conf->linRangeMax};
    return {0.0, 2000.0};
}

QPair<double, double> Plot::defaultLinRelativeRange()
{
    const lmConf* conf = lmServices().configuration();
    if (conf && conf->linRelativeRangeMax > conf->linRelativeRangeMin)
        return {conf->linRelativeRangeMin, conf->linRelativeRangeMax};
    return {-2000.0, 2000.0};
}

namespace
{
// The library's layout that also fits the in-canvas legend to the canvas it lays out: the
// renderers of pictures and pages lay the plot out for their device before they draw it.
class LegendFittingLayout : public QwtPlotLayout
{
public:
    explicit LegendFittingLayout(std::function<void(const QRectF&)> fit) : fit(std::move(fit)) {}

    void activate(const QwtPlot* plot, const QRectF& plotRect, Options options) override
    {
        // The base layout runs first, so canvasRect() belongs to this activation and this device.
        QwtPlotLayout::activate(plot, plotRect, options);
        // The items are drawn inside the canvas's frame unless the frame is left out.
        QRectF inside = canvasRect();
        if (!(options & IgnoreFrames) && plot && plot->canvas()) {
            // The plot's canvas gets lineWidth 1 with a plain box, so the legend area shrinks by
            // one pixel on each side.
            const int frame = plot->canvas()->property("frameWidth").toInt();
            inside.adjust(frame, frame, -frame, -frame);
        }
        fit(inside);
    }

private:
    std::function<void(const QRectF&)> fit;
};
}  // namespace

// ---------------------------------------------------------------- construction

Plot::Plot(QWidget* parent) : QwtPlot(parent)
{
    // Reference point of the absolute time engine and scale draw set in setRelativeTimeAxisX.
    startTime = lmServices().now().toMSecsSinceEpoch();

    auto* canvas = new PlotCanvas(this);
    canvas->setLineWidth(1);
    canvas->setFrameStyle(QFrame::Box | QFrame::Plain);
    setCanvas(canvas);
    // eventFilter rescales on a right click and stops decade autoscale when the wheel zooms.
    canvas->installEventFilter(this);
    setCanvasBackground(QBrush(Qt::white, Qt::SolidPattern));
    setContentsMargins(0, 0, 0, 0);

    settingsManager* m = settings_manager();
    // Settings come from the store when there is one and from the defaults otherwise; they are
    // applied only at the end of the constructor.
    settings = std::make_unique<PlotSettings>(m ? PlotSettings::load(*m) : PlotSettings());

    const PlotSettings::Grid& grid = settings->grid;
    // gridX draws only vertical lines and gridY only horizontal ones, so the two directions can be
    // switched and styled on their own.
    gridX = new QwtPlotGrid;
    setGridXEnabled(grid.xMajor.enabled, grid.xMinor.enabled);
    gridX->enableY(false);
    gridX->enableYMin(false);
    setGridXPen(grid.xMajor.pen, grid.xMinor.pen);
    gridX->attach(this);

    gridY = new QwtPlotGrid;
    gridY->enableX(false);
    gridY->enableXMin(false);
    setGridYEnabled(grid.yMajor.enabled, grid.yMinor.enabled);
    setGridYPen(grid.yMajor.pen, grid.yMinor.pen);
    gridY->attach(this);

    createTools();

    const PlotSettings::Legend& legend = settings->legend;
    legenditem = new PlotLegendItem;
    setLegendAlignment(legend.alignment);
    legenditem->setFont(legend.font);
    legenditem->setMaxColumns(uint(qMax(0, legend.columns)));
    legenditem->setBorderPen(QPen(QBrush(legend.borderColor, Qt::SolidPattern), 2.0,
                                  Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    legenditem->setBackgroundBrush(QBrush(legend.backgroundColor, Qt::SolidPattern));
    legenditem->attach(this);
    // The lambda checks legenditem because the layout can be activated while the legend does not
    // exist.
    setPlotLayout(new LegendFittingLayout([this](const QRectF& canvasRect) {
        if (legenditem)
            legenditem->fitTo(canvasRect);
    }));

    titlePicker = new PlotTitlePicker(this);
    footerPicker = new PlotFooterPicker(this);
    connect(titlePicker, &PlotTitlePicker::doubleClickedLeft, this, &Plot::showTitleEditor);
    connect(footerPicker, &PlotFooterPicker::doubleClickedLeft, this, &Plot::showFooterEditor);
    // Only the pressure axis answers a double click, which opens the axis range dialog.
    axisPicker = new PlotAxisPicker(QwtPlot::yLeft, this);
    connect(axisPicker, &PlotAxisPicker::doubleClickedLeft, this, &Plot::doubleClickedAxis);

    // Runs last: the legend and grid setters need their items to exist, and would otherwise only
    // log and return.
    setPlotSettings(*settings);
}

// Tools of the canvas: all of them start switched off.
void Plot::createTools()
{
    QWidget* c = canvas();
    zoomer = new PlotZoomer(c);
    setZoomerEnabled(false);
    struct MagnifierSetup {
        PlotMagnifier** field;
        bool xBottom, yLeft;
        Qt::KeyboardModifiers modifiers;
    };
    // The wheel alone zooms both axes, with Ctrl only the time axis, and with Shift only the
    // pressure axis.
    const MagnifierSetup setups[] = {{&magnifier, true, true, Qt::NoModifier},
                                     {&magnifierX, true, false, Qt::ControlModifier},
                                     {&magnifierY, false, true, Qt::ShiftModifier}};
    for (const MagnifierSetup& s : setups) {
        auto* mag = new PlotMagnifier(c);
        mag->setAxisEnabled(QwtPlot::xBottom, s.xBottom);
        mag->setAxisEnabled(QwtPlot::xTop, false);
        mag->setAxisEnabled(QwtPlot::yLeft, s.yLeft);
        mag->setAxisEnabled(QwtPlot::yRight, false);
        connect(mag, &PlotMagnifier::firstScrolling, this, &Plot::firstScrolling);
        // The signal of any one magnifier comes back through the plot to all three, so they share
        // one first-scrolling state.
        connect(this, &Plot::firstScrolling, mag, &PlotMagnifier::setFirstScrolling);
        connect(this, &Plot::numOfActiveRelPressureSensorsChanged, mag,
                &PlotMagnifier::setIsRelativeMeasurement);
        // Each magnifier saves its scroll state before the zoomer changes the axes.
        connect(zoomer, &PlotZoomer::beforeZooming, mag, &PlotMagnifier::saveOriginalScrollState);
        mag->setWheelModifiers(s.modifiers);
        *s.field = mag;
    }
    setMagnifierEnabled(false);
    panner = new PlotPanner(c);
    setPannerEnabled(false);
    tracker = new CurveTracker(c);
    setTrackerEnabled(false);
    curvepicker = new CurvePicker(c);
    setCurvePickerEnabled(false);
    curvemover = new CurveMover(c);
    setCurveMoverEnabled(false);
    leakageratepicker = new LeakageRatePicker(c);
    setLeakageRatePickerEnabled(false);
    connect(leakageratepicker, &LeakageRatePicker::lrDataChanged, this, &Plot::dataChanged);
    plotmarker = new PlotMarker(c);
    setPlotMarkerEnabled(false);
    connect(this, &Plot::plotReploted, plotmarker, &PlotMarker::updateMarkerLabels);
    // Labels list the curves by title: a rename (or a new colour) shows without a replot.
    connect(this, &QwtPlot::legendDataChanged, plotmarker, &PlotMarker::updateMarkerLabels);
    connect(this, &Plot::showCurveChanged, plotmarker, &PlotMarker::showMarkerLabels);
    connect(curvemover, &CurveMover::curveMoved, plotmarker, &PlotMarker::updateMarkerLabels);
    connect(magnifier, &PlotMagnifier::replot, plotmarker, &PlotMarker::updateMarkerLabels);
    connect(plotmarker, &PlotMarker::markerDataChanged, this, &Plot::dataChanged);
}

Plot::~Plot()
{
    // A dialog open on the plot (the axis range dialog, when the window closes under it) goes
    // first, while the plot is whole: it may still redraw the plot as it goes.
    qDeleteAll(findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly));
    // Measurement curves belong to their device rows, and each owns its marker curves:
    // the item cleanup of the base class would delete a curve, which deletes its marker
    // curves while that cleanup still walks them. Take the curves off the plot first; a
    // leakage-rate marking on the plot goes with the plot, so the curve forgets it.
    for (PlotCurve* curve : curves()) {
        QwtPlotShapeItem* shape = curve->getLeackageRateShapeItemPointer();
        if (shape && shape->plot() == this)
            curve->setLeackageRateShapeItemPointer(nullptr);
        curve->detachFromPlot();
    }
}

QSize Plot::sizeHint() const
{
    // The preferred size is the minimum one, so a layout can shrink the plot down to it.
    return minimumSizeHint();
}

QSize Plot::minimumSizeHint() const
{
    QSize hint = QwtPlot::minimumSizeHint();
    if (axisEnabled(QwtPlot::xBottom)) {
        const int axisLength = axisWidget(QwtPlot::xBottom)->minimumSizeHint().width();
        // If the time axis asks for 900 pixels and the limit were 400, the hint narrows by 500, so
        // long time labels do not widen the window.
        if (axisLength > minimumTimeAxisLength)
            hint.rwidth() -= axisLength - minimumTimeAxisLength;
    }
    return hint;
}

// ---------------------------------------------------------------- look

void Plot::setPlotTitle(bool enabled, const QColor& color, const QFont& font, const QString& text)
{
    // A disabled title is stored as empty text, so its text is dropped, and isTitleEnabled reads
    // an enabled empty title as disabled.
    QwtText t(enabled ? text : QString(), QwtText::AutoText);
    t.setColor(color);
    t.setFont(font);
    setTitle(t);
}

bool Plot::isTitleEnabled() const
{
    return !title().text().isEmpty();
}

void Plot::setPlotFooter(bool enabled, const QColor& color, const QFont& font, const QString& text)
{
    QwtText t(enabled ? text : QString(), QwtText::AutoText);
    t.setColor(color);
    t.setFont(font);
    setFooter(t);
}

bool Plot::isFooterEnabled() const
{
    return !footer().text().isEmpty();
}

// Logs and returns `ret` when the legend item is missing; the void setters pass an empty `ret`.
#define LEGEND_GUARD(sig, ret)                                   \
    if (!legenditem) {                                           \
        qDebug() << sig << "*legenditem==nullptr";               \
        return ret;                                              \
    }
#define GRID_GUARD(grid, sig, ret)                               \
    if (!grid) {                                                 \
        qDebug() << sig << "*grid==nullptr";                     \
        return ret;                                              \
    }

void Plot::setLegendVisible(bool on)
{
    LEGEND_GUARD("void Plot::setLegendVisible(bool)", )
    legenditem->setVisible(on);
}

bool Plot::isLegendVisible() const
{
    LEGEND_GUARD("bool Plot::isLegendVisible() const", false)
    return legenditem->isVisible();
}

void Plot::setLegendAlignment(int alignment)
{
    LEGEND_GUARD("void Plot::setLegendAlignment(int)", )
    legenditem->setAlignment(Qt::Alignment(alignment));
}

int Plot::getLegendAlignment() const
{
    LEGEND_GUARD("int Plot::getLegendAlignment() const", 0)
    return int(legenditem->alignment());
}

void Plot::setLegendColumns(int columns)
{
    LEGEND_GUARD("void Plot::setLegendColumns(int)", )
    legenditem->setMaxColumns(uint(qMax(0, columns)));
}

int Plot::getLegendColumns() const
{
    LEGEND_GUARD("int Plot::getLegendColumns() const", 0)
    return int(legenditem->maxColumns());
}

void Plot::setLegendFont(QFont font)
{
    LEGEND_GUARD("void Plot::setLegendFont(QFont)", )
    legenditem->setFont(font);
}

QFont Plot::getLegendFont() const
{
    LEGEND_GUARD("QFont Plot::getLegendFont() const", QFont())
    return legenditem->font();
}

void Plot::setLegendTextColor(QColor color)
{
    LEGEND_GUARD("void Plot::setLegendTextColor(QColor)", )
    QPen pen = legenditem->textPen();
    pen.setColor(color);
    legenditem->setTextPen(pen);
}

QColor Plot::getLegendTextColor() const
{
    LEGEND_GUARD("QColor Plot::getLegendTextColor() const", QColor())
    return legenditem->textPen().color();
}

void Plot::setLegendBorderColor(QColor color)
{
    LEGEND_GUARD("void Plot::setLegendBorderColor(QColor)", )
    QPen pen = legenditem->borderPen();
    pen.setColor(color);
    legenditem->setBorderPen(pen);
}

QColor Plot::getLegendBorderColor() const
{
    LEGEND_GUARD("QColor Plot::getLegendBorderColor() const", QColor())
    return legenditem->borderPen().color();
}

void Plot::setLegendBackgroundColor(QColor color)
{
    LEGEND_GUARD("void Plot::setLegendBackgroundColor(QColor)", )
    QBrush brush = legenditem->backgroundBrush();
    brush.setColor(color);
    legenditem->setBackgroundBrush(brush);
}

QColor Plot::getLegendBackgroundColor() const
{
    LEGEND_GUARD("QColor Plot::getLegendBackgroundColor() const", QColor())
    return legenditem->backgroundBrush().color();
}

void Plot::setGridXEnabled(bool major, bool minor)
{
    GRID_GUARD(gridX, "void Plot::setGridXEnabled(bool,bool)", )
    if (gridX->xEnabled() == major && gridX->xMinEnabled() == minor)
        return;
    gridX->enableX(major);
    gridX->enableXMin(minor);
}

bool Plot::isGridXMajorEnabled() const
{
    GRID_GUARD(gridX, "bool Plot::isGridXMajorEnabled() const", false)
    return gridX->xEnabled();
}

bool Plot::isGridXMinorEnabled() const
{
    GRID_GUARD(gridX, "bool Plot::isGridXMinorEnabled() const", false)
    return gridX->xMinEnabled();
}

void Plot::setGridXPen(QPen major, QPen minor)
{
    GRID_GUARD(gridX, "void Plot::setGridXPen(QPen,QPen)", )
    gridX->setMajorPen(major);
    gridX->setMinorPen(minor);
}

QPen Plot::getGridXMajorPen() const
{
    GRID_GUARD(gridX, "QPen Plot::getGridXMajorPen() const", QPen())
    return gridX->majorPen();
}

QPen Plot::getGridXMinorPen() const
{
    GRID_GUARD(gridX, "QPen Plot::getGridXMinorPen() const", QPen())
    return gridX->minorPen();
}

void Plot::setGridYEnabled(bool major, bool minor)
{
    GRID_GUARD(gridY, "void Plot::setGridYEnabled(bool,bool)", )
    if (gridY->yEnabled() == major && gridY->yMinEnabled() == minor)
        return;
    gridY->enableY(major);
    gridY->enableYMin(minor);
}

bool Plot::isGridYMajorEnabled() const
{
    GRID_GUARD(gridY, "bool Plot::isGridYMajorEnabled() const", false)
    return gridY->yEnabled();
}

bool Plot::isGridYMinorEnabled() const
{
    GRID_GUARD(gridY, "bool Plot::isGridYMinorEnabled() const", false)
    return gridY->yMinEnabled();
}

void Plot::setGridYPen(QPen major, QPen minor)
{
    GRID_GUARD(gridY, "void Plot::setGridYPen(QPen,QPen)", )
    gridY->setMajorPen(major);
    gridY->setMinorPen(minor);
}

QPen Plot::getGridYMajorPen() const
{
    GRID_GUARD(gridY, "QPen Plot::getGridYMajorPen() const", QPen())
    return gridY->majorPen();
}

QPen Plot::getGridYMinorPen() const
{
    GRID_GUARD(gridY, "QPen Plot::getGridYMinorPen() const", QPen())
    return gridY->minorPen();
}

void Plot::setPlotSettings(PlotSettings s)
{
    setPlotTitle(s.title.enabled, s.title.color, s.title.font, s.title.text);
    setPlotFooter(s.footer.enabled, s.footer.color, s.footer.font, s.footer.text);
    setLegendVisible(s.legend.enabled);
    setLegendAlignment(s.legend.alignment);
    setLegendColumns(s.legend.columns);
    setLegendFont(s.legend.font);
    setLegendTextColor(s.legend.textColor);
    setLegendBorderColor(s.legend.borderColor);
    setLegendBackgroundColor(s.legend.backgroundColor);
    setGridXEnabled(s.grid.xMajor.enabled, s.grid.xMinor.enabled);
    setGridXPen(s.grid.xMajor.pen, s.grid.xMinor.pen);
    setGridYEnabled(s.grid.yMajor.enabled, s.grid.yMinor.enabled);
    setGridYPen(s.grid.yMajor.pen, s.grid.yMinor.pen);
    doReplot();
}

PlotSettings Plot::getPlotSettings() const
{
    PlotSettings s;
    const QwtText t = title();
    // The text is read from the widget, so a disabled title comes back with empty text.
    s.title = {isTitleEnabled(), t.text(), t.font(), t.color()};
    const QwtText f = footer();
    s.footer = {isFooterEnabled(), f.text(), f.font(), f.color()};
    // The plot keeps no switches of its own for the legend border and background.
    PlotSettings::Legend& l = s.legend;
    l.enabled = isLegendVisible();
    l.alignment = getLegendAlignment();
    l.columns = getLegendColumns();
    l.font = getLegendFont();
    l.textColor = getLegendTextColor();
    l.borderColor = getLegendBorderColor();
    l.backgroundColor = getLegendBackgroundColor();
    s.grid = {{isGridXMajorEnabled(), getGridXMajorPen()},
              {isGridXMinorEnabled(), getGridXMinorPen()},
              {isGridYMajorEnabled(), getGridYMajorPen()},
              {isGridYMinorEnabled(), getGridYMinorPen()}};
    return s;
}

void Plot::doReplot()
{
    QwtPlot::replot();
    // Marker labels listen to this signal, so plain QwtPlot::replot calls leave them as they were.
    Q_EMIT plotReploted();
}

void Plot::updateView()
{
    // The time axis grows with the data: the axes first, then what they show.
    updateAxes();
    prepareCurves();
    // shownView is recorded in drawCanvas; a null value means nothing has been drawn yet, so the
    // first update always replots.
    if (!shownView.isNull() && PlotViewState::of(this) == shownView)
        return;
    QwtPlot::replot();
}

void Plot::drawCanvas(QPainter* painter)
{
    // The layout fits the legend only when it is activated: for a picture or a page, and when
    // the window is laid out. A picture taken since, or a new legend font, leaves it fitted to
    // another canvas, so the window fits it again here (a no-op when nothing changed).
    if (legenditem)
        legenditem->fitTo(canvas()->contentsRect());
    // Also needed here because a draw can start elsewhere, for example from a tool's replot or a
    // resize, and not only from updateView.
    prepareCurves();
    QwtPlot::drawCanvas(painter);
    // Compared in updateView to skip a replot that would draw the same view.
    shownView = PlotViewState::of(this);
}

void Plot::prepareCurves()
{
    QVector<PlotCurve*> visible;
    for (PlotCurve* curve : curves()) {
        if (curve->isVisible())
            visible.append(curve);
    }
    // With fewer than two visible curves there is nothing to share out over threads, so this pass
    // is left out.
    if (visible.size() < 2)
        return;
    // The maps are copied up front, so the worker threads never ask the widget for them.
    QwtScaleMap maps[QwtPlot::axisCnt];
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        maps[axis] = canvasMap(axis);
    // The series only grow in this thread, which waits here: the walks read them alone.
    QtConcurrent::blockingMap(visible, [&maps](PlotCurve* curve) {
        curve->prepareDrawing(maps[curve->xAxis()], maps[curve->yAxis()]);
    });
}

// ---------------------------------------------------------------- axis modes

void Plot::setLogarithmicAxisY(bool on)
{
    // A range fixed on the pressure axis stays through a switch of its mode, unless the
    // logarithmic axis cannot show it (a bound at or below 0, as the linear axis and its
    // dialog give): then the axis fits the readings. Read the range while the old engine still
    // divides it; the logarithmic one would clip a lower bound of 0 to 1e-100.
    std::optional<logaxis::Range> refit;
    // Only a switch to logarithmic with a fixed range needs a check; autoscale fits on its own.
    if (on && !axisAutoScale(QwtPlot::yLeft)) {
        const QPair<double, double> fixed = axisYRange();
        const double f = PlotUnits::pressureFactor();
        const QPair<double, double> defaults = defaultLogRange();
        refit = logaxis::rescaleFor({fixed.first, fixed.second}, curveReadings(),
                                    {defaults.first * f, defaults.second * f});
    }
    logarithmicAxisY = on;
    if (on) {
        setAxisScaleEngine(QwtPlot::yLeft, new LogScaleEngine);
        setAxisScaleDraw(QwtPlot::yLeft, new LogScaleDraw);
    } else {
        setAxisScaleEngine(QwtPlot::yLeft, new QwtLinearScaleEngine(10));
        setAxisScaleDraw(QwtPlot::yLeft, new QwtScaleDraw);
    }
    if (refit) {
        // A step size of 0 lets the engine choose the ticks.
        setAxisScale(QwtPlot::yLeft, refit->lower, refit->upper, 0);
        // The range given before is gone: the axis follows new readings again.
        decadeAutoscale = true;
    }
    // Both engines keep the same tick limits, at most 10 major and 10 minor ticks.
    setAxisMaxMajor(QwtPlot::yLeft, 10);
    setAxisMaxMinor(QwtPlot::yLeft, 10);
    doReplot();
}

bool Plot::isLogarithmicAxisY() const { return logarithmicAxisY; }

void Plot::setRelativeTimeAxisX(bool on)
{
    relativeTimeAxisX = on;
    QwtText t = axisTitle(QwtPlot::xBottom);
    const QString format = on ? tr("dd:hh:mm:ss") : tr("hh:mm:ss:ms dd.mm.yyyy");
    t.setText(tr("Time") + QStringLiteral(" [%1]").arg(format), QwtText::AutoText);
    if (on) {
        // Relative time: plain numbers drawn as day and clock time.
        setAxisScaleEngine(QwtPlot::xBottom, new QwtLinearScaleEngine(10));
        setAxisScaleDraw(QwtPlot::xBottom, new ISODateScaleDraw);
    } else {
        // Absolute time: the engine and the draw count from startTime in UTC, and the labels are
        // shown with an offset from UTC.
        setAxisScaleEngine(QwtPlot::xBottom, new DateScaleEngine(Qt::UTC, startTime));
        auto* draw = new DateScaleDraw(Qt::UTC, startTime);
        draw->setTimeSpec(Qt::OffsetFromUTC);
        setAxisScaleDraw(QwtPlot::xBottom, draw);
    }
    QwtPlot::setAxisTitle(QwtPlot::xBottom, t);
    doReplot();
}

bool Plot::isRelativeTimeAxisX() const { return relativeTimeAxisX; }

void Plot::setStartTime(const qint64& msecsSinceEpoch)
{
    startTime = msecsSinceEpoch;
    // Applies the current mode again so the new engine and draw take the new start time.
    setRelativeTimeAxisX(relativeTimeAxisX);
}

qint64 Plot::getStartTime() const { return startTime; }
void Plot::setRelativePressureMode(bool on) { relativePressureMode = on; }
bool Plot::isRelativePressureMode() const { return relativePressureMode; }
void Plot::setStoredData(bool on) { storedData = on; }
bool Plot::isStoredData() const { return storedData; }

QList<lmwMarker> Plot::getMarkerData() const
{
    return plotmarker ? plotmarker->getMarkerData() : QList<lmwMarker>();
}

void Plot::setMarkerData(QList<lmwMarker> markers)
{
    if (plotmarker)
        plotmarker->setMarkerData(markers);
}

void Plot::clearMarkers()
{
    if (plotmarker)
        plotmarker->clearMarkers();
}

QList<PlotCurve*> Plot::curves() const
{
    QList<PlotCurve*> out;
    for (QwtPlotItem* item : itemList(QwtPlotItem::Rtti_PlotCurve)) {
        // MarkerCurve reports Rtti_PlotUserItem, so status marker curves are never in this list,
        // only PlotCurve items.
        if (auto* c = dynamic_cast<PlotCurve*>(item))
            out.append(c);
    }
    return out;
}

// ---------------------------------------------------------------- scaling

logaxis::Readings Plot::curveReadings() const
{
    logaxis::Readings readings;
    for (PlotCurve* curve : curves()) {
        // Curves without data add nothing; with none at all, both readings stay infinite.
        if (curve->hasData())
            readings.add(curve->lowestPositive(), curve->getValueRange().y());
    }
    return readings;
}

void Plot::resetMagnifierScrolling()
{
    for (PlotMagnifier* m : {magnifier, magnifierX, magnifierY}) {
        if (m)
            m->resetFirstScrolling();
    }
}

void Plot::doScaleAllAxis()
{
    if (storedData) {
        // Stored data gets library autoscale; live data fits the pressure axis to the readings and
        // lets the time axis autoscale.
        autoScaleAllAxis();
    } else {
        setAxisAutoScale(QwtPlot::xBottom, true);
        doScaleYAxis();
        resetMagnifierScrolling();
    }
    // Also set after autoScaleAllAxis, which switches it off, so both paths end with decade
    // autoscale on.
    decadeAutoscale = true;
}

void Plot::doScaleYAxis()
{
    const double f = PlotUnits::pressureFactor();
    QPair<double, double> range = logarithmicAxisY ? defaultLogRange()
                                  : relativePressureMode ? defaultLinRelativeRange()
                                                         : defaultLinRange();
    // These starting values make the span always reach them: with f = 1 and readings of 3000 to
    // 4000, low stays 2000 and the axis becomes 1000 to 6000.
    double low = 2000.0 * f;
    // In relative mode, readings of -10 to -5 give high = max(-2000, -5) = -5 and an axis from -15
    // to -2.5.
    double high = (!logarithmicAxisY && relativePressureMode) ? -2000.0 * f : -f;

    const QwtPlotItemList items = itemList(QwtPlotItem::Rtti_PlotCurve);
    if (items.isEmpty()) {
        setAxisScale(QwtPlot::yLeft, range.first * f, range.second * f, 0);
        doReplot();
        return;
    }

    bool anyData = false;
    for (QwtPlotItem* item : items) {
        auto* curve = dynamic_cast<PlotCurve*>(item);
        if (!curve || !curve->hasData())
            continue;
        const QPointF r = curve->getValueRange();
        low = qMin(low, r.x());
        high = qMax(high, r.y());
        anyData = true;
    }

    if (anyData) {
        double lower = 0.0, upper = 0.0;
        bool set = true;
        if (low > 0 && high > 0) {
            lower = 0.5 * low;
            // Readings of 5 to 50 give an axis from 2.5 to 75.
            upper = 1.5 * high;
        } else if (low < 0 && high > 0) {
            lower = 1.5 * low;
            upper = 1.5 * high;
        } else if (low < 0 && high < 0) {
            lower = 1.5 * low;
            upper = 0.5 * high;
        } else {
            // A bound of exactly 0 matches no case: readings of 0 to 50 leave the axis unchanged.
            set = false;
        }
        // A logarithmic axis cannot reach 0 or below: its lower end stays at the
        // configured minimum, and values all below 0 leave it as it is.
        if (set && logarithmicAxisY) {
            if (upper <= 0)
                set = false;
            else if (lower <= 0)
                lower = range.first * f;
        }
        if (set)
            setAxisScale(QwtPlot::yLeft, lower, upper, 0);
    } else {
        // Curves without data yet: the configured default range of the mode.
        setAxisScale(QwtPlot::yLeft, range.first * f, range.second * f, 0);
    }
    doReplot();
}

void Plot::autoScaleAllAxis()
{
    // Off first, so curveRangeGrew does not widen over the library's autoscale; doScaleAllAxis
    // switches it back on.
    decadeAutoscale = false;
    setAxisAutoScale(QwtPlot::xBottom, true);
    setAxisAutoScale(QwtPlot::yLeft, true);
    resetMagnifierScrolling();
    doReplot();
}

void Plot::enableDecadeAutoscale(bool on)
{
    decadeAutoscale = on;
}

void Plot::expandAxisYMin(double newMin)
{
    if (!decadeAutoscale)
        return;
    const auto [lower, upper] = axisYRange();
    if (logarithmicAxisY) {
        // No decade reaches a value at or below 0: stepping down for it would run the
        // axis down one decade per update without end.
        if (!(newMin > 0))
            return;
        // The E form yields the decade: 3.2e-5 becomes "3.200E-05", exponent -5, new lower 1e-5. A
        // lower of 1e-5 has mantissa 1.000 and steps to 1e-6, so each call moves at least one
        // decade down.
        const QString text = QString::number(lower, 'E', 3);
        const int e = text.indexOf(QLatin1Char('E'));
        const double mantissa = text.left(e).toDouble();
        int exponent = text.mid(e + 1).toInt();
        if (mantissa <= 1.0)
            exponent -= 1;
        // newMin only gates the step; the caller repeats the step once per update until the axis
        // holds the reading.
        setAxisScale(QwtPlot::yLeft, std::pow(10.0, exponent), upper, 0);
    } else {
        const double lo = qMin(lower, newMin);
        // qMin and qMax keep the bounds in order whatever newMin is.
        setAxisScale(QwtPlot::yLeft, qMin(lo, upper), qMax(lo, upper), 0);
    }
}

void Plot::expandAxisYMax(double newMax)
{
    if (!decadeAutoscale)
        return;
    const auto [lower, upper] = axisYRange();
    if (logarithmicAxisY) {
        const QString text = QString::number(upper, 'E', 3);
        const int exponent = text.mid(text.indexOf(QLatin1Char('E')) + 1).toInt();
        // Always one decade above the exponent: 470 gives 1e3, and 1e3 gives 1e4.
        setAxisScale(QwtPlot::yLeft, lower, std::pow(10.0, exponent + 1), 0);
    } else {
        const double hi = qMax(upper, newMax);
        setAxisScale(QwtPlot::yLeft, qMin(lower, hi), qMax(lower, hi), 0);
    }
}

void Plot::curveRangeGrew(CurveFit& fit, const CurveRange& range)
{
    // A negative reading switches the plot to relative pressure mode, which changes the default
    // range of doScaleYAxis; nothing here switches it back.
    if (range.low < 0)
        setRelativePressureMode(true);

    // The first sample fits the pressure axis to the readings.
    if (range.count == 1)
        doScaleYAxis();

    // The time axis goes to autoscale once, when the span first exceeds 10; fit.timeAutoscaled
    // keeps this from happening again.
    if (!fit.timeAutoscaled && range.count > 1 && range.timeSpan > 10.0) {
        setAxisAutoScale(QwtPlot::xBottom, true);
        fit.timeAutoscaled = true;
    }

    // Bringing the axes up to date for a read costs far more than a sample: only a reading
    // beyond the range already fitted, or an axis moved since (a pan), can need a wider
    // decade. The shown division tells a moved axis cheaply; every tool replots after moving.
    const double low = range.low;
    const double high = range.high;
    const QwtScaleDiv& shown = axisScaleDiv(QwtPlot::yLeft);
    // Exact comparison with the bounds stored when the range last fitted; any pan or zoom shows up
    // as a difference.
    const bool axisMoved = !(shown.lowerBound() == fit.axisLow && shown.upperBound() == fit.axisHigh);
    if (range.count > 0 && decadeAutoscale && (low < fit.low || high > fit.high || axisMoved)) {
        // The axis widens by a decade per update until it holds the range.
        const QPair<double, double> axis = axisYRange();
        // On a log axis a reading at or below 0 counts as held, since no decade can reach it.
        const bool holdsLow = !(axis.first > low) || (logarithmicAxisY && !(low > 0.0));
        const bool holdsHigh = !(high > axis.second);
        if (!holdsLow)
            expandAxisYMin(low);
        if (!holdsHigh)
            expandAxisYMax(high);
        // The fit is stored only once both ends hold, so the next update keeps widening until they
        // do.
        if (holdsLow && holdsHigh) {
            fit.low = low;
            fit.high = high;
            fit.axisLow = axis.first;
            fit.axisHigh = axis.second;
        }
    }
}

// A range set since the last replot reaches the scale division only at updateAxes: bring
// the library's axes up to date before reading (cheap; the curves' bounds are kept).
QPair<double, double> Plot::axisYRange() const
{
    // updateAxes is not const, hence the cast; it changes only the library's axis state.
    const_cast<Plot*>(this)->updateAxes();
    const QwtScaleDiv& div = axisScaleDiv(QwtPlot::yLeft);
    return {div.lowerBound(), div.upperBound()};
}

double Plot::getAxisYMin() const
{
    return axisYRange().first;
}

double Plot::getAxisYMax() const
{
    return axisYRange().second;
}

// ---------------------------------------------------------------- tools

void Plot::setMagnifierEnabled(bool on)
{
    // The three magnifiers are switched together, or not at all when any one is missing.
    if (magnifier && magnifierX && magnifierY) {
        magnifier->setEnabled(on);
        magnifierX->setEnabled(on);
        magnifierY->setEnabled(on);
        return;
    }
    qDebug() << "void Plot::setMagnifierEnabled(bool)" << "*magnifier==nullptr";
}

void Plot::setPannerEnabled(bool on)
{
    if (panner) {
        panner->setEnabled(on);
        return;
    }
    qDebug() << "void Plot::setPannerEnabled(bool)" << "*panner==nullptr";
}

void Plot::setZoomerEnabled(bool on)
{
    if (zoomer) {
        // The current scale becomes the zoom base on every switch, so unzooming returns to the
        // view shown now.
        zoomer->setZoomBase(true);
        zoomer->setEnabled(on);
        if (on)
            connect(zoomer, &PlotZoomer::enableDecadeAutoscale, this, &Plot::enableDecadeAutoscale);
        else
            disconnect(zoomer, &PlotZoomer::enableDecadeAutoscale, this, &Plot::enableDecadeAutoscale);
        return;
    }
    qDebug() << "void Plot::setZoomerEnabled(bool)" << "*zoomer==nullptr";
}

void Plot::resetZoomBase()
{
    if (zoomer)
        zoomer->setZoomBase(true);
}

bool Plot::isZoomerEnabled() const
{
    if (zoomer)
        return zoomer->isEnabled();
    return false;
}

void Plot::setTrackerEnabled(bool on)
{
    if (!tracker) {
        qDebug() << "void Plot::setTrackerEnabled(bool)" << "*tracker==nullptr";
        return;
    }
    tracker->setEnabled(on);
}

bool Plot::isTrackerEnabled() const
{
    return tracker && tracker->isEnabled();
}

void Plot::setCursorEnabled(bool on)
{
    qDebug() << "void Plot::setCursorEnabled(bool)" << "*cursor==nullptr";
}

void Plot::setCurvePickerEnabled(bool on)
{
    if (curvepicker) {
        curvepicker->setCurvePickerEnabled(on);
        return;
    }
    qDebug() << "void Plot::setCurvePickerEnabled(bool)" << "*curvepicker==nullptr";
}

void Plot::setCurveMoverEnabled(bool on)
{
    if (curvemover) {
        curvemover->setCurveMoverEnabled(on);
        return;
    }
    qDebug() << "void Plot::setCurveMoverEnabled(bool)" << "*curvemover==nullptr";
}

void Plot::setLeakageRatePickerEnabled(bool on)
{
    if (leakageratepicker) {
        leakageratepicker->setLeakageRatePickerEnabled(on);
        return;
    }
    qDebug() << "void Plot::setLeakageRatePickerEnabled(bool)" << "*leakageratepicker==nullptr";
}

void Plot::setPlotMarkerEnabled(bool on)
{
    if (plotmarker) {
        plotmarker->setEnabled(on);
        return;
    }
    qDebug() << "void Plot::setPlotMarkerEnabled(bool)" << "*plotMarker==nullptr";
}

bool Plot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != canvas())
        return QwtPlot::eventFilter(watched, event);

    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        doScaleAllAxis();
    } else if (event->type() == QEvent::Wheel) {
        if (magnifier && magnifier->isEnabled())
            decadeAutoscale = false;
    }
    return QwtPlot::eventFilter(watched, event);
}

bool Plot::showAxisDialog()
{
    // The dialog comes from the services and returns a QDialog result code; without one there is
    // nothing to show.
    const std::function<int(Plot*, double)> runAxisDialog = lmServices().axisDialog;
    if (!runAxisDialog) {
        qDebug() << "bool Plot::showAxisDialog()" << "no axis dialog";
        return false;
    }
    // Brings the divisions up to date, so the comparison after the dialog uses current bounds.
    updateAxes();
    const QwtScaleDiv y = axisScaleDiv(QwtPlot::yLeft);
    const QwtScaleDiv x = axisScaleDiv(QwtPlot::xBottom);
    const double y1 = y.lowerBound(), y2 = y.upperBound();
    const double x1 = x.lowerBound(), x2 = x.upperBound();

    const QPointer<Plot> self(this);
    const int result = runAxisDialog(this, PlotUnits::pressureFactor());
    // The destructor deletes open dialogs, so the plot can be gone once the dialog returns.
    if (!self)
        return false;  // closed with its window while the dialog was open

    updateAxes();
    const QwtScaleDiv ny = axisScaleDiv(QwtPlot::yLeft);
    const QwtScaleDiv nx = axisScaleDiv(QwtPlot::xBottom);
    const bool yChanged = ny.lowerBound() != y1 || ny.upperBound() != y2;
    const bool xChanged = nx.lowerBound() != x1 || nx.upperBound() != x2;
    // Accepted: report whether the dialog changed a range. Rejected: put back the bounds it may
    // already have applied.
    if (result == QDialog::Accepted)
        return yChanged || xChanged;

    if (yChanged)
        setAxisScale(QwtPlot::yLeft, y1, y2, 0);
    if (xChanged)
        setAxisScale(QwtPlot::xBottom, x1, x2, 0);
    if (yChanged || xChanged)
        QwtPlot::replot();
    return yChanged || xChanged;
}

void Plot::doubleClickedAxis()
{
    if (!axisPicker || sender() != axisPicker)
        return;
    const bool previous = decadeAutoscale;
    // Off while the dialog is open; it is restored only when nothing changed, so a range set in
    // the dialog stays put.
    decadeAutoscale = false;
    const QPointer<Plot> self(this);
    if (!showAxisDialog() && self)
        decadeAutoscale = previous;
}

void Plot::showTitleEditor()
{
    // The editor is parented to the plot; an applied text is reported as changed plot data.
    auto* editor = new TextEditor(this);
    connect(editor, &TextEditor::textApplied, this, &Plot::dataChanged);
    editor->editTitle();
}

void Plot::showFooterEditor()
{
    auto* editor = new TextEditor(this);
    connect(editor, &TextEditor::textApplied, this, &Plot::dataChanged);
    editor->editFooter();
}
