// Moving a curve along the time axis with the curve mover, through the plot's switch.

#include "curvemover.h"
#include "fakeservices.h"
#include "curvepicker.h"
#include "markercurve.h"
#include "seriesdata.h"
#include "plotmarker.h"
#include "plottoolsfixture.h"
#include "recordingprompts.h"

#include <qwt_plot_shapeitem.h>

#include <QSignalSpy>
#include <QtTest>

namespace
{
// The test curve's pressure is 10 plus the time, so a point on it can be found from any time; for
// example, time 20 lies at pressure 30.
double ramp(double t)
{
    return 10.0 + t;
}
}

// Each slot builds its own ToolPlot, switches the curve mover on through the plot and drives it
// with synthetic presses, moves and releases.
class TestPlotToolsMover : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dragMovesCurveAndSeries();
    void moveKeepsFastStoreAndMarkers();
    void markerLabelsShowMovedCurve();
    void clickOnEmptyCanvasMovesNothing();
    void twoButtonsDoNotMove();
    void curveBeingMeasuredIsNotMoved();
    void deletedCurveIsReleased();
};

void TestPlotToolsMover::dragMovesCurveAndSeries()
{
    ToolPlot f("Gauge 1", ramp, 101, 200.0, 0.0, 200.0);
    f.md.errorTimes << 30.5 << 70.5;
    // Gives the curve a leakage-rate marking so the test can check that the shape travels with the
    // data.
    f.curve->setLeakageRate(QRectF(10.0, 20.0, 20.0, 30.0), 2.0);
    f.plot.setAutoReplot(true);
    f.plot.setAxisAutoScale(QwtPlot::xBottom, true);
    f.plot.setAxisAutoScale(QwtPlot::yLeft, true);
    f.plot.setAxisScale(QwtPlot::xBottom, 0.0, 200.0);  // fixed again for the pixel arithmetic
    f.plot.setAxisScale(QwtPlot::yLeft, 0.0, 200.0);
    f.plot.replot();
    // Time autoscale is switched back on after the fixed replot, and its state is saved so the end
    // of the drag can be checked to restore it.
    f.plot.setAxisAutoScale(QwtPlot::xBottom, true);
    const bool xAutoBefore = f.plot.axisAutoScale(QwtPlot::xBottom);

    CurveMover* mover = f.plot.getCurveMover();
    QVERIFY(mover);
    f.plot.setCurveMoverEnabled(true);
    QSignalSpy moved(mover, &CurveMover::curveMoved);
    QSignalSpy changed(f.curve, &PlotCurve::curveDataChanged);

    // the very first press after switching on selects and grabs the curve
    const QPoint from = f.pixel(20.0, ramp(20.0));
    const QPoint to = from + QPoint(120, 40);
    // The expected shift comes from the inverse-transformed pixel positions, because the mover
    // works in plot time, not in pixels.
    const double dx = f.value(to).x() - f.value(from).x();
    f.drag(from, to);

    QCOMPARE(mover->getSelectedCurve(), f.curve);
    QCOMPARE(moved.count(), 1);
    QVERIFY(qFuzzyCompare(moved.first().first().toDouble(), dx));
    QCOMPARE(changed.count(), 1);
    // qFuzzyCompare cannot compare with 0.0, and the first sample time is 0 before the move, so
    // both sides are shifted by 1.
    QVERIFY(qFuzzyCompare(f.md.times.first() + 1.0, dx + 1.0));
    QVERIFY(qFuzzyCompare(f.md.times.last(), 100.0 + dx));
    QVERIFY(qFuzzyCompare(f.md.errorTimes.at(0), 30.5 + dx));
    QVERIFY(qFuzzyCompare(f.md.errorTimes.at(1), 70.5 + dx));
    QVERIFY(qFuzzyCompare(f.curve->sample(50).x(), 50.0 + dx));
    QCOMPARE(f.curve->sample(50).y(), ramp(50.0));  // time only
    QVERIFY(qFuzzyCompare(f.curve->getTimeOffset(), dx));

    // the marking moved along: width kept, pressures as stored times the unit factor
    QwtPlotShapeItem* item = f.curve->getLeackageRateShapeItemPointer();
    QVERIFY(item);
    const QRectF r = item->boundingRect();
    const double uf = f.curve->getUnitFactor();
    QVERIFY(qFuzzyCompare(r.left(), 10.0 + dx));
    QVERIFY(qFuzzyCompare(r.width(), 20.0));
    // Width stays in time units, while top and height are the stored pressures 20 and 30 scaled by
    // the curve's unit factor.
    QVERIFY(qFuzzyCompare(r.top(), 20.0 * uf));
    QVERIFY(qFuzzyCompare(r.height(), 30.0 * uf));
    QVERIFY(qFuzzyCompare(f.curve->getLeakageRateRect().left(), 10.0 + dx));

    // replot and time autoscale come back, the pressure axis stays fixed
    QVERIFY(f.plot.autoReplot());
    QCOMPARE(f.plot.axisAutoScale(QwtPlot::xBottom), xAutoBefore);
    // setAxisScale on the pressure axis switched its autoscale off earlier, and the drag must not
    // turn it back on.
    QVERIFY(!f.plot.axisAutoScale(QwtPlot::yLeft));

    // a second drag starts again from the moved data
    const QPoint from2 = f.pixel(40.0 + dx, ramp(40.0));
    f.drag(from2, from2 + QPoint(-60, 0));
    QCOMPARE(moved.count(), 2);
    QVERIFY(moved.last().first().toDouble() < 0.0);
    QCOMPARE(changed.count(), 2);
    // Offsets add up: the total time offset is the first shift plus the negative second one.
    QVERIFY(qFuzzyCompare(f.curve->getTimeOffset(), dx + moved.last().first().toDouble()));
}

