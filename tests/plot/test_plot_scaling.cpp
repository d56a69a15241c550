/*
 * Checks how the plot and the pressure plot choose, widen and keep their pressure and time axis
 * ranges: autoscaling from attached curves, decade steps when readings leave the axis,
 * relative-pressure mode, unit changes, panning, wheel, right click, the axis dialog and the rule
 * that decides which fixed range survives a switch to the log axis. Most tests attach a PlotCurve
 * to a plot and feed it samples through a FakeChannel, whose add() makes the plot react as it
 * would to live data, then read the range back through getAxisYMin and getAxisYMax. init and
 * cleanup give each test function its own TestUnits, so a pressure unit set in one test does not
 * carry into the next. Floating-point results are compared with near, a relative tolerance.
 */
#include "markercurve.h"
#include "fakeservices.h"
#include "plotcurve.h"
#include "plotlegenditem.h"
#include "plotmanager.h"
#include "plotpressure.h"
#include "plotsettings.h"
#include "logaxisrange.h"
#include "scaleengines.h"
#include "plottestsupport.h"
#include "plotunits.h"

#include <QDialog>
#include <QMouseEvent>
#include <QWheelEvent>
#include "plottitlepicker.h"
#include <QtTest>
#include <qwt_plot_canvas.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>

class ScalingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void axisReadsThroughBasePointer();
    void oneUnitHook();
    void init();
    void cleanup();
    void emptyPlotRange_data();
    void emptyPlotRange();
    void rangeFromCurves_data();
    void rangeFromCurves();
    void decadeSteps_data();
    void decadeSteps();
    void storedDataRescale();
    void logAutoscaleSkipsUndrawable_data();
    void logAutoscaleSkipsUndrawable();
    void firstSampleAndTimeAxis();
    void rightClickRescales();
    void panPulledBackToReadings();
    void unitChange();
    void pressurePlotLayout();
    void lookRoundTrip();
    void managerSwitches();
    void wheelStopsDecadeAutoscale_data();
    void wheelStopsDecadeAutoscale();
    void axisDialog_data();
    void axisDialog();
    void logAxisRangeRule_data();
    void logAxisRangeRule();
    void fixedRangeOntoTheLogAxis_data();
    void fixedRangeOntoTheLogAxis();

private:
    // Holds the unit setup the tests switch between mbar and Pa; created before and destroyed
    // after each test function.
    std::unique_ptr<TestUnits> units;
};

// QtTest calls init before and cleanup after every test function, including each data row.
void ScalingTest::init() { units.reset(new TestUnits); }
void ScalingTest::cleanup() { units.reset(); }

namespace {
QPair<double, double> yRange(const Plot& p)
{
    return {p.getAxisYMin(), p.getAxisYMax()};
}
// Relative tolerance of 1e-9 of the larger magnitude; near(0, 0) holds, while 0 is near no
// non-zero value.
bool near(double a, double b) { return qAbs(a - b) <= 1e-9 * qMax(qAbs(a), qAbs(b)); }
}

// Dialogs hold the plot as a QwtPlot: a range set through it is what the plot reads next.
void ScalingTest::axisReadsThroughBasePointer()
{
    Plot plot;
    plot.setLogarithmicAxisY(false);
    plot.doReplot();
    QwtPlot* base = &plot;
    base->setAxisScale(QwtPlot::yLeft, 2.0, 7.0);
    // The getters must see a scale set through the base class.
    QCOMPARE(plot.getAxisYMin(), 2.0);
    QCOMPARE(plot.getAxisYMax(), 7.0);
    base->setAxisScale(QwtPlot::yLeft, -3.0, 9.0);
    QCOMPARE(plot.axisYRange(), qMakePair(-3.0, 9.0));
    // a decade step reads the range the base pointer set
    plot.setAxisScale(QwtPlot::yLeft, 1.0, 5.0);
    plot.doReplot();
    base->setAxisScale(QwtPlot::yLeft, 4.0, 6.0);
    // The expansion starts from the 4 .. 6 set through the base pointer, not from the earlier 1 ..
    // 5; on a linear axis the bound moves to the value itself.
    plot.expandAxisYMax(8.0);
    QCOMPARE(plot.axisYRange(), qMakePair(4.0, 8.0));
}

