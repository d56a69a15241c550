// The leakage-rate picker on a shown plot: selecting a curve, the label, dragging a marker,
// removal, and the refusals.

#include "curvepicker.h"
#include "fakeservices.h"
#include "leakageratepicker.h"
#include "plottoolsfixture.h"
#include "plotunits.h"
#include "recordingprompts.h"

#include <qwt_legend_data.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_shapeitem.h>

#include <QSignalSpy>
#include <QtTest>
#include <cmath>

namespace
{
// Shown ToolPlot with one curve given by the pressure function. The volume dialog is replaced by a
// stub whose answer, call count and cancel flag the tests control.
struct Picker
{
    ToolPlot f;
    LeakageRatePicker* lr;
    RecordingUserPrompt prompt;
    FakeServices services;
    int volumeAsked = 0;
    double volume = 10.0;
    bool cancel = false;

    Picker(const QString& title, std::function<double(double)> pressure, double yMin, double yMax)
        : f(title, std::move(pressure), 101, 110.0, yMin, yMax)
    {
        // User prompts are recorded and answered from prompt.answers.
        services.userPrompt = &prompt;
        // Default rate units for the labels. The destructor clears the source again so later tests
        // start without it.
        PlotUnits::setRateUnitsSource([] { return RateUnits(); });
        lr = f.plot.getLeakageRatePicker();
        // The stub writes volume and returns false when cancel is set, which the picker treats as
        // a cancelled volume.
        lr->setVolumeInput([this](QWidget*, double, double* v) {
            ++volumeAsked;
            *v = volume;
            return !cancel;
        });
        f.plot.setLeakageRatePickerEnabled(true);
    }
    ~Picker()
    {
        PlotUnits::setRateUnitsSource({});
    }
    // Clicks the curve's sample int(t), so t must be a whole number in 0..100.
    void clickCurve(double t)
    {
        const QPoint p = f.pixel(t, f.md.values.at(int(t)));
        f.press(p);
        f.release(p);
    }
    QString label() const { return lr->getShapeItem()->title().text(); }
};

// The linear rise runs from 1e-3 at t = 0 to 1.99e-3 at t = 99.
double rise(double t)
{
    return 1e-3 + 1e-5 * t;
}
}

class TestPlotToolsLeakageRate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void markingOnSyntheticCurves_data();
    void markingOnSyntheticCurves();
    void dragMovesMarkerAlongCurve();
    void clickOnEmptyCanvasAsksToRemove();
    void cancelledVolumeRemoves();
    void tooFewVisiblePointsRefused();
    void deletedCurveIsReleased();
    void zeroPointIsIgnored();
    void restoredMarkingIsTakenOver();
    void markingMovesToAnotherCurve();
    void restoredLabelIsPlainText_data();
    void restoredLabelIsPlainText();
    void renamedCurveRenamesMarking_data();
    void renamedCurveRenamesMarking();
};

void TestPlotToolsLeakageRate::markingOnSyntheticCurves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    // markers go to the lowest (t = 0) and highest (t = 99; the newest sample is not examined)
    // visible pressure: (1.99e-3 - 1e-3) mbar x 10 l / 99 s
    QTest::newRow("linear rise") << "rise"
                                 << "Gauge <1> @10.000000 l, Leakage Rate: 1.00E-04 mbar l/s";
    // p = exp(-0.05 t): ln(p0 / p99) x 10 l / 99 s = 0.05 x 10
    QTest::newRow("exponential pump-down")
        << "pump" << "Gauge <1> @10.000000 l, Pumping Speed: 5.00E-01 l/s";
}

