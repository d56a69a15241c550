// Magnifier limits (time span, pressure range, log decade test), wheel modifiers, pinch, panner.

#include "plotmagnifier.h"
#include "plotpanner.h"
#include "plotunits.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_engine.h>

#include <QPinchGesture>
#include <QSignalSpy>
#include <QtTest>

namespace
{
// Bounds of one axis as read back after a zoom. A test compares the span (hi − lo) on the time
// axis and the ratio (hi / lo) on a log pressure axis.
struct Range
{
    double lo, hi;
};

// Reads the bounds the plot now holds in the axis's scale division.
Range range(QwtPlot* plot, int axis)
{
    const QwtScaleDiv& d = plot->axisScaleDiv(axis);
    return {d.lowerBound(), d.upperBound()};
}

// A plot with the three magnifiers set up the way the measurement plot does it.
struct Fixture
{
    QwtPlot plot;
    PlotMagnifier* both = nullptr;
    PlotMagnifier* timeOnly = nullptr;
    PlotMagnifier* pressureOnly = nullptr;

    // logY picks a log pressure axis from 1e-6 to 1e-2 instead of a linear one from 0 to 1000; the
    // time axis is 0 to 100 s either way. The plot is shown and replotted before the magnifiers
    // are made, so the canvas has a real size and valid scale maps before any event or transform.
    explicit Fixture(bool logY)
    {
        plot.setCanvas(new QwtPlotCanvas);
        if (logY)
            plot.setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine);
        plot.setAxisScale(QwtPlot::xBottom, 0.0, 100.0);
        plot.setAxisScale(QwtPlot::yLeft, logY ? 1e-6 : 0.0, logY ? 1e-2 : 1000.0);
        plot.resize(640, 480);
        plot.show();
        plot.replot();
        QWidget* canvas = plot.canvas();
        // Each magnifier works only on the bottom and left axes; top and right are switched off
        // explicitly. The modifier separates them: a plain wheel moves both axes, Ctrl moves time
        // only and Shift moves pressure only.
        auto make = [&](bool x, bool y, Qt::KeyboardModifiers mods) {
            auto* m = new PlotMagnifier(canvas);
            m->setAxisEnabled(QwtPlot::xBottom, x);
            m->setAxisEnabled(QwtPlot::xTop, false);
            m->setAxisEnabled(QwtPlot::yLeft, y);
            m->setAxisEnabled(QwtPlot::yRight, false);
            m->setWheelModifiers(mods);
            return m;
        };
        both = make(true, true, Qt::NoModifier);
        timeOnly = make(true, false, Qt::ControlModifier);
        pressureOnly = make(false, true, Qt::ShiftModifier);
        // one shared reference span, as the plot relays it
        for (PlotMagnifier* from : {both, timeOnly, pressureOnly})
            for (PlotMagnifier* to : {both, timeOnly, pressureOnly})
                QObject::connect(from, &PlotMagnifier::firstScrolling, to,
                                 &PlotMagnifier::setFirstScrolling);
    }

    // Sends one wheel event at the canvas centre with angle delta (0, delta); 120 is one standard
    // notch. The pixel delta is empty, so the angle delta alone carries the step.
    void wheel(Qt::KeyboardModifiers mods, int delta)
    {
        const QPoint pos(plot.canvas()->width() / 2, plot.canvas()->height() / 2);
        QWheelEvent event(QPointF(pos), QPointF(plot.canvas()->mapToGlobal(pos)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        // sendEvent dispatches at once instead of queueing, which lets callers read the axes right
        // after wheel returns.
        QApplication::sendEvent(plot.canvas(), &event);
    }
};
}

class TestPlotToolsMagnifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:

    void decade_data();
    void decade();
    void pressureLimits_data();
    void pressureLimits();
    void timeSpanLimits();
    void wheelModifiers_data();
    void wheelModifiers();
    void factorOneOnlyAfterSavedState();
    void pinchZoomsEveryThirdEvent();
    void pannerMovesOnlyLeftAndBottom();
};