// The display unit reaches the plot and its tools through one source.
void ScalingTest::oneUnitHook()
{
    units->manager.setPressureUnit(QStringLiteral("Pa"));
    // The second member of the pair is the factor from mbar: 1 mbar is 100 Pa.
    QCOMPARE(lmServices().pressureUnit().second, 100.0);
    QCOMPARE(PlotUnits::pressureFactor(), 100.0);
    units->manager.setPressureUnit(QStringLiteral("mbar"));
    QCOMPARE(PlotUnits::pressureFactor(), 1.0);
}

void ScalingTest::emptyPlotRange_data()
{
    QTest::addColumn<bool>("log");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // With no curves the default 0 .. 2000 mbar appears in Pa as 0 .. 200000; the log default
    // starts at 1e-10 mbar, which is 1e-8 Pa.
    QTest::newRow("linear") << false << false << 0.0 << 200000.0;
    QTest::newRow("log") << true << false << 1.0e-8 << 200000.0;
    // Relative mode on a linear axis makes the empty range symmetric about 0.
    QTest::newRow("linear relative") << false << true << -200000.0 << 200000.0;
}

void ScalingTest::emptyPlotRange()
{
    QFETCH(bool, log);
    QFETCH(bool, relative);
    QFETCH(double, low);
    QFETCH(double, high);
    units->manager.setPressureUnit(QStringLiteral("Pa"));
    QCOMPARE(lmServices().pressureUnit().second, 100.0);
    Plot plot;
    plot.setLogarithmicAxisY(log);
    plot.setRelativePressureMode(relative);
    plot.doScaleYAxis();
    QVERIFY(near(plot.getAxisYMin(), low));
    QVERIFY(near(plot.getAxisYMax(), high));
}

void ScalingTest::rangeFromCurves_data()
{
    QTest::addColumn<bool>("log");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // A positive bound moves away from the readings by a factor, lower times 0.5 and upper times
    // 1.5: 2e-3 .. 5e-2 becomes 1e-3 .. 7.5e-2, and -900 .. -100 becomes -1350 .. -50.
    QTest::newRow("positive") << true << false << 2.0e-3 << 5.0e-2 << 1.0e-3 << 7.5e-2;
    QTest::newRow("all negative") << false << true << -900.0 << -100.0 << -1350.0 << -50.0;
    QTest::newRow("across zero") << false << true << -900.0 << 500.0 << -1350.0 << 750.0;
    // A preset range of 1 .. 2 is what remains when the readings give nothing to scale to.
    QTest::newRow("minimum zero keeps range") << false << false << 0.0 << 5.0 << 1.0 << 2.0;
    // On a log axis the negative minimum falls back to 1e-10 while the upper bound still follows
    // 500 to 750.
    QTest::newRow("log, across zero") << true << true << -900.0 << 500.0 << 1.0e-10 << 750.0;
    QTest::newRow("log, all negative keeps range") << true << true << -900.0 << -100.0 << 1.0 << 2.0;
}

void ScalingTest::rangeFromCurves()
{
    QFETCH(bool, log);
    QFETCH(bool, relative);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, low);
    QFETCH(double, high);
    Plot plot;
    plot.setLogarithmicAxisY(log);
    plot.setRelativePressureMode(relative);
    plot.setAxisScale(QwtPlot::yLeft, 1.0, 2.0);
    FakeChannel ch;
    PlotCurve curve(QStringLiteral("c"));
    curve.setDataPointer(&ch.md);
    curve.attachToPlot(&plot);
    ch.add(0, minimum, 0, false);
    ch.add(1, maximum, 0, false);
    // The spy counts replots so the test can check that one rescale gives exactly one.
    QSignalSpy replots(&plot, &Plot::plotReploted);
    plot.doScaleYAxis();
    QCOMPARE(replots.count(), 1);
    QVERIFY2(near(plot.getAxisYMin(), low), qPrintable(QString::number(plot.getAxisYMin())));
    QVERIFY2(near(plot.getAxisYMax(), high), qPrintable(QString::number(plot.getAxisYMax())));
    curve.detachFromPlot();
}

