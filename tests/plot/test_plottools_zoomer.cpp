// Rubber-band zoomer: size tests, the from/to read-out and a drag with the mouse.

#include "plotunits.h"
#include "plotzoomer.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_engine.h>
#include <qwt_text.h>

#include <QSignalSpy>
#include <QtTest>

// The static helpers are tested directly, then a shown plot is driven with mouse events.
class TestPlotToolsZoomer : public QObject
{
    Q_OBJECT
private Q_SLOTS:

    void readOut_data();
    void readOut();
    void zoomable_data();
    void zoomable();
    void dragZoomsToRectangle();
    void smallDragDoesNotZoom();
};

void TestPlotToolsZoomer::readOut_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The x cells show one decimal in a field of width 4; y prints plainly for 0.5 but in exponent
    // form for 0.0123.
    QTest::newRow("example") << QPointF(12.34, 0.5) << QPointF(56.78, 0.0123)
                             << "<td>from: </td><td>12.3</td><td>  </td><td> 0.5</td>"
                             << "<td>to:</td><td>56.8</td><td>  </td><td>1.23E-02</td>";
    // This row fixes where the format switches: a y of 0.1 prints plainly and 0.05 in exponent
    // form, while −3.26 rounds to −3.3.
    QTest::newRow("0.1 is general, 0.05 is E") << QPointF(1.0, 0.1) << QPointF(-3.26, 0.05)
                                               << "<td>from: </td><td> 1.0</td><td>  </td><td> 0.1</td>"
                                               << "<td>to:</td><td>-3.3</td><td>  </td><td>5.00E-02</td>";
    QTest::newRow("large values") << QPointF(86400.0, 1234.0) << QPointF(0.0, 1e-9)
                                  << "<td>from: </td><td>86400.0</td><td>  </td><td>1.2E+03</td>"
                                  << "<td>to:</td><td> 0.0</td><td>  </td><td>1.00E-09</td>";
}

void TestPlotToolsZoomer::readOut()
{
    QFETCH(QPointF, start);
    QFETCH(QPointF, pos);
    QFETCH(QString, from);
    QFETCH(QString, to);

    // trackerHtml is static, so the table is checked without a plot; prefix and suffix cover the
    // header row and both data rows.
    const QString html = PlotZoomer::trackerHtml(start, pos);
    QVERIFY(html.startsWith(
        "<table><tr><td></td><td>x-Axis</td><td>  </td><td>y-Axis</td></tr><tr>" + from + "</tr>"));
    QVERIFY(html.endsWith("<tr>" + to + "</tr></table>"));

    // the box the picker draws: the same text, black on white with a 2-pixel frame
    QwtPlot plot;
    plot.setCanvas(new QwtPlotCanvas);
    PlotZoomer zoomer(plot.canvas());
    zoomer.setStartPos(start);
    const QwtText text = zoomer.trackerTextF(pos);
    QCOMPARE(text.text(), html);
    QCOMPARE(text.borderPen().width(), 2);
    QCOMPARE(text.borderPen().color(), QColor(Qt::black));
    QCOMPARE(text.backgroundBrush().color(), QColor(Qt::white));
    QCOMPARE(text.color(), QColor(Qt::black));
}

void TestPlotToolsZoomer::zoomable_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("zooms");
    // rect is x, y, width, height: a width of 1.4 s is rejected whatever the pressure range.
    QTest::newRow("1.4 s never zooms") << QRectF(0, 1e-3, 1.4, 1000) << 1.0 << false;
    QTest::newRow("above the decade") << QRectF(0, 2.0e-5, 2.0, 7.0e-5) << 1.0 << true;
    QTest::newRow("below the decade") << QRectF(0, 2.0e-5, 2.0, 5.0e-6) << 1.0 << false;
    // With factor 1 a height of 0.2 passes 0.1 × factor and 0.05 does not; with factor 100 the
    // limit is 10, so 9 fails and 11 passes.
    QTest::newRow("above 0.1 x factor") << QRectF(0, 500, 2.0, 0.2) << 1.0 << true;
    QTest::newRow("flat high range") << QRectF(0, 500, 2.0, 0.05) << 1.0 << false;
    QTest::newRow("Pa: 0.1 x factor is 10") << QRectF(0, 500, 2.0, 9.0) << 100.0 << false;
    QTest::newRow("Pa: 11 Pa") << QRectF(0, 500, 2.0, 11.0) << 100.0 << true;
}

void TestPlotToolsZoomer::zoomable()
{
    QFETCH(QRectF, rect);
    QFETCH(double, factor);
    QFETCH(bool, zooms);
    QCOMPARE(PlotZoomer::isZoomable(rect, factor), zooms);
}

