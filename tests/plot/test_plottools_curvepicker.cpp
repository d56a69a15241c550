// Curve selection by click: catch distance, ties, pen widening and forgetting deleted curves.

#include "curvepicker.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace
{
// Measurement curves are Qt objects first, like this one.
class ObjectCurve : public QObject, public QwtPlotCurve
{
public:
    // Only the QwtPlotCurve base receives the title. The QObject base gets no parent, so the test
    // that creates one deletes it itself.
    explicit ObjectCurve(const QString& title) : QwtPlotCurve(title) {}
};

// Shown 640 x 480 plot with both axes fixed to 0..100, so pixel() gives the same positions
// whatever curves are added.
struct PickPlot
{
    QwtPlot plot;
    CurvePicker* picker;
    PickPlot()
    {
        // The canvas is set explicitly so that plot.canvas() is a QwtPlotCanvas the picker and the
        // clicks can use.
        plot.setCanvas(new QwtPlotCanvas);
        plot.setAxisScale(QwtPlot::xBottom, 0.0, 100.0);
        plot.setAxisScale(QwtPlot::yLeft, 0.0, 100.0);
        plot.resize(640, 480);
        // Showing and replotting before the picker exists lets transform() in pixel() work from
        // the real canvas size.
        plot.show();
        plot.replot();
        picker = new CurvePicker(plot.canvas());
    }
    // a horizontal line at y
    template <class C = QwtPlotCurve> C* addCurve(const QString& title, double y, int penWidth = 1)
    {
        // C lets a test create an ObjectCurve instead of a plain curve.
        auto* c = new C(title);
        QVector<QPointF> pts;
        // There are 101 samples at x = 0..100, so a sample's index equals its x. For example, a
        // click at x = 30 is expected to report index 30.
        for (int x = 0; x <= 100; ++x)
            pts << QPointF(x, y);
        c->setSamples(pts);
        // A width of 0 gives a cosmetic pen, which cosmeticPenAndSwitchingOff relies on.
        c->setPen(QPen(Qt::blue, penWidth));
        // Attach order decides which of two coincident curves counts as the earlier one.
        c->attach(&plot);
        plot.replot();
        return c;
    }
    QPoint pixel(double x, double y) const
    {
        // The y axis is inverted on screen, so a larger y gives a smaller pixel row. The double
        // results are truncated to int by QPoint.
        return QPoint(plot.transform(QwtPlot::xBottom, x), plot.transform(QwtPlot::yLeft, y));
    }
    void click(QPoint p) { QTest::mouseClick(plot.canvas(), Qt::LeftButton, Qt::NoModifier, p); }
};
}

class TestPlotToolsCurvePicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void catchDistance_data();
    void catchDistance();
    void switchingCurvesKeepsPensBalanced();
    void tieGoesToEarlierCurve();
    void cosmeticPenAndSwitchingOff();
    void deletedCurveIsReleased();
};

// The rows bracket the catch distance: 19 px below the line still selects, 21 px does not.
void TestPlotToolsCurvePicker::catchDistance_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("selected");
    QTest::newRow("on the line") << 0 << true;
    QTest::newRow("19 px away") << 19 << true;
    QTest::newRow("21 px away") << 21 << false;
    QTest::newRow("40 px away") << 40 << false;
}

void TestPlotToolsCurvePicker::catchDistance()
{
    QFETCH(int, offset);
    QFETCH(bool, selected);
    PickPlot p;
    QwtPlotCurve* curve = p.addCurve("a", 50.0, 2);
    QSignalSpy spy(p.picker, &CurvePicker::curveSelected);

    // Positive offsets move the click downward, away from the line at y = 50.
    p.click(p.pixel(50.0, 50.0) + QPoint(0, offset));

    // A miss also emits curveSelected exactly once, with false.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toBool(), selected);
    QCOMPARE(p.picker->getSelectedCurve(), selected ? curve : nullptr);
    // Selection widens the pen by one, from 2 to 3. A miss leaves it at 2.
    QCOMPARE(curve->pen().width(), selected ? 3 : 2);
}