void ScalingTest::decadeSteps_data()
{
    QTest::addColumn<bool>("log");
    QTest::addColumn<bool>("decade");
    QTest::addColumn<bool>("lower");  // expand the lower bound, else the upper
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("arg");
    QTest::addColumn<double>("to");
    // With decade steps on, 2.5e-5 goes down to its decade 1e-5, and a minimum already on a decade
    // goes one further, 1e-5 to 1e-6.
    QTest::newRow("min to its decade") << true << true << true << 2.5e-5 << 1e-9 << 1.0e-5;
    QTest::newRow("min from a decade") << true << true << true << 1.0e-5 << 1e-9 << 1.0e-6;
    // Upward, both 999.99 and 2000 are expected to end at 1e4.
    QTest::newRow("max rounds up") << true << true << false << 999.99 << 1e6 << 10000.0;
    QTest::newRow("max 2000") << true << true << false << 2000.0 << 1e6 << 10000.0;
    QTest::newRow("off min") << true << false << true << 2.5e-5 << 1e-9 << 2.5e-5;
    QTest::newRow("off max") << true << false << false << 999.99 << 1e6 << 999.99;
    // A value at or below 0 cannot be shown on the log axis and leaves the minimum where it was.
    QTest::newRow("log min, value below 0") << true << true << true << 2.5e-5 << -3.0 << 2.5e-5;
    QTest::newRow("log min, value 0") << true << true << true << 2.5e-5 << 0.0 << 2.5e-5;
    // On a linear axis the bound moves straight to the given value.
    QTest::newRow("linear min") << false << true << true << 5.0 << -3.0 << -3.0;
    QTest::newRow("linear max") << false << true << false << 50.0 << 70.0 << 70.0;
}

void ScalingTest::decadeSteps()
{
    QFETCH(bool, log);
    QFETCH(bool, decade);
    QFETCH(bool, lower);
    QFETCH(double, from);
    QFETCH(double, arg);
    QFETCH(double, to);
    Plot plot;
    plot.setLogarithmicAxisY(log);
    // The fixed upper bound of 60 is later checked to stay untouched when only the minimum moves.
    if (lower)
        plot.setAxisScale(QwtPlot::yLeft, from, 60.0);
    else
        plot.setAxisScale(QwtPlot::yLeft, 1e-3, from);
    plot.enableDecadeAutoscale(decade);
    if (lower) {
        plot.expandAxisYMin(arg);
        QVERIFY2(near(plot.getAxisYMin(), to), qPrintable(QString::number(plot.getAxisYMin())));
        QCOMPARE(plot.getAxisYMax(), 60.0);
    } else {
        plot.expandAxisYMax(arg);
        QVERIFY2(near(plot.getAxisYMax(), to), qPrintable(QString::number(plot.getAxisYMax())));
    }
}

void ScalingTest::storedDataRescale()
{
    Plot plot;
    // With stored data a full rescale is expected to switch decade autoscale back on and hand the
    // y axis to autoscale; the full autoscale that follows switches decade steps off again.
    plot.setStoredData(true);
    plot.enableDecadeAutoscale(false);
    plot.doScaleAllAxis();
    QVERIFY(plot.isDecadeAutoscaleEnabled());
    QVERIFY(plot.axisAutoScale(QwtPlot::yLeft));
    plot.autoScaleAllAxis();
    QVERIFY(!plot.isDecadeAutoscaleEnabled());
}

void ScalingTest::logAutoscaleSkipsUndrawable_data()
{
    // Spliced into readings of 1e-3, 2e-3 and 5e-3; flag 2 marks an under-range reading.
    QTest::addColumn<double>("odd");  // one reading among 1e-3 .. 5e-3
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("onlyOdd");  // the curve holds nothing else
    QTest::newRow("zero reading") << 0.0 << 0 << false;
    QTest::newRow("negative reading") << -2.0 << 0 << false;
    // An under-range flag with no value at all.
    QTest::newRow("underrange without value") << std::nan("") << 2 << false;
    QTest::newRow("nothing above zero") << -2.0 << 0 << true;
}