// Each row pairs a value with the power of ten expected from decadeOf. For example, 3.456e-5 gives
// 1e-5 and 0.05 gives 1e-2. 9.996e-5 is expected to land in 1e-4, and zero maps to 1.0.
void TestPlotToolsMagnifier::decade_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("decade");
    QTest::newRow("3.456e-5") << 3.456e-5 << 1e-5;
    QTest::newRow("rounds up into next decade") << 9.996e-5 << 1e-4;
    QTest::newRow("zero") << 0.0 << 1.0;
    QTest::newRow("1e-10") << 1e-10 << 1e-10;
    QTest::newRow("0.05") << 0.05 << 1e-2;
}

void TestPlotToolsMagnifier::decade()
{
    QFETCH(double, value);
    QFETCH(double, decade);
    QCOMPARE(PlotUnits::decadeOf(value), decade);
}

// Read together, the rows set these rules. Absolute linear ranges clamp to 1e-10 … 2000, times the
// factor (1e-8 … 200000 at factor 100). Relative ones allow a low end down to -2000. Log ranges
// need a span above the decade of the low end: 3e-5 … 5e-5 spans 2e-5 > 1e-5 and passes, 3e-5 …
// 3.5e-5 spans 5e-6 and is refused, and 0.5 … 0.55 spans 0.05 < 0.1 and is refused.
void TestPlotToolsMagnifier::pressureLimits_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<double>("newLo");
    QTest::addColumn<double>("newHi");

    QTest::newRow("lin absolute clamps both ends")
        << -50.0 << 3000.0 << 1.0 << false << false << true << 1e-10 << 2000.0;
    QTest::newRow("lin relative may go to -2000")
        << -2500.0 << 100.0 << 1.0 << false << true << true << -2000.0 << 100.0;
    QTest::newRow("lin relative keeps -30") << -30.0 << 100.0 << 1.0 << false << true << true
                                            << -30.0 << 100.0;
    QTest::newRow("lin span 0.01 refused") << 1.0 << 1.005 << 1.0 << false << false << false
                                           << 0.0 << 0.0;
    QTest::newRow("lin in Pa clamps in mbar") << -10.0 << 300000.0 << 100.0 << false << false
                                              << true << 1e-8 << 200000.0;
    QTest::newRow("log below decade refused") << 3e-5 << 3.5e-5 << 1.0 << true << false << false
                                              << 0.0 << 0.0;
    QTest::newRow("log above decade applied") << 3e-5 << 5e-5 << 1.0 << true << false << true
                                              << 3e-5 << 5e-5;
    QTest::newRow("log narrow high range refused") << 0.5 << 0.55 << 1.0 << true << false << false
                                                   << 0.0 << 0.0;
    QTest::newRow("log wide range clamped") << 1e-12 << 5000.0 << 1.0 << true << true << true
                                            << 1e-10 << 2000.0;
}

void TestPlotToolsMagnifier::pressureLimits()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, factor);
    QFETCH(bool, logarithmic);
    QFETCH(bool, relative);
    QFETCH(bool, applied);

    double l = lo;
    double h = hi;
    // limitPressureRange adjusts l and h in place and returns whether the range may be applied at
    // all; working on copies leaves the fetched row values untouched.
    QCOMPARE(PlotMagnifier::limitPressureRange(l, h, factor, logarithmic, relative), applied);
    // On a refused range l and h are not checked, so the expected bounds of refused rows are never
    // fetched.
    if (applied) {
        QFETCH(double, newLo);
        QFETCH(double, newHi);
        // qFuzzyCompare is relative, so 1e-10 and 2000 are both checked to the same precision.
        QVERIFY2(qFuzzyCompare(l, newLo), qPrintable(QString::number(l)));
        QVERIFY2(qFuzzyCompare(h, newHi), qPrintable(QString::number(h)));
    }
}