// After a move the curve draws from its view of the series again (not a copy of the points),
// and its status markers stay at the moved times through later updates.
void TestPlotToolsMover::moveKeepsFastStoreAndMarkers()
{
    ToolPlot f("Gauge 1", ramp, 101, 200.0, 0.0, 200.0);
    f.md.flags.set(20, 2);
    f.md.flags.set(60, 4);
    // Clearing and rebuilding the curve data turns the flags at samples 20 and 60 into marker
    // curves 0 and 1 at those times.
    f.curve->clearPrivateData();
    f.curve->newCurveData();
    QCOMPARE(f.curve->markerCurve(0)->sample(0).x(), 20.0);
    f.plot.setAxisScale(QwtPlot::xBottom, 0.0, 200.0);
    f.plot.setAxisScale(QwtPlot::yLeft, 0.0, 200.0);
    f.plot.replot();
    QVERIFY(f.curve->drawsFromOwnStore());

    f.plot.setCurveMoverEnabled(true);
    const QPoint from = f.pixel(30.0, ramp(30.0));
    const QPoint to = from + QPoint(100, 0);
    const double dx = f.value(to).x() - f.value(from).x();
    // Press and move without releasing, so the state in the middle of the drag can be checked.
    f.press(from);
    f.moveTo(to, Qt::LeftButton);
    // while dragging only the drawing moves
    QCOMPARE(f.md.times.at(20), 20.0);
    QVERIFY(f.curve->drawsFromOwnStore());
    f.release(to);

    QVERIFY(f.curve->drawsFromOwnStore());
    const auto* store = dynamic_cast<const SeriesData*>(f.curve->data());
    QVERIFY(store && store->isView());
    // After release the drag offset is back to 0; the shift now lives in the series times that the
    // view shows.
    QCOMPARE(f.curve->getDragOffset(), 0.0);
    QVERIFY(qFuzzyCompare(f.curve->markerCurve(0)->sample(0).x(), 20.0 + dx));
    QVERIFY(qFuzzyCompare(f.curve->markerCurve(1)->sample(0).x(), 60.0 + dx));

    // A rebuild from the moved series must place each marker once at its new time, not add a
    // second point.
    f.curve->newCurveData();
    QVERIFY(qFuzzyCompare(f.curve->markerCurve(0)->sample(0).x(), 20.0 + dx));
    QVERIFY(qFuzzyCompare(f.curve->markerCurve(1)->sample(0).x(), 60.0 + dx));
    QCOMPARE(int(f.curve->markerCurve(0)->dataSize()), 1);
}

// A marker's label shows the moved curve's value at the marker's time as soon as the drag ends,
// not at some later redraw.
void TestPlotToolsMover::markerLabelsShowMovedCurve()
{
    ToolPlot f("Gauge 1", ramp, 101, 200.0, 0.0, 200.0);
    // Same number text as the marker label: locale-aware exponent form with three decimals and
    // field width 4.
    auto valueText = [](double v) { return QStringLiteral("%L1").arg(v, 4, 'E', 3); };
    // A click with the marker tool sets one marker near time 50; the tool is switched off again so
    // later presses reach the mover.
    f.plot.setPlotMarkerEnabled(true);
    const QPoint at = f.pixel(50.0, ramp(50.0));
    f.press(at);
    f.release(at);
    f.plot.setPlotMarkerEnabled(false);
    PlotMarker* markers = f.plot.getPlotMarker();
    QCOMPARE(markers->markerCount(), 1);
    // The marker's exact time is read back because the click pixel only lands near time 50.
    const double time = f.plot.getMarkerData().first().pointX;
    QVERIFY(markers->markerAt(0)->label().text().contains(valueText(ramp(time))));

    f.plot.setCurveMoverEnabled(true);
    const QPoint from = f.pixel(20.0, ramp(20.0));
    const QPoint to = from + QPoint(120, 0);
    f.drag(from, to);
    const double dx = f.curve->getTimeOffset();
    // A shift of more than 20 makes the old and new values at the marker time differ clearly in
    // the label text.
    QVERIFY(dx > 20.0);

    const QString label = markers->markerAt(0)->label().text();
    // The series moved right by dx, so at the marker's time the curve now holds the value that was
    // at time - dx.
    QVERIFY2(label.contains(valueText(ramp(time - dx))), qPrintable(label));
    QVERIFY2(!label.contains(valueText(ramp(time))), qPrintable(label));
}