// The full autoscale of a stored measurement on a log axis spans the readings the axis
// can show, not a hundred decades down to the limit of the scale engine.
void ScalingTest::logAutoscaleSkipsUndrawable()
{
    QFETCH(double, odd);
    QFETCH(int, flag);
    QFETCH(bool, onlyOdd);
    PlotPressure plot;
    FakeChannel ch;
    PlotCurve curve(QStringLiteral("c"));
    curve.setDataPointer(&ch.md);
    curve.attachToPlot(&plot);
    if (onlyOdd) {
        // Two samples so the curve holds nothing a log axis can show.
        ch.add(0, odd, flag);
        ch.add(1, odd, flag);
    } else {
        ch.add(0, 1e-3);
        ch.add(1, 2e-3);
        ch.add(2, odd, flag);
        ch.add(3, 5e-3);
    }
    // A preset range, expected to stay when nothing on the curve can be drawn.
    plot.setAxisScale(QwtPlot::yLeft, 1e-6, 1.0);
    plot.setStoredData(true);
    plot.doScaleAllAxis();
    plot.updateAxes();
    if (onlyOdd) {
        QVERIFY(near(plot.getAxisYMin(), 1e-6));
        QVERIFY(near(plot.getAxisYMax(), 1.0));
    } else {
        // Readings 1e-3 .. 5e-3, so the lower bound may sit up to a decade below and the upper
        // bound up to 1e-1 after rounding.
        QVERIFY2(plot.getAxisYMin() >= 1e-4 && plot.getAxisYMin() <= 1e-3,
                 qPrintable(QString::number(plot.getAxisYMin())));
        QVERIFY2(plot.getAxisYMax() >= 4.99e-3 && plot.getAxisYMax() <= 1e-1,
                 qPrintable(QString::number(plot.getAxisYMax())));
    }
    curve.detachFromPlot();
}

void ScalingTest::firstSampleAndTimeAxis()
{
    PlotPressure plot;
    FakeChannel ch;
    PlotCurve curve(QStringLiteral("c"));
    curve.setDataPointer(&ch.md);
    curve.attachToPlot(&plot);
    // The time axis starts fixed and only turns to autoscale once a reading passes its range.
    QVERIFY(!plot.axisAutoScale(QwtPlot::xBottom));
    ch.add(0.0, 4e-3);
    // The first sample fixes the pressure axis around it.
    QVERIFY(near(plot.getAxisYMin(), 2e-3));
    QVERIFY(near(plot.getAxisYMax(), 6e-3));
    ch.add(5.0, 4e-3);
    ch.add(10.0, 4e-3);
    QVERIFY(!plot.axisAutoScale(QwtPlot::xBottom));
    ch.add(10.5, 4e-3);
    // 10.5 s is past the default 0 .. 10 s time axis, which turns autoscale on.
    QVERIFY(plot.axisAutoScale(QwtPlot::xBottom));
    // Values beyond the axis widen it by decades.
    ch.add(11.0, 5e-5);
    // Each reading beyond the axis widens it by one decade: 2e-3 to 1e-3, then 1e-4 on the next
    // one; upward 6e-3 goes to 1e-2.
    QVERIFY(near(plot.getAxisYMin(), 1e-3));
    ch.add(12.0, 5e-5);
    QVERIFY(near(plot.getAxisYMin(), 1e-4));
    ch.add(13.0, 50.0);
    QVERIFY(near(plot.getAxisYMax(), 1e-2));
    // A negative reading switches the plot to relative-pressure mode for good.
    ch.add(14.0, -1.0);
    QVERIFY(plot.isRelativePressureMode());
    ch.add(15.0, 1.0);
    QVERIFY(plot.isRelativePressureMode());
    curve.detachFromPlot();
}

void ScalingTest::rightClickRescales()
{
    PlotPressure plot;
    // A fixed range with decade steps off, so the right click must undo both.
    plot.setAxisScale(QwtPlot::yLeft, 1.0, 2.0);
    plot.enableDecadeAutoscale(false);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(plot.canvas(), &press);
    QVERIFY(plot.isDecadeAutoscaleEnabled());
    // The minimum returns to the default floor of 1e-10.
    QVERIFY(near(plot.getAxisYMin(), 1e-10));
    QVERIFY(plot.axisAutoScale(QwtPlot::xBottom));
}

// A pan that leaves the readings below the pressure axis: the next reading brings the axis
// back over them by decades, as a reading beyond the axis does.
void ScalingTest::panPulledBackToReadings()
{
    PlotPressure plot;
    plot.resize(600, 400);
    // Shown so the canvas has real geometry for the panner's mouse events.
    plot.show();
    FakeChannel ch;
    PlotCurve curve(QStringLiteral("c"));
    curve.setDataPointer(&ch.md);
    curve.attachToPlot(&plot);
    for (int i = 0; i < 3; ++i)
        ch.add(i, 4e-3);
    plot.replot();
    QVERIFY(near(plot.getAxisYMin(), 2e-3));

    // Drag the content down: the axis moves up, off the readings.
    plot.setPannerEnabled(true);
    QWidget* canvas = plot.canvas();
    // From 20 px below the top of the canvas to 20 px above its bottom.
    const QPoint from(canvas->width() / 2, 20);
    const QPoint to(from.x(), canvas->height() - 20);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    // Sent directly with the left button held, as a drag between press and release.
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    // The axis now starts above the 4e-3 readings.
    QVERIFY2(plot.getAxisYMin() > 4e-3, qPrintable(QString::number(plot.getAxisYMin())));
    QVERIFY(plot.isDecadeAutoscaleEnabled());

    ch.add(3, 4e-3);
    // The next reading pulls the axis back down by decades until it covers the readings.
    QVERIFY2(plot.getAxisYMin() <= 4e-3, qPrintable(QString::number(plot.getAxisYMin())));
    // An axis that holds the readings stays where the user put it.
    const QPair<double, double> held = yRange(plot);
    plot.replot();
    ch.add(4, 4e-3);
    // Once the axis holds the readings, a further reading leaves the range exactly as it was.
    QCOMPARE(yRange(plot), held);
    curve.detachFromPlot();
}