// Uses the log fixture with the pressure axis of both switched off, so only the time span moves.
// The spy records the span announced on the first scroll.
void TestPlotToolsMagnifier::timeSpanLimits()
{
    Fixture f(true);
    f.both->setAxisEnabled(QwtPlot::yLeft, false);
    QSignalSpy first(f.both, &PlotMagnifier::firstScrolling);

    // first step zooms out by 1.1: the reference span is 110 s, so the limit is 154 s
    f.both->wheelEventScaleCoords(QPointF(50.0, 1e-4));
    // A factor of 0.9 is expected to widen the span by a tenth, from 100 s to 110 s. Being the
    // first step, it emits firstScrolling with 110, which the Fixture connections hand to timeOnly
    // as well.
    f.both->rescale(0.9);
    QCOMPARE(first.count(), 1);
    QCOMPARE(first.first().first().toDouble(), 110.0);
    QCOMPARE(f.timeOnly->getFirstScrollSpan(), 110.0);
    QCOMPARE(range(&f.plot, QwtPlot::xBottom).hi - range(&f.plot, QwtPlot::xBottom).lo, 110.0);

    f.both->rescale(0.9);  // 121
    f.both->rescale(0.9);  // 133.1
    f.both->rescale(0.9);  // 146.41
    const Range before = range(&f.plot, QwtPlot::xBottom);
    QVERIFY(qFuzzyCompare(before.hi - before.lo, 146.41));
    // 146.41 × 1.1 = 161.051 s is above 154 (1.4 × 110). The whole step is refused rather than
    // clipped: the bounds stay exactly, and no second firstScrolling is emitted.
    f.both->rescale(0.9);  // 161.05 > 154: refused
    const Range after = range(&f.plot, QwtPlot::xBottom);
    QCOMPARE(after.lo, before.lo);
    QCOMPARE(after.hi, before.hi);
    QCOMPARE(first.count(), 1);

    // zooming in stops above 1.5 s
    f.plot.setAxisScale(QwtPlot::xBottom, 10.0, 11.8);
    f.plot.replot();
    f.both->wheelEventScaleCoords(QPointF(11.0, 1e-4));
    // 1.8 s × 0.75 = 1.35 s would fall below the 1.5 s floor, so the bounds are expected to stay
    // at 10 and 11.8.
    f.both->rescale(1.25);  // 1.35 s
    QCOMPARE(range(&f.plot, QwtPlot::xBottom).lo, 10.0);
    QCOMPARE(range(&f.plot, QwtPlot::xBottom).hi, 11.8);

    // the shared reference resets with the content scaling
    f.both->resetFirstScrolling();
    // After the reset the magnifier is back in its first-scroll state with no reference span.
    QVERIFY(f.both->isFirstScroll());
    QCOMPARE(f.both->getFirstScrollSpan(), 0.0);
}

// Alt and Ctrl+Shift match none of the three magnifiers' modifiers, so neither axis is expected to
// move.
void TestPlotToolsMagnifier::wheelModifiers_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("timeChanges");
    QTest::addColumn<bool>("pressureChanges");
    QTest::newRow("plain") << int(Qt::NoModifier) << true << true;
    QTest::newRow("ctrl") << int(Qt::ControlModifier) << true << false;
    QTest::newRow("shift") << int(Qt::ShiftModifier) << false << true;
    QTest::newRow("alt") << int(Qt::AltModifier) << false << false;
    QTest::newRow("ctrl+shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << false << false;
}

void TestPlotToolsMagnifier::wheelModifiers()
{
    QFETCH(int, modifiers);
    QFETCH(bool, timeChanges);
    QFETCH(bool, pressureChanges);

    Fixture f(true);
    const Range x0 = range(&f.plot, QwtPlot::xBottom);
    const Range y0 = range(&f.plot, QwtPlot::yLeft);
    // The spy watches only both, so it counts one replot for a plain wheel and none for the other
    // rows, even where timeOnly or pressureOnly zoomed.
    QSignalSpy replots(f.both, &PlotMagnifier::replot);

    f.wheel(Qt::KeyboardModifiers(modifiers), 120);  // one notch in: the spans shrink

    const Range x1 = range(&f.plot, QwtPlot::xBottom);
    const Range y1 = range(&f.plot, QwtPlot::yLeft);
    QCOMPARE(x1.hi - x1.lo < x0.hi - x0.lo, timeChanges);
    // On the log axis the visible extent is the ratio hi/lo, not the difference, so the ratio
    // tells whether pressure zoomed. A notch in must make it smaller.
    QCOMPARE(!qFuzzyCompare(y1.hi / y1.lo, y0.hi / y0.lo), pressureChanges);
    if (pressureChanges)
        QVERIFY(y1.hi / y1.lo < y0.hi / y0.lo);
    QCOMPARE(replots.count(), modifiers == int(Qt::NoModifier) ? 1 : 0);

    // the zoom centre is the point under the cursor, so it stays in place
    if (timeChanges) {
        // Maps the canvas-centre pixel, where the wheel event was sent, back to a time; that time
        // has to lie inside the new bounds.
        const double cx = f.plot.invTransform(QwtPlot::xBottom, f.plot.canvas()->width() / 2);
        QVERIFY(x1.lo < cx && cx < x1.hi);
    }
}