void TestPlotToolsLeakageRate::markingOnSyntheticCurves()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    const bool pump = kind == "pump";
    // The lambda captures nothing, so it converts to the same function pointer type as rise and
    // both branches of ?: agree.
    Picker p("Gauge <1>", pump ? [](double t) { return std::exp(-0.05 * t); } : rise,
             pump ? 0.0 : 0.5e-3, pump ? 1.1 : 2.5e-3);
    QSignalSpy changed(p.lr, &LeakageRatePicker::lrDataChanged);

    p.clickCurve(50.0);

    QCOMPARE(p.volumeAsked, 1);
    QVERIFY(p.lr->isActive());
    QCOMPARE(p.lr->getCurve(), p.f.curve);
    QVERIFY(p.f.curve->hasLeakageRate());
    QCOMPARE(p.f.curve->getLeackageRateShapeItemPointer(), p.lr->getShapeItem());
    QCOMPARE(p.f.curve->getRecipientVolume(), 10.0);
    QCOMPARE(p.label(), expected);
    QVERIFY(p.lr->getShapeItem()->plot() == &p.f.plot);
    QVERIFY(p.lr->getMarker1()->isVisible());
    QCOMPARE(p.lr->getMarker1()->linePen().color(), QColor(Qt::darkBlue));
    QCOMPARE(p.lr->getShapeItem()->brush().color().alpha(), 80);

    // For the pump-down the lowest pressure lies at t = 99, so marker 1 is to the right of marker
    // 2. For the rise it is the other way round.
    const QPointF low = pump ? QPointF(99.0, std::exp(-0.05 * 99)) : QPointF(0.0, rise(0.0));
    const QPointF high = pump ? QPointF(0.0, 1.0) : QPointF(99.0, rise(99.0));
    QCOMPARE(p.lr->getMarker1()->value(), low);
    QCOMPARE(p.lr->getMarker2()->value(), high);
    // The stored rect runs from low to high. For the pump-down its width is 0 - 99 = -99, while
    // the height, 1 - exp(-4.95), stays positive.
    const QRectF stored = p.f.curve->getLeakageRateRect();
    QCOMPARE(stored.x(), low.x());
    QCOMPARE(stored.width(), high.x() - low.x());
    QVERIFY(qFuzzyCompare(stored.y(), low.y()));
    QVERIFY(qFuzzyCompare(stored.height(), high.y() - low.y()));
    QCOMPARE(changed.count(), 0);  // the selecting press is passed on, not a drag

    // switching the tool off hides the markers but keeps the marking
    p.f.plot.setLeakageRatePickerEnabled(false);
    QVERIFY(!p.lr->getMarker1()->isVisible());
    QVERIFY(p.lr->getShapeItem()->isVisible());
    QVERIFY(p.f.curve->hasLeakageRate());
}

void TestPlotToolsLeakageRate::dragMovesMarkerAlongCurve()
{
    Picker p("Gauge 1", rise, 0.5e-3, 2.5e-3);
    const Qt::CursorShape canvasCursor = p.f.canvas()->cursor().shape();
    p.clickCurve(50.0);
    QCOMPARE(p.lr->getMarker2()->value(), QPointF(99.0, rise(99.0)));

    // press on the second marker's vertical band, away from both horizontal bands
    const QPoint band(p.f.pixel(99.0, 0.0).x(), p.f.pixel(0.0, 2.3e-3).y());
    p.f.moveTo(band, Qt::NoButton);
    QCOMPARE(p.f.canvas()->cursor().shape(), Qt::SizeHorCursor);
    QSignalSpy changed(p.lr, &LeakageRatePicker::lrDataChanged);
    p.f.press(band);
    // Pressing on a band emits lrDataChanged once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(p.lr->getCurvePicker()->getSelectedCurve(), p.f.curve);

    // far outside the 7-pixel band: the grabbed band follows the pointer
    const QPoint target = p.f.pixel(60.0, rise(60.0));
    p.f.moveTo(target, Qt::LeftButton);
    p.f.release(target);

    // Marker 2 lands on the curve at t = 60 and marker 1 stays, giving a rect width of 60.
    QCOMPARE(p.lr->getMarker2()->value(), QPointF(60.0, rise(60.0)));
    QCOMPARE(p.lr->getMarker1()->value(), QPointF(0.0, rise(0.0)));
    QCOMPARE(p.f.curve->getLeakageRateRect().width(), 60.0);
    // The rise is linear, so the rate is unchanged: 6e-4 mbar x 10 l / 60 s = 1.00E-04.
    QCOMPARE(p.label(), QStringLiteral("Gauge 1 @10.000000 l, Leakage Rate: 1.00E-04 mbar l/s"));

    // after the release the band is narrow again: far from both markers nothing is grabbed
    const QPoint away = p.f.pixel(30.0, 2.3e-3);
    p.f.moveTo(away, Qt::NoButton);
    QCOMPARE(p.f.canvas()->cursor().shape(), canvasCursor);

    // switched off over a band, the canvas gets its own cursor back
    p.f.moveTo(QPoint(target.x(), band.y()), Qt::NoButton);
    QCOMPARE(p.f.canvas()->cursor().shape(), Qt::SizeHorCursor);
    p.f.plot.setLeakageRatePickerEnabled(false);
    QCOMPARE(p.f.canvas()->cursor().shape(), canvasCursor);
}