void ScalingTest::unitChange()
{
    PlotPressure plot;
    FakeChannel ch;
    PlotCurve curve(QStringLiteral("c"));
    curve.setDataPointer(&ch.md);
    curve.attachToPlot(&plot);
    for (int i = 0; i < 5; ++i)
        ch.add(i, 2e-3, i == 2 ? 2 : 0);
    QFont font = plot.axisTitle(QwtPlot::yLeft).font();
    // A non-default size, checked to survive the unit change that rewrites the title.
    font.setPointSize(17);
    QwtText title = plot.axisTitle(QwtPlot::yLeft);
    title.setFont(font);
    plot.setAxisTitle(QwtPlot::yLeft, title);

    units->manager.setPressureUnit(QStringLiteral("Pa"));
    QVERIFY(plot.axisTitle(QwtPlot::yLeft).text().startsWith(QStringLiteral("Pressure [")));
    QVERIFY(plot.axisTitle(QwtPlot::yLeft).text().contains(QStringLiteral("Pa")));
    QCOMPARE(plot.axisTitle(QwtPlot::yLeft).font().pointSize(), 17);
    QCOMPARE(curve.getUnitFactor(), 100.0);
    // Samples are shown in the new unit: 2e-3 mbar times 100 is 0.2 Pa, the status symbol
    // likewise.
    QCOMPARE(curve.sample(0).y(), 0.2);
    QCOMPARE(curve.markerCurve(0)->sample(0).y(), 0.2);
    // The first-sample range of half to one and a half times, 1e-3 .. 3e-3 mbar, becomes 0.1 ..
    // 0.3 Pa.
    QVERIFY(near(plot.getAxisYMin(), 0.1));
    QVERIFY(near(plot.getAxisYMax(), 0.3));
    curve.detachFromPlot();
}