void TestPlotToolsMagnifier::factorOneOnlyAfterSavedState()
{
    Fixture f(true);
    // Pressure is set wider than 1e-10 … 2000, so the clamp done by saveOriginalScrollState
    // becomes visible.
    f.plot.setAxisScale(QwtPlot::yLeft, 1e-12, 1e4);
    f.plot.replot();
    QSignalSpy replots(f.both, &PlotMagnifier::replot);

    // Before a state is saved, a factor of 1 changes nothing and emits no replot; the out-of-range
    // 1e-12 stays.
    f.both->rescale(1.0);
    QCOMPARE(replots.count(), 0);
    QCOMPARE(range(&f.plot, QwtPlot::yLeft).lo, 1e-12);

    // Saving records the current 100 s time span as the reference, clamps pressure to 1e-10 … 2000
    // and replots once.
    f.both->saveOriginalScrollState();
    QCOMPARE(replots.count(), 1);
    QCOMPARE(f.both->getFirstScrollSpan(), 100.0);
    const Range y = range(&f.plot, QwtPlot::yLeft);
    QVERIFY(qFuzzyCompare(y.lo, 1e-10));
    QVERIFY(qFuzzyCompare(y.hi, 2000.0));

    // with a reference span recorded, a second call does nothing
    f.both->saveOriginalScrollState();
    QCOMPARE(replots.count(), 1);
}

void TestPlotToolsMagnifier::pinchZoomsEveryThirdEvent()
{
    Fixture f(false);
    QSignalSpy replots(f.both, &PlotMagnifier::replot);
    // The gesture is handed straight to pinchTriggered, with no gesture event. Its centre (1200,
    // 800) quartered is (300, 200).
    QPinchGesture gesture;
    gesture.setCenterPoint(QPointF(4 * 300, 4 * 200));
    gesture.setScaleFactor(1.25);

    f.both->pinchTriggered(&gesture);
    f.both->pinchTriggered(&gesture);
    // Two events only move the zoom centre; the third zooms and replots once, and the fourth and
    // fifth add no replot.
    QCOMPARE(replots.count(), 0);
    // the centre is the gesture point scaled by a quarter
    QCOMPARE(f.both->zoomCenter().x(), f.plot.invTransform(QwtPlot::xBottom, 300));
    f.both->pinchTriggered(&gesture);
    QCOMPARE(replots.count(), 1);
    f.both->pinchTriggered(&gesture);
    f.both->pinchTriggered(&gesture);
    QCOMPARE(replots.count(), 1);
}

void TestPlotToolsMagnifier::pannerMovesOnlyLeftAndBottom()
{
    QwtPlot plot;
    plot.setCanvas(new QwtPlotCanvas);
    PlotPanner panner(plot.canvas());
    // Checked right after construction: a closed-hand cursor, and panning limited to the left and
    // bottom axes, the same two the magnifiers use.
    QCOMPARE(panner.cursor().shape(), Qt::ClosedHandCursor);
    QVERIFY(panner.isAxisEnabled(QwtPlot::yLeft));
    QVERIFY(panner.isAxisEnabled(QwtPlot::xBottom));
    QVERIFY(!panner.isAxisEnabled(QwtPlot::yRight));
    QVERIFY(!panner.isAxisEnabled(QwtPlot::xTop));
}

QTEST_MAIN(TestPlotToolsMagnifier)
#include "test_plottools_magnifier.moc"