void TestPlotToolsLeakageRate::clickOnEmptyCanvasAsksToRemove()
{
    Picker p("Gauge 1", rise, 0.5e-3, 2.5e-3);
    p.clickCurve(50.0);
    // This point is at t = 30 and above the curve, far from it.
    const QPoint empty = p.f.pixel(30.0, 2.3e-3);

    p.prompt.answers.enqueue(QMessageBox::No);
    p.f.press(empty);
    p.f.release(empty);
    QCOMPARE(p.prompt.calls.size(), 1);
    // A warning: what happened is the text, the question below it; Enter keeps the marking.
    const RecordingUserPrompt::Call& asked = p.prompt.calls.first();
    QCOMPARE(asked.type, RecordingUserPrompt::Ask);
    QCOMPARE(asked.kind, int(QMessageBox::Warning));
    QCOMPARE(asked.text, QString("No Curve Selected"));
    QCOMPARE(asked.informativeText, QString("Do you want to remove the leakage rate?"));
    QCOMPARE(int(asked.defaultButton), int(QMessageBox::No));
    // The answer No keeps the marking.
    QVERIFY(p.f.curve->hasLeakageRate());

    QSignalSpy changed(p.lr, &LeakageRatePicker::lrDataChanged);
    p.prompt.answers.enqueue(QMessageBox::Yes);
    p.f.press(empty);
    p.f.release(empty);
    QVERIFY(!p.f.curve->hasLeakageRate());
    QVERIFY(!p.lr->isActive());
    // Yes detaches the shape item and emits lrDataChanged once.
    QVERIFY(!p.lr->getShapeItem()->plot());
    QCOMPARE(changed.count(), 1);

    // inactive: a click on empty canvas asks nothing
    p.f.press(empty);
    p.f.release(empty);
    // With no marking, the call count stays at 2.
    QCOMPARE(p.prompt.calls.size(), 2);
}

void TestPlotToolsLeakageRate::cancelledVolumeRemoves()
{
    Picker p("Gauge 1", rise, 0.5e-3, 2.5e-3);
    p.cancel = true;
    p.clickCurve(50.0);
    // A cancelled volume leaves no marking and no attached markers.
    QCOMPARE(p.volumeAsked, 1);
    QVERIFY(!p.f.curve->hasLeakageRate());
    QVERIFY(!p.lr->isActive());
    QVERIFY(!p.lr->getMarker1()->plot());
}

void TestPlotToolsLeakageRate::tooFewVisiblePointsRefused()
{
    Picker p("Gauge 1", rise, 0.5e-3, 2.5e-3);
    p.f.plot.setAxisScale(QwtPlot::xBottom, 49.5, 51.5);  // samples 50 and 51 visible
    p.f.plot.replot();
    p.clickCurve(50.0);
    QVERIFY(!p.f.curve->hasLeakageRate());
    // A single warning is shown, with Abort as its only button.
    QCOMPARE(p.prompt.calls.size(), 1);
    // a warning whose single button, also the default, is Abort
    const RecordingUserPrompt::Call& told = p.prompt.calls.first();
    QCOMPARE(told.type, RecordingUserPrompt::Ask);
    QCOMPARE(told.kind, int(QMessageBox::Warning));
    QVERIFY(told.text.startsWith("The selected curve has not enough visible measurement points"));
    QCOMPARE(int(told.buttons), int(QMessageBox::Abort));
    QCOMPARE(int(told.defaultButton), int(QMessageBox::Abort));
}