void ScalingTest::pressurePlotLayout()
{
    PlotPressure plot;
    QVERIFY(plot.isLogarithmicAxisY());
    QVERIFY(plot.isRelativeTimeAxisX());
    // Matched as a substring because the text of a type name is up to the compiler.
    QVERIFY(QString::fromLatin1(typeid(*plot.axisScaleEngine(QwtPlot::yLeft)).name()).contains("LogScaleEngine"));
    plot.updateAxes();
    QCOMPARE(plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 0.0);
    // The time axis starts at 0 .. 10 s, the range the first-sample test relies on.
    QCOMPARE(plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), 10.0);
    QVERIFY(!plot.axisEnabled(QwtPlot::yRight));
    QVERIFY(!plot.axisEnabled(QwtPlot::xTop));
    QVERIFY(plot.minimumHeight() >= 300);
    QCOMPARE(plot.axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Time [dd:hh:mm:ss]"));
    QCOMPARE(plot.sizeHint(), plot.minimumSizeHint());

    // Absolute time keeps the title's font and builds the date engine on the start time.
    QFont font = plot.axisTitle(QwtPlot::xBottom).font();
    font.setItalic(true);
    QwtText t = plot.axisTitle(QwtPlot::xBottom);
    t.setFont(font);
    plot.setAxisTitle(QwtPlot::xBottom, t);
    plot.setRelativeTimeAxisX(false);
    QCOMPARE(plot.axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Time [hh:mm:ss:ms dd.mm.yyyy]"));
    QVERIFY(plot.axisTitle(QwtPlot::xBottom).font().italic());
    // Set after the switch to absolute time: the date engine of the time axis must pick up the new
    // start.
    plot.setStartTime(1234567);
    const auto* engine = dynamic_cast<const DateScaleEngine*>(plot.axisScaleEngine(QwtPlot::xBottom));
    QVERIFY(engine);
    QCOMPARE(engine->startTime(), qint64(1234567));
}

void ScalingTest::lookRoundTrip()
{
    Plot plot;
    PlotSettings s = plot.getPlotSettings();
    s.title.enabled = false;
    // Text given with the title off is expected to come back empty.
    s.title.text = QStringLiteral("ignored");
    s.footer.enabled = true;
    s.footer.text = QStringLiteral("Footer");
    s.legend.borderColor = Qt::transparent;
    s.grid.xMinor.enabled = true;
    plot.setPlotSettings(s);
    const PlotSettings back = plot.getPlotSettings();
    QVERIFY(!back.title.enabled);
    QVERIFY(back.title.text.isEmpty());
    QVERIFY(back.footer.enabled);
    QCOMPARE(back.footer.text, QStringLiteral("Footer"));
    QCOMPARE(back.legend.borderColor, QColor(Qt::transparent));
    // A transparent border still keeps its 2 px pen width.
    QCOMPARE(plot.getLegendItem()->borderPen().widthF(), 2.0);
    QVERIFY(back.grid.xMinor.enabled);
    QCOMPARE(plot.getLegendItem()->alignment(), Qt::AlignRight | Qt::AlignBottom);
}

void ScalingTest::managerSwitches()
{
    PlotManager manager;
    QVERIFY(manager.isMagnifierEnabled());
    QVERIFY(manager.isTrackerEnabled());
    QVERIFY(manager.getPressurePlot()->isTrackerEnabled());
    QVERIFY(!manager.isZoomerEnabled());

    manager.setZoomerEnabled(true);
    QVERIFY(manager.isZoomerEnabled());
    // Turning the zoomer on turns the tracker off, on the manager and on the pressure plot; the
    // magnifier stays on.
    QVERIFY(!manager.isTrackerEnabled());
    QVERIFY(!manager.getPressurePlot()->isTrackerEnabled());
    QVERIFY(manager.isMagnifierEnabled());

    manager.setCursorEnabled(true);
    QVERIFY(manager.isCursorEnabled());
    // The cursor and the zoomer exclude each other as well.
    QVERIFY(!manager.isZoomerEnabled());

    manager.setTrackerEnabled(false);
    QVERIFY(!manager.isTrackerEnabled());
    manager.setMagnifierEnabled(false);
    QVERIFY(manager.isCursorEnabled());
    QVERIFY(!manager.isMagnifierEnabled());

    const QList<QwtPlot*> plots = manager.getPlots();
    QCOMPARE(plots.size(), 2);
    QCOMPARE(plots[0], static_cast<QwtPlot*>(manager.getPressurePlot()));
    // The manager lists two plot slots; the second holds no plot.
    QCOMPARE(plots[1], static_cast<QwtPlot*>(nullptr));
}

void ScalingTest::wheelStopsDecadeAutoscale_data()
{
    QTest::addColumn<bool>("magnifiers");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("decadeAfter");
    QTest::newRow("magnifiers off") << false << int(Qt::NoModifier) << true;
    // With magnifiers on, one wheel notch stops decade autoscale, with or without a modifier the
    // magnifier does not use.
    QTest::newRow("magnifiers on") << true << int(Qt::NoModifier) << false;
    QTest::newRow("on, unused modifier") << true << int(Qt::AltModifier) << false;
}

void ScalingTest::wheelStopsDecadeAutoscale()
{
    QFETCH(bool, magnifiers);
    QFETCH(int, modifiers);
    QFETCH(bool, decadeAfter);
    PlotPressure plot;
    plot.resize(600, 400);
    plot.setMagnifierEnabled(magnifiers);
    plot.enableDecadeAutoscale(true);
    // An angle delta of 120 is one standard wheel notch upward.
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(0, 0), QPoint(0, 120), Qt::NoButton,
                      Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot.canvas(), &wheel);
    QCOMPARE(plot.isDecadeAutoscaleEnabled(), decadeAfter);
}

void ScalingTest::axisDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("decadeAfter");
    QTest::addColumn<double>("upperAfter");
    QTest::newRow("cancel unchanged") << false << false << true << 1000.0;
    // Cancelling a dialog that changed the range still ends decade autoscale, but the upper bound
    // returns to 1000.
    QTest::newRow("cancel changed") << false << true << false << 1000.0;
    QTest::newRow("ok unchanged") << true << false << true << 1000.0;
    // Only an accepted change keeps the new upper bound of 50.
    QTest::newRow("ok changed") << true << true << false << 50.0;
}