void TestPlotToolsCurvePicker::switchingCurvesKeepsPensBalanced()
{
    PickPlot p;
    QwtPlotCurve* a = p.addCurve("a", 20.0, 2);
    QwtPlotCurve* b = p.addCurve("b", 80.0, 1);

    p.click(p.pixel(50, 20));
    QCOMPARE(a->pen().width(), 3);
    p.click(p.pixel(50, 20));  // the same curve again: unchanged
    // Widening again would give 4.
    QCOMPARE(a->pen().width(), 3);
    // Switching restores a to its own width 2 and widens b from 1 to 2.
    p.click(p.pixel(50, 80));
    QCOMPARE(a->pen().width(), 2);
    QCOMPARE(b->pen().width(), 2);
    QCOMPARE(p.picker->getSelectedCurve(), b);
    p.click(p.pixel(50, 50));  // empty canvas clears and restores
    QCOMPARE(b->pen().width(), 1);
    QCOMPARE(p.picker->getSelectedCurve(), nullptr);
}

// Both curves lie at y = 50, so a click at y = 51 is equally far from each.
void TestPlotToolsCurvePicker::tieGoesToEarlierCurve()
{
    PickPlot p;
    QwtPlotCurve* first = p.addCurve("first", 50.0);
    QwtPlotCurve* second = p.addCurve("second", 50.0);
    QwtPlotCurve* picked = nullptr;
    int index = -1;
    // QOverload picks the (curve, index) overload of the selectedCurve signal.
    connect(p.picker, QOverload<QwtPlotCurve*, int>::of(&CurvePicker::selectedCurve), this,
            [&](QwtPlotCurve* c, int i) { picked = c; index = i; });
    p.click(p.pixel(30.0, 51.0));
    QCOMPARE(p.picker->getSelectedCurve(), first);
    QCOMPARE(picked, first);
    QCOMPARE(index, 30);
    // The later curve keeps its width of 1.
    QCOMPARE(second->pen().width(), 1);
}

void TestPlotToolsCurvePicker::cosmeticPenAndSwitchingOff()
{
    PickPlot p;
    QwtPlotCurve* c = p.addCurve("c", 50.0, 0);
    p.click(p.pixel(10, 50));
    // The cosmetic width 0 becomes 1 when selected.
    QCOMPARE(c->pen().width(), 1);
    p.picker->setCurvePickerEnabled(false);
    QCOMPARE(c->pen().width(), 0);
    QCOMPARE(p.picker->getSelectedCurve(), c);  // the selection itself stays
    p.picker->setCurvePickerEnabled(true);
    // After re-enabling, the same click widens from the restored 0 to 1 again, not to 2.
    p.click(p.pixel(10, 50));
    QCOMPARE(c->pen().width(), 1);
}

void TestPlotToolsCurvePicker::deletedCurveIsReleased()
{
    PickPlot p;
    auto* gone = p.addCurve<ObjectCurve>("gone", 50.0, 2);
    QwtPlotCurve* other = p.addCurve("other", 20.0, 2);
    p.click(p.pixel(50, 50));
    // The cast is needed because QCOMPARE needs both sides to have the same type.
    QCOMPARE(p.picker->getSelectedCurve(), static_cast<QwtPlotCurve*>(gone));

    delete gone;
    // Deleting the curve without detaching it is enough to clear the selection.
    QCOMPARE(p.picker->getSelectedCurve(), nullptr);

    // the next pick must not touch the deleted curve, and starts with a fresh pen state
    p.click(p.pixel(50, 20));
    QCOMPARE(p.picker->getSelectedCurve(), other);
    // other widens from its own 2 to 3.
    QCOMPARE(other->pen().width(), 3);

    // a plain curve that left the plot is released too
    other->detach();
    QCOMPARE(p.picker->getSelectedCurve(), nullptr);
    delete other;
    // No curve lies at y = 80 and both curves are gone, so nothing is selected.
    p.click(p.pixel(50, 80));
    QCOMPARE(p.picker->getSelectedCurve(), nullptr);
}

QTEST_MAIN(TestPlotToolsCurvePicker)
#include "test_plottools_curvepicker.moc"