void TestPlotToolsLeakageRate::deletedCurveIsReleased()
{
    Picker p("Gauge 1", rise, 0.5e-3, 2.5e-3);
    p.clickCurve(50.0);
    QwtPlotShapeItem* item = p.lr->getShapeItem();
    // The fixture's pointer is cleared along with the deletion.
    delete p.f.curve;
    p.f.curve = nullptr;
    // The picker already reports no curve.
    QVERIFY(!p.lr->getCurve());

    // moving and dragging over the canvas must not touch the deleted curve
    const QPoint at(200, 200);
    p.f.moveTo(at, Qt::NoButton);
    p.f.press(at);
    p.f.moveTo(at + QPoint(30, 0), Qt::LeftButton);
    p.f.release(at + QPoint(30, 0));
    // Removal still detaches the shape item kept from before the deletion.
    p.lr->removeLeakageRate();
    QVERIFY(!item->plot());
}

void TestPlotToolsLeakageRate::zeroPointIsIgnored()
{
    Picker p("Gauge 1", rise, 0.5e-3, 2.5e-3);
    const QPointF before = p.lr->getMarker1()->value();
    // A value of exactly (0, 0) is ignored. (0, 5) is accepted.
    p.lr->setMarker1Value(QPointF(0.0, 0.0));
    QCOMPARE(p.lr->getMarker1()->value(), before);
    p.lr->setMarker1Value(QPointF(0.0, 5.0));
    QCOMPARE(p.lr->getMarker1()->value(), QPointF(0.0, 5.0));
}

void TestPlotToolsLeakageRate::restoredMarkingIsTakenOver()
{
    Picker p("Gauge 1", rise, 0.5e-3, 2.5e-3);
    // Restored marking: rect from (10, 1.1e-3) spanning 40 s and 0.4e-3 mbar, with a volume of 5
    // l.
    p.f.curve->setLeakageRate(QRectF(10.0, 1.1e-3, 40.0, 0.4e-3), 5.0);
    QwtPlotShapeItem* restored = p.f.curve->getLeackageRateShapeItemPointer();
    QVERIFY(restored);

    // t = 70 lies outside the restored span. The click still takes the marking over without asking
    // for a volume.
    p.clickCurve(70.0);

    QCOMPARE(p.volumeAsked, 0);
    QCOMPARE(p.lr->getShapeItem(), restored);
    QCOMPARE(p.lr->getVolume(), 5.0);
    // The markers sit at the rect corners (10, 1.1e-3) and (50, 1.5e-3).
    QCOMPARE(p.lr->getMarker1()->value(), QPointF(10.0, 1.1e-3));
    QVERIFY(qFuzzyCompare(p.lr->getMarker2()->value().y(), 1.5e-3));
    QCOMPARE(p.lr->getMarker2()->value().x(), 50.0);
    QVERIFY(p.lr->getMarker1()->plot() == &p.f.plot);
    // The rate is 0.4e-3 mbar x 5 l / 40 s = 5.00E-05.
    QCOMPARE(restored->title().text(),
             QStringLiteral("Gauge 1 @5.000000 l, Leakage Rate: 5.00E-05 mbar l/s"));
}

void TestPlotToolsLeakageRate::markingMovesToAnotherCurve()
{
    Picker p("Gauge 1", rise, 0.5e-3, 2.5e-3);
    // The second curve falls from 2.2e-3 by 1e-5 per second, reaching 1.21e-3 at t = 99.
    measureData md2;
    md2.device = &p.f.dev;
    for (int t = 0; t <= 100; ++t) {
        md2.flags.append(0);
        md2.values.append(2.2e-3 - 1e-5 * t);
        md2.times.append(t);
    }
    md2.minimum = md2.values.last();
    md2.maximum = md2.values.first();
    PlotCurve second(QStringLiteral("Gauge 2"));
    second.setDataPointer(&md2);
    second.attachToPlot(&p.f.plot);
    emit md2.new_data_available();
    // The axes are fixed again after attaching, so pixel() maps as in the other tests.
    p.f.plot.setAxisScale(QwtPlot::xBottom, 0.0, 110.0);
    p.f.plot.setAxisScale(QwtPlot::yLeft, 0.5e-3, 2.5e-3);
    p.f.plot.replot();

    p.clickCurve(20.0);
    QVERIFY(p.f.curve->hasLeakageRate());
    // A click on the second curve at t = 80 moves the marking to it.
    const QPoint onSecond = p.f.pixel(80.0, md2.values.at(80));
    p.f.press(onSecond);
    p.f.release(onSecond);

    QCOMPARE(p.lr->getCurve(), &second);
    QVERIFY(second.hasLeakageRate());
    // one marking, named by one curve only
    QVERIFY(!p.f.curve->hasLeakageRate());
    // ln(2.2e-3 / 1.21e-3) x 10 l / 99 s
    QCOMPARE(p.label(), QStringLiteral("Gauge 2 @10.000000 l, Pumping Speed: 6.04E-02 l/s"));
    // The curve is detached from the plot before the stack objects second and md2 are destroyed.
    second.detachFromPlot();
}