void TestPlotToolsMover::clickOnEmptyCanvasMovesNothing()
{
    ToolPlot f("Gauge 1", ramp, 50, 100.0, 0.0, 200.0);
    f.plot.setAutoReplot(true);
    f.plot.setCurveMoverEnabled(true);
    QSignalSpy moved(f.plot.getCurveMover(), &CurveMover::curveMoved);
    const sampleSeries<double> times = f.md.times;

    // At time 80 the ramp is at 90, so pressure 190 is far from the curve and the press selects
    // nothing.
    const QPoint empty = f.pixel(80.0, 190.0);
    f.drag(empty, empty + QPoint(50, 0));

    // Even an empty drag ends with one curveMoved signal, carrying a shift of 0.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().first().toDouble(), 0.0);
    QCOMPARE(f.md.times, times);
    QVERIFY(f.plot.autoReplot());
    QVERIFY(!f.plot.getCurveMover()->getSelectedCurve());
}

void TestPlotToolsMover::twoButtonsDoNotMove()
{
    ToolPlot f("Gauge 1", ramp, 50, 100.0, 0.0, 200.0);
    f.plot.setCurveMoverEnabled(true);
    QSignalSpy moved(f.plot.getCurveMover(), &CurveMover::curveMoved);
    const sampleSeries<double> times = f.md.times;

    const QPoint from = f.pixel(10.0, ramp(10.0));
    f.press(from);
    // With both buttons held during the move, the release still reports a shift of 0 and the times
    // stay as they were.
    f.moveTo(from + QPoint(80, 0), Qt::LeftButton | Qt::RightButton);
    f.release(from + QPoint(80, 0));

    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().first().toDouble(), 0.0);
    QCOMPARE(f.md.times, times);
}

void TestPlotToolsMover::curveBeingMeasuredIsNotMoved()
{
    // The recording prompt collects the texts shown to the user, so the refusal message can be
    // checked.
    RecordingUserPrompt prompt;
    FakeServices services;
    services.userPrompt = &prompt;
    ToolPlot f("Gauge 1", ramp, 50, 100.0, 0.0, 200.0);
    // Starts a measurement on the curve's data so the mover sees it as running.
    f.md.prepareMeasure(measureCfg{&f.dev, device::combi}, 3600000);
    f.md.startMeasure();
    QVERIFY(f.md.isRunning());
    // starting cleared the curve's scan: show the samples again
    emit f.md.new_data_available();
    f.plot.setAxisScale(QwtPlot::xBottom, 0.0, 100.0);
    f.plot.setAxisScale(QwtPlot::yLeft, 0.0, 200.0);
    f.plot.replot();
    const sampleSeries<double> times = f.md.times;
    f.plot.setCurveMoverEnabled(true);

    const QPoint from = f.pixel(10.0, ramp(10.0));
    f.drag(from, from + QPoint(100, 0));

    // The curve is still selected, but its times and offset stay untouched while it is being
    // measured.
    QCOMPARE(f.plot.getCurveMover()->getSelectedCurve(), f.curve);
    QCOMPARE(f.md.times, times);
    QCOMPARE(f.curve->getTimeOffset(), 0.0);
    QVERIFY(prompt.hasText("being measured"));

    // Ends the running measurement before the fixture is destroyed.
    f.md.stopMeasure();
}

void TestPlotToolsMover::deletedCurveIsReleased()
{
    ToolPlot f("Gauge 1", ramp, 50, 100.0, 0.0, 200.0);
    f.plot.setCurveMoverEnabled(true);
    CurveMover* mover = f.plot.getCurveMover();
    QSignalSpy moved(mover, &CurveMover::curveMoved);

    const QPoint at = f.pixel(10.0, ramp(10.0));
    // A click without movement selects the curve and already emits one curveMoved, which is why
    // the count reaches 2 later.
    f.press(at);
    f.release(at);
    QCOMPARE(mover->getSelectedCurve(), f.curve);

    delete f.curve;
    f.curve = nullptr;
    // Deleting the curve must clear the pointer held by both the mover and its picker.
    QVERIFY(!mover->getSelectedCurve());
    QVERIFY(!mover->getCurvePicker()->getSelectedCurve());
    // A drag after the deletion reaches no curve and reports a shift of 0.
    f.drag(at, at + QPoint(60, 0));
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.last().first().toDouble(), 0.0);
}

QTEST_MAIN(TestPlotToolsMover)
#include "test_plottools_mover.moc"