// The dialog lives in a higher layer; a scripted runner stands in for it.
void ScalingTest::axisDialog()
{
    QFETCH(bool, accept);
    QFETCH(bool, change);
    QFETCH(bool, decadeAfter);
    QFETCH(double, upperAfter);
    PlotPressure plot;
    plot.setAxisScale(QwtPlot::yLeft, 1e-3, 1000.0);
    plot.enableDecadeAutoscale(true);
    double seenFactor = 0;
    FakeServices dialogs;
    // Stands in for the dialog: it records the unit factor passed and, when asked, changes the
    // range before returning the result.
    dialogs.axisDialog = [&](Plot* p, double factor) {
        seenFactor = factor;
        if (change)
            p->setAxisScale(QwtPlot::yLeft, 1e-3, 50.0);
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    QVERIFY(plot.getAxisPicker());
    // Invoked by name on the picker, so the plot's handler runs with the picker as sender.
    QMetaObject::invokeMethod(static_cast<QObject*>(plot.getAxisPicker()), "doubleClickedLeft");
    // Cleared so no later call reaches the lambda and its captured locals.
    dialogs.axisDialog = {};
    QCOMPARE(seenFactor, 1.0);
    QCOMPARE(plot.isDecadeAutoscaleEnabled(), decadeAfter);
    QCOMPARE(plot.getAxisYMax(), upperAfter);

    // From anyone else the slot does nothing.
    plot.enableDecadeAutoscale(true);
    plot.doubleClickedAxis();
    QVERIFY(plot.isDecadeAutoscaleEnabled());
}

void ScalingTest::logAxisRangeRule_data()
{
    QTest::addColumn<double>("fixedLow");
    QTest::addColumn<double>("fixedHigh");
    QTest::addColumn<double>("lowestPositive");  // of the readings
    QTest::addColumn<double>("highest");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    // Readings of a pump-down from 1013 mbar to 2e-3 mbar; default range 1e-10 .. 2000.
    QTest::newRow("linear dialog's 0 .. 1200") << 0.0 << 1200.0 << 2e-3 << 1013.0 << false << 1e-3 << 1519.5;
    QTest::newRow("lower bound below 0") << -100.0 << 1200.0 << 2e-3 << 1013.0 << false << 1e-3 << 1519.5;
    QTest::newRow("upper bound 0") << -10.0 << 0.0 << 2e-3 << 1013.0 << false << 1e-3 << 1519.5;
    QTest::newRow("both bounds below 0") << -1350.0 << -50.0 << 2e-3 << 1013.0 << false << 1e-3 << 1519.5;
    QTest::newRow("empty range") << 5.0 << 5.0 << 2e-3 << 1013.0 << false << 1e-3 << 1519.5;
    QTest::newRow("bound not a number") << nan << 1200.0 << 2e-3 << 1013.0 << false << 1e-3 << 1519.5;
    // A single reading of 4 gives 2 .. 6.
    QTest::newRow("one reading") << 0.0 << 1200.0 << 4.0 << 4.0 << false << 2.0 << 6.0;
    QTest::newRow("no readings: default range") << 0.0 << 1200.0 << inf << -inf << false << 1e-10 << 2000.0;
    // Readings with nothing above 0 fall back to the default range.
    QTest::newRow("no reading above 0: default range") << 0.0 << 1200.0 << inf << -3.0 << false << 1e-10 << 2000.0;
    // A range the logarithmic axis can show is the user's: it stays, readings beyond it or not.
    QTest::newRow("user's log range") << 1e-6 << 100.0 << 2e-3 << 1013.0 << true << 1e-6 << 100.0;
    QTest::newRow("positive linear range") << 1.0 << 1200.0 << 2e-3 << 1013.0 << true << 1.0 << 1200.0;
}

// Which range a fixed pressure axis keeps when it becomes logarithmic.
void ScalingTest::logAxisRangeRule()
{
    QFETCH(double, fixedLow);
    QFETCH(double, fixedHigh);
    QFETCH(double, lowestPositive);
    QFETCH(double, highest);
    QFETCH(bool, kept);
    QFETCH(double, low);
    QFETCH(double, high);
    logaxis::Readings readings;
    // A highest reading of minus infinity stands for no readings, so none are added.
    if (highest > -std::numeric_limits<double>::infinity())
        readings.add(lowestPositive, highest);
    // The result is empty when the fixed range may stay and holds the new range otherwise.
    const std::optional<logaxis::Range> r = logaxis::rescaleFor({fixedLow, fixedHigh}, readings, {1e-10, 2000.0});
    QCOMPARE(!r, kept);
    const logaxis::Range shown = r ? *r : logaxis::Range{fixedLow, fixedHigh};
    QVERIFY2(near(shown.lower, low) && near(shown.upper, high),
             qPrintable(QStringLiteral("%1 .. %2").arg(shown.lower).arg(shown.upper)));
}

void ScalingTest::fixedRangeOntoTheLogAxis_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("autoscaled");
    QTest::addColumn<double>("fixedLow");
    QTest::addColumn<double>("fixedHigh");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("decadeAfter");
    // The readings: 1013 .. 2e-3 mbar, and on a hidden curve 0, 40 and 1500 mbar.
    QTest::newRow("0 .. 1200: fits every curve") << "mbar" << false << 0.0 << 1200.0 << 1e-3 << 2250.0 << true;
    // The same readings in Pa, a factor of 100: 0.1 .. 225000.
    QTest::newRow("in Pa") << "Pa" << false << 0.0 << 120000.0 << 0.1 << 225000.0 << true;
    QTest::newRow("user's range stays") << "mbar" << false << 1e-6 << 100.0 << 1e-6 << 100.0 << false;
    // An autoscaled axis is fitted only to the shown readings above 0.
    QTest::newRow("autoscaled: the shown readings above 0") << "mbar" << true << 0.0 << 0.0 << 2e-3 << 1013.0 << false;
}