// A curve title with markup characters (from a gauge or a file) shows as it stands.
void TestPlotToolsLeakageRate::restoredLabelIsPlainText_data()
{
    QTest::addColumn<bool>("unitChange");
    QTest::newRow("restored") << false;
    QTest::newRow("after a unit change") << true;
}

void TestPlotToolsLeakageRate::restoredLabelIsPlainText()
{
    QFETCH(bool, unitChange);
    // The title holds markup characters that must not be interpreted.
    const QString title = QStringLiteral("<b>G</b> &amp; 1");
    Picker p(title, rise, 0.5e-3, 2.5e-3);
    p.f.curve->setLeakageRate(QRectF(10.0, 1.1e-3, 40.0, 0.4e-3), 5.0);
    if (unitChange)
        p.f.curve->shapeItemUnitChanged();
    const QwtText shown = p.f.curve->getLeackageRateShapeItemPointer()->title();
    QCOMPARE(shown.text(), title + QStringLiteral(" @5.000000 l, Leakage Rate: 5.00E-05 mbar l/s"));
    const QFont font;
    // The size is the same as for a PlainText copy, so the markup is drawn as literal characters.
    QCOMPARE(shown.textSize(font), QwtText(shown.text(), QwtText::PlainText).textSize(font));
}

// The marking's legend entry names the curve: a renamed curve renames it, wherever the marking
// came from.
void TestPlotToolsLeakageRate::renamedCurveRenamesMarking_data()
{
    QTest::addColumn<bool>("restored");
    QTest::newRow("picked") << false;
    QTest::newRow("restored from a file") << true;
}

void TestPlotToolsLeakageRate::renamedCurveRenamesMarking()
{
    QFETCH(bool, restored);
    Picker p("Gauge 1", rise, 0.5e-3, 2.5e-3);
    if (restored)
        p.f.curve->setLeakageRate(QRectF(10.0, 1.1e-3, 40.0, 0.4e-3), 5.0);
    else
        p.clickCurve(50.0);
    QwtPlotShapeItem* marking = p.f.curve->getLeackageRateShapeItemPointer();
    QVERIFY(marking);
    // The rate part is whatever follows the old curve name, starting with " @".
    const QString rate = marking->title().text().mid(QStringLiteral("Gauge 1").size());
    QVERIFY(rate.startsWith(QStringLiteral(" @")));

    p.f.curve->setTitle(QStringLiteral("Chamber <B>"));

    QCOMPARE(marking->title().text(), QStringLiteral("Chamber <B>") + rate);
    // The legend entry carries the new name and is also plain text.
    const QwtText entry = marking->legendData().value(0).title();
    QCOMPARE(entry.text(), QStringLiteral("Chamber <B>") + rate);
    const QFont font;
    QCOMPARE(entry.textSize(font), QwtText(entry.text(), QwtText::PlainText).textSize(font));
    // and a unit change rebuilds it with the new name
    p.f.curve->shapeItemUnitChanged();
    // Rebuilding after a unit change uses the new name.
    QCOMPARE(marking->title().text(), QStringLiteral("Chamber <B>") + rate);
}

// QTEST_MAIN provides main with an application object, which the shown widgets need.
QTEST_MAIN(TestPlotToolsLeakageRate)
#include "test_plottools_leakagerate.moc"