namespace
{
// Builds a shown 640 × 480 plot with a log pressure axis from 1e-8 to 1e2 and time from 0 to 1000,
// so pixel transforms are real.
struct ZoomPlot
{
    QwtPlot plot;
    PlotZoomer* zoomer;
    ZoomPlot()
    {
        plot.setCanvas(new QwtPlotCanvas);
        plot.setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine);
        plot.setAxisScale(QwtPlot::xBottom, 0.0, 1000.0);
        plot.setAxisScale(QwtPlot::yLeft, 1e-8, 1e2);
        plot.resize(640, 480);
        plot.show();
        // The plot is replotted before the zoomer is created, so setZoomBase(true) takes the
        // scales just set as the base of the zoom stack.
        plot.replot();
        zoomer = new PlotZoomer(plot.canvas());
        zoomer->setZoomBase(true);
    }
    void drag(QPoint from, QPoint to)
    {
        QWidget* canvas = plot.canvas();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        // The move event is built by hand so it carries the held left button while moving.
        QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    }
};
}

void TestPlotToolsZoomer::dragZoomsToRectangle()
{
    ZoomPlot z;
    QSignalSpy before(z.zoomer, &PlotZoomer::beforeZooming);
    QSignalSpy decade(z.zoomer, &PlotZoomer::enableDecadeAutoscale);

    const QPoint from(100, 80);
    const QPoint to(300, 250);
    // Expected bounds come from inverse transforms of the press and release pixels; on the log
    // axis the press at y 80 is the higher pressure.
    const double x1 = z.plot.invTransform(QwtPlot::xBottom, from.x());
    const double x2 = z.plot.invTransform(QwtPlot::xBottom, to.x());
    const double yTop = z.plot.invTransform(QwtPlot::yLeft, from.y());
    const double yBottom = z.plot.invTransform(QwtPlot::yLeft, to.y());

    z.drag(from, to);

    QCOMPARE(before.count(), 1);
    // A completed zoom emits enableDecadeAutoscale once, with false.
    QCOMPARE(decade.count(), 1);
    QCOMPARE(decade.first().first().toBool(), false);
    const QRectF zoomed = z.zoomer->zoomRect();
    QVERIFY(qFuzzyCompare(zoomed.left(), x1));
    QVERIFY(qFuzzyCompare(zoomed.right(), x2));
    QVERIFY(qFuzzyCompare(zoomed.top(), yBottom));  // y = lowest pressure
    QVERIFY(qFuzzyCompare(zoomed.bottom(), yTop));
    QVERIFY(qFuzzyCompare(z.plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), x1));
    QVERIFY(qFuzzyCompare(z.plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), yTop));
    // Index 1 means one rectangle above the base on the zoom stack.
    QCOMPARE(z.zoomer->zoomRectIndex(), 1u);

    // the read-out while dragging started at the press point
    const QString text = z.zoomer->trackerTextF(QPointF(x2, yBottom)).text();
    // Formatted like the from cell, with width 4 and one decimal.
    QVERIFY2(text.contains(QStringLiteral("<td>from: </td><td>%1</td>").arg(x1, 4, 'f', 1)),
             qPrintable(text));

    // a right click does not step back through the zoom stack
    QTest::mouseClick(z.plot.canvas(), Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
    QCOMPARE(z.zoomer->zoomRectIndex(), 1u);
}

void TestPlotToolsZoomer::smallDragDoesNotZoom()
{
    ZoomPlot z;
    QSignalSpy before(z.zoomer, &PlotZoomer::beforeZooming);
    QSignalSpy decade(z.zoomer, &PlotZoomer::enableDecadeAutoscale);
    // 1000 s over the canvas width: 30 pixels are far more than 1.5 s, so narrow the time axis
    z.plot.setAxisScale(QwtPlot::xBottom, 0.0, 10.0);
    z.plot.replot();
    // Rebase the zoom stack on the narrowed time axis.
    z.zoomer->setZoomBase(true);

    const int x0 = z.plot.transform(QwtPlot::xBottom, 2.0);
    const int x1 = z.plot.transform(QwtPlot::xBottom, 3.0);  // 1 s wide
    // A drag 1 s wide but tall in pressure, which is too narrow to zoom.
    z.drag(QPoint(x0, 50), QPoint(x1, 400));

    // beforeZooming still fires once, but no decade signal follows, and the stack and time axis
    // stay as they were.
    QCOMPARE(before.count(), 1);
    QCOMPARE(decade.count(), 0);
    QCOMPARE(z.zoomer->zoomRectIndex(), 0u);
    QCOMPARE(z.plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), 10.0);
}

QTEST_MAIN(TestPlotToolsZoomer)
#include "test_plottools_zoomer.moc"