// A range fixed on the linear pressure axis carried onto the logarithmic one: what the plot
// shows after the switch.
void ScalingTest::fixedRangeOntoTheLogAxis()
{
    QFETCH(QString, unit);
    QFETCH(bool, autoscaled);
    QFETCH(double, fixedLow);
    QFETCH(double, fixedHigh);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, decadeAfter);
    units->manager.setPressureUnit(unit);
    PlotPressure plot;
    plot.resize(600, 400);
    plot.setLogarithmicAxisY(false);
    FakeChannel shown, hidden;
    PlotCurve a(QStringLiteral("a")), b(QStringLiteral("b"));
    a.setDataPointer(&shown.md);
    b.setDataPointer(&hidden.md);
    a.attachToPlot(&plot);
    b.attachToPlot(&plot);
    b.setVisible(false);
    for (double v : {1013.0, 5.0, 2e-3})
        shown.add(shown.md.times.size(), v);
    for (double v : {0.0, 40.0, 1500.0})
        hidden.add(hidden.md.times.size(), v);
    if (autoscaled)
        plot.setAxisAutoScale(QwtPlot::yLeft, true);
    else
        plot.setAxisScale(QwtPlot::yLeft, fixedLow, fixedHigh, 0);
    // Decade steps are off before the switch, so what the switch itself turns on shows in
    // decadeAfter.
    plot.enableDecadeAutoscale(false);
    plot.doReplot();

    plot.setLogarithmicAxisY(true);
    plot.updateAxes();
    const double lower = plot.getAxisYMin(), upper = plot.getAxisYMax();
    const QString got = QStringLiteral("%1 .. %2").arg(lower).arg(upper);
    if (autoscaled)  // the library rounds to decades around the visible readings
        QVERIFY2(lower > 0.1 * low && lower <= low && upper >= high && upper <= 10 * high, qPrintable(got));
    else
        QVERIFY2(near(lower, low) && near(upper, high), qPrintable(got));
    QCOMPARE(plot.axisAutoScale(QwtPlot::yLeft), autoscaled);
    // A range refitted to the readings follows new ones; the user's range stays still.
    QCOMPARE(plot.isDecadeAutoscaleEnabled(), decadeAfter);

    // Back on the linear axis a fixed range stays as it is.
    plot.setLogarithmicAxisY(false);
    // An autoscaled axis is refitted on the linear axis, so only a fixed range is compared.
    if (!autoscaled)
        QVERIFY2(near(plot.getAxisYMin(), lower) && near(plot.getAxisYMax(), upper),
                 qPrintable(QStringLiteral("%1 .. %2").arg(plot.getAxisYMin()).arg(plot.getAxisYMax())));
    a.detachFromPlot();
    b.detachFromPlot();
}

QTEST_MAIN(ScalingTest)
#include "test_plot_scaling.moc"
