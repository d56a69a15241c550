// User markers: placing by click, the label, removal, saving into the record and restoring.

#include "plotmarker.h"
#include "plottestsupport.h"
#include "plottoolsfixture.h"
#include "plotunits.h"

#include <QSignalSpy>
#include <QtTest>

namespace
{
double ramp(double t)
{
    return 10.0 + t;
}

struct MarkerPlot
{
    ToolPlot f;
    PlotMarker* marker;
    // The default curve title holds <, > and &, so label escaping can be checked.
    explicit MarkerPlot(const QString& title = QStringLiteral("Gauge <1> & Co"))
        : f(title, ramp, 101, 200.0, 0.0, 200.0)
    {
        marker = f.plot.getPlotMarker();
        f.plot.setPlotMarkerEnabled(true);
    }
    // Press then release at the same pixel, the way a user places a marker or right-clicks a
    // label.
    void click(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        f.press(p, button);
        f.release(p, button);
    }
};

// Why the label (the only white box on the grey canvas) is not whole inside the canvas; empty
// when it is.
QString labelCut(QWidget* canvas)
{
    // Grabs the painted canvas and takes the bounding box of every pure-white pixel inside the
    // contents rect. The callers set a grey background, so the label's white fill is the only
    // white there.
    const QImage img = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect contents = canvas->contentsRect();
    QRect white;
    for (int y = contents.top(); y <= contents.bottom(); ++y)
        for (int x = contents.left(); x <= contents.right(); ++x)
            if (img.pixel(x, y) == qRgb(255, 255, 255))
                white |= QRect(x, y, 1, 1);
    // A label missing from the picture is reported as a failure, not as one that fits.
    if (white.isEmpty())
        return QStringLiteral("no label drawn");
    // The frame is one pixel around the white fill, so the box grows by one pixel on every side
    // before the containment check.
    const QRect framed = white.adjusted(-1, -1, 1, 1);
    if (contents.contains(framed))
        return QString();
    return QStringLiteral("label %1,%2 %3x%4 framed, canvas contents %5,%6 %7x%8")
        .arg(framed.x()).arg(framed.y()).arg(framed.width()).arg(framed.height())
        .arg(contents.x()).arg(contents.y()).arg(contents.width()).arg(contents.height());
}

// Compares what a restore must keep: the same count and order, each time exactly and each pressure
// fuzzily. Label pixel positions are not compared.
bool sameRecords(const QList<lmwMarker>& a, const QList<lmwMarker>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].pointX != b[i].pointX || !qFuzzyCompare(a[i].pointY, b[i].pointY))
            return false;
    }
    return true;
}
}

class TestPlotToolsMarkers : public QObject
{
    Q_OBJECT
private Q_SLOTS:

    void placeByClick();
    void clicksThatPlaceNothing_data();
    void clicksThatPlaceNothing();
    void rightClickOnLabelRemoves();
    void anchorNearTopAndRightEdge();
    void saveAndRestore();
    void restoredMarkerWithoutValueIsKept();
    void followsUnitChange();
    void renamedCurveRenamesLabels();
    void hiddenCurveHidesLabels();
    void labelRect_data();
    void labelRect();
    void labelStaysInsideCanvas_data();
    void labelStaysInsideCanvas();
    void labelBox_data();
    void labelBox();
    void wideLabelInSmallWindow_data();
    void wideLabelInSmallWindow();
    void labelBoxes_data();
    void labelBoxes();
    void labelsNeverCoverEachOther();
};

void TestPlotToolsMarkers::placeByClick()
{
    MarkerPlot m;
    QSignalSpy changed(m.marker, &PlotMarker::markerDataChanged);
    QSignalSpy plotChanged(&m.f.plot, &Plot::dataChanged);
    const QPoint at = m.f.pixel(40.0, 100.0);

    // One left click inside the data places one marker and signals both the marker tool and the
    // plot once.
    m.click(at);

    QCOMPARE(m.marker->markerCount(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(plotChanged.count(), 1);
    const QList<lmwMarker> data = m.f.plot.getMarkerData();
    QCOMPARE(data.size(), 1);
    // The record keeps the clicked pixel as the label position and the value under that pixel as
    // the point.
    QCOMPARE(data[0].labelX, at.x());
    QCOMPARE(data[0].labelY, at.y());
    QCOMPARE(data[0].pointX, m.f.value(at).x());
    QCOMPARE(data[0].pointY, m.f.value(at).y());

    Marker* item = m.marker->markerAt(0);
    QVERIFY(item->isVisible());
    QCOMPARE(item->plot(), &m.f.plot);
    QCOMPARE(item->lineStyle(), QwtPlotMarker::VLine);
    QCOMPARE(item->linePen().widthF(), 2.0);
    QCOMPARE(item->label().borderPen().width(), 1);
    const QString label = item->label().text();
    // the curve title comes from a gauge or a file: escaped in the rich-text label
    QVERIFY2(label.contains(QStringLiteral("Gauge &lt;1&gt; &amp; Co")), qPrintable(label));
    QVERIFY(!label.contains(QStringLiteral("Gauge <1>")));
    // The label shows the curve value at the marker's time in E notation with three decimals. For
    // example, ramp(40) = 50 appears as 5.000E+01.
    QVERIFY2(label.contains(QStringLiteral("%1").arg(ramp(data[0].pointX), 4, 'E', 3)),
             qPrintable(label));
}

// A left click past the curve's end (the tests treat the data as ending at 100 s) has no value to
// mark. A right click not on a label and a middle click place nothing either.
void TestPlotToolsMarkers::clicksThatPlaceNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("time");
    QTest::newRow("left click after the data") << int(Qt::LeftButton) << 150.0;
    QTest::newRow("right click outside labels") << int(Qt::RightButton) << 40.0;
    QTest::newRow("middle click") << int(Qt::MiddleButton) << 40.0;
}

void TestPlotToolsMarkers::clicksThatPlaceNothing()
{
    QFETCH(int, button);
    QFETCH(double, time);
    MarkerPlot m;
    // Auto-replot and autoscale are switched on here, so the check after the click shows the
    // release put them back.
    m.f.plot.setAutoReplot(true);
    m.f.plot.setAxisAutoScale(QwtPlot::xBottom, true);
    QSignalSpy changed(m.marker, &PlotMarker::markerDataChanged);

    m.click(m.f.pixel(time, 100.0), Qt::MouseButton(button));

    QCOMPARE(m.marker->markerCount(), 0);
    QCOMPARE(changed.count(), 0);
    // the flags switched off for the press are back after the release
    QVERIFY(m.f.plot.autoReplot());
    QVERIFY(m.f.plot.axisAutoScale(QwtPlot::xBottom));
}

void TestPlotToolsMarkers::rightClickOnLabelRemoves()
{
    MarkerPlot m;
    m.click(m.f.pixel(30.0, 100.0));
    m.click(m.f.pixel(27.0, 110.0));  // its label would cover the first one: it moves
    m.click(m.f.pixel(80.0, 40.0));
    QCOMPARE(m.marker->markerCount(), 3);
    const QList<lmwMarker> before = m.marker->getMarkerData();
    QSignalSpy changed(m.marker, &PlotMarker::markerDataChanged);

    // the label sits right of and above the marker's point
    const QPoint third = m.f.pixel(before[2].pointX, before[2].pointY) + QPoint(10, -5);
    // A label sits right of and above its point, so 10 px right and 5 px up from the third point
    // lands on the third label.
    QCOMPARE(m.marker->labelIndexAt(third), 2);
    // 30 px right of the second point lands on the first label, because the second label moved
    // elsewhere. labelIndexAt returns the index of the label hit, or -1 if none.
    const QPoint onFirst = m.f.pixel(before[1].pointX, before[1].pointY) + QPoint(30, -5);
    QCOMPARE(m.marker->labelIndexAt(onFirst), 0);  // the first label keeps its place
    Marker* second = m.marker->markerAt(1);

    // a left click on a label places nothing
    m.click(third);
    // A left click on a label places no marker and emits no change.
    QCOMPARE(m.marker->markerCount(), 3);
    QCOMPARE(changed.count(), 0);

    // The right click removes marker 0; the later markers shift down, so the former index 1 is now
    // at 0 with its data.
    m.click(onFirst, Qt::RightButton);
    QCOMPARE(m.marker->markerCount(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m.marker->markerAt(0), second);
    QCOMPARE(m.marker->getMarkerData()[0].pointY, before[1].pointY);
    QCOMPARE(m.marker->getMarkerData()[1].pointY, before[2].pointY);
}

void TestPlotToolsMarkers::anchorNearTopAndRightEdge()
{
    MarkerPlot m;
    // Time axis 0 … 101, so a click 30 px from the right edge still has data under it.
    m.f.plot.setAxisScale(QwtPlot::xBottom, 0.0, 101.0);
    m.f.plot.replot();
    // A click 3 px below the canvas top leaves no room above the point for the label.
    const QPoint nearTop(m.f.pixel(40.0, 0).x(), 3);
    m.click(nearTop);
    QCOMPARE(m.marker->markerCount(), 1);
    const lmwMarker record = m.marker->getMarkerData()[0];
    QCOMPARE(record.labelY, 3);  // the record keeps the click
    Marker* item = m.marker->markerAt(0);
    // The drawn anchor moves to a lower pressure so the label fits under the top, while the record
    // keeps the clicked pixel; the label is then centred.
    QVERIFY(item->yValue() < m.f.value(nearTop).y());  // the anchor moved down below the label
    QCOMPARE(item->labelAlignment(), Qt::Alignment(Qt::AlignCenter));

    // 30 px from the right edge leaves no room right of the line, so the label is aligned to the
    // left of it.
    const int right = m.f.canvas()->width() - 30;
    const QPoint nearRight(right, m.f.pixel(0, 100.0).y());
    QVERIFY(m.f.value(nearRight).x() < 100.0);  // still inside the data
    m.click(nearRight);
    QCOMPARE(m.marker->markerCount(), 2);
    QCOMPARE(m.marker->markerAt(1)->labelAlignment(), Qt::Alignment(Qt::AlignLeft));
    // its hit area is mirrored to the left of the line
    const QPoint leftOfLine = nearRight + QPoint(-10, -5);
    QCOMPARE(m.marker->labelIndexAt(leftOfLine), 1);
}

void TestPlotToolsMarkers::saveAndRestore()
{
    // The first plot lives only in the inner scope, so the records outlive it and are restored
    // into a fresh plot.
    QList<lmwMarker> saved;
    {
        MarkerPlot m;
        m.click(m.f.pixel(20.0, 50.0));
        m.click(m.f.pixel(60.0, 120.0));
        saved = m.f.plot.getMarkerData();
        QCOMPARE(saved.size(), 2);
    }

    MarkerPlot restored;
    QSignalSpy changed(restored.marker, &PlotMarker::markerDataChanged);
    // Restoring emits no markerDataChanged; the markers come back visible at the saved times.
    restored.f.plot.setMarkerData(saved);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(restored.marker->markerCount(), 2);
    QVERIFY(restored.marker->markerAt(0)->isVisible());
    QCOMPARE(restored.marker->markerAt(0)->xValue(), saved[0].pointX);
    QVERIFY(sameRecords(restored.f.plot.getMarkerData(), saved));

    // restoring adds to the markers already there; clearing removes all without a signal
    restored.f.plot.setMarkerData(saved);
    QCOMPARE(restored.marker->markerCount(), 4);
    restored.f.plot.clearMarkers();
    QCOMPARE(restored.marker->markerCount(), 0);
    QCOMPARE(changed.count(), 0);
}

void TestPlotToolsMarkers::restoredMarkerWithoutValueIsKept()
{
    MarkerPlot m;
    // Two records: one at a time past the curve's end, one inside the data.
    lmwMarker outside;
    outside.labelX = 700;
    outside.labelY = 40;
    outside.pointX = 150.0;  // no curve has a value there
    outside.pointY = 42.0;
    lmwMarker inside;
    inside.pointX = 50.0;
    inside.pointY = 80.0;
    const QList<lmwMarker> saved{outside, inside};

    m.f.plot.setMarkerData(saved);

    QCOMPARE(m.marker->markerCount(), 2);
    // The record without a curve value is kept, in its place, but hidden.
    QVERIFY(!m.marker->markerAt(0)->isVisible());
    QVERIFY(m.marker->markerAt(1)->isVisible());
    // a hidden marker has no label to remove by a right click
    const QPoint hidden = m.f.pixel(150.0, 42.0) + QPoint(10, -5);
    QCOMPARE(m.marker->labelIndexAt(hidden), -1);
    // saving again loses nothing
    QVERIFY(sameRecords(m.f.plot.getMarkerData(), saved));

    // once the curve reaches that time the marker shows
    for (int t = 101; t <= 160; ++t)
        m.f.add(t, ramp(t));
    // With the curve extended to 160 s and the axes refitted, the replot shows the hidden marker;
    // the records are unchanged.
    m.f.plot.setAxisScale(QwtPlot::xBottom, 0.0, 200.0);
    m.f.plot.setAxisScale(QwtPlot::yLeft, 0.0, 200.0);
    m.f.plot.doReplot();
    QVERIFY(m.marker->markerAt(0)->isVisible());
    QVERIFY(sameRecords(m.f.plot.getMarkerData(), saved));
}

void TestPlotToolsMarkers::followsUnitChange()
{
    MarkerPlot m;
    m.click(m.f.pixel(50.0, 100.0));
    const lmwMarker before = m.marker->getMarkerData()[0];

    // a display unit 100 times the base: the marker keeps its mbar value, its line follows
    TestUnits units;
    // TestUnits switches the display unit; for Pa the expected pressure factor is 100.
    units.manager.setPressureUnit(QStringLiteral("Pa"));
    QCOMPARE(PlotUnits::pressureFactor(), 100.0);
    // The pressure axis is widened 100 times, so the converted line stays in view.
    m.f.plot.setAxisScale(QwtPlot::yLeft, 0.0, 20000.0);
    m.f.plot.doReplot();

    const lmwMarker after = m.marker->getMarkerData()[0];
    QCOMPARE(after.pointY, before.pointY);
    QCOMPARE(after.pointX, before.pointX);
    const double shown = m.marker->markerAt(0)->yValue();
    // The line is drawn at the mbar value times 100 (100 mbar near 10000). The allowed error is a
    // 400th of the axis span, 50, to absorb pixel rounding.
    QVERIFY2(qAbs(shown - before.pointY * 100.0) < 20000.0 / 400.0, qPrintable(QString::number(shown)));
}

// A label lists each curve by its title: a rename (a row's name edit) shows at once.
void TestPlotToolsMarkers::renamedCurveRenamesLabels()
{
    MarkerPlot m;
    m.click(m.f.pixel(50.0, 100.0));
    QVERIFY(m.marker->markerAt(0)->label().text().contains(QStringLiteral("Gauge &lt;1&gt;")));

    // Only the title changes, with no replot, and the label text is expected to follow at once.
    m.f.curve->setTitle(QStringLiteral("Chamber 7"));

    const QString label = m.marker->markerAt(0)->label().text();
    QVERIFY2(label.contains(QStringLiteral("Chamber 7")), qPrintable(label));
    QVERIFY2(!label.contains(QStringLiteral("Gauge")), qPrintable(label));
}

void TestPlotToolsMarkers::hiddenCurveHidesLabels()
{
    MarkerPlot m;
    m.click(m.f.pixel(50.0, 100.0));
    QVERIFY(m.marker->markerAt(0)->isVisible());

    m.f.curve->setCurveVisible(false);
    // The test changes the curve visibility, then emits showCurveChanged itself. After each emit
    // the marker and its labels are expected to follow, while the record stays.
    emit m.f.plot.showCurveChanged(false);
    QVERIFY(!m.marker->markerAt(0)->isVisible());
    QVERIFY(!m.marker->areLabelsShown());
    QCOMPARE(m.f.plot.getMarkerData().size(), 1);

    m.f.curve->setCurveVisible(true);
    emit m.f.plot.showCurveChanged(true);
    QVERIFY(m.marker->markerAt(0)->isVisible());
    QVERIFY(m.marker->areLabelsShown());
}

// Worked for a 100 × 40 label at (200, 150). Right of the line it goes to x = 200 + 5 = 205 and y
// = 150 − 5 − 40 = 105; left of the line to x = 200 − 5 − 100 = 95. From 296 the box ends at 401
// and fits. From 297 it would end at 402, so it flips left to 192. From 50 on the left it would
// start at −55, so it flips right to 55.
void TestPlotToolsMarkers::labelRect_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QRectF>("expected");
    // canvas (1, 1, 400, 300): right edge 401, bottom 301
    const QSizeF label(100, 40);
    QTest::newRow("right of the line") << QPointF(200, 150) << label << false << QRectF(205, 105, 100, 40);
    QTest::newRow("left of the line") << QPointF(200, 150) << label << true << QRectF(95, 105, 100, 40);
    QTest::newRow("right, just fits") << QPointF(296, 150) << label << false << QRectF(301, 105, 100, 40);
    QTest::newRow("right, over by one: to the left") << QPointF(297, 150) << label << false
                                                     << QRectF(192, 105, 100, 40);
    QTest::newRow("left, at the left edge: to the right") << QPointF(50, 150) << label << true
                                                          << QRectF(55, 105, 100, 40);
    // A box above the top is clamped to y = 1; one below the bottom is clamped to 301 − 40 = 261.
    // With no room on either side the box is pressed to the right edge, 401 − 300 = 101. A box
    // wider than the canvas starts at the left edge, x = 1.
    QTest::newRow("near the top: moved down") << QPointF(200, 30) << label << false << QRectF(205, 1, 100, 40);
    QTest::newRow("below the canvas: moved up") << QPointF(200, 400) << label << false
                                                << QRectF(205, 261, 100, 40);
    QTest::newRow("room on neither side") << QPointF(200, 150) << QSizeF(300, 40) << false
                                          << QRectF(101, 105, 300, 40);
    QTest::newRow("wider than the canvas") << QPointF(200, 150) << QSizeF(500, 40) << true
                                           << QRectF(1, 105, 500, 40);
}

void TestPlotToolsMarkers::labelRect()
{
    QFETCH(QPointF, pos);
    QFETCH(QSizeF, size);
    QFETCH(bool, left);
    QFETCH(QRectF, expected);
    QCOMPARE(markerLabelRect(QRectF(1, 1, 400, 300), pos, size, left), expected);
}

// A label stays whole inside the canvas whatever happens to the plot after it was placed.
void TestPlotToolsMarkers::labelStaysInsideCanvas_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("placed a little less than its width from the right edge") << "right edge";
    QTest::newRow("a title added above") << "title";
    QTest::newRow("the window made narrower") << "narrower";
}

void TestPlotToolsMarkers::labelStaysInsideCanvas()
{
    QFETCH(QString, change);
    MarkerPlot m;
    m.f.plot.setLegendVisible(false);
    m.f.plot.setCanvasBackground(QColor(200, 200, 200));
    m.f.plot.setAxisScale(QwtPlot::xBottom, 0.0, 101.0);
    m.f.plot.doReplot();
    QWidget* canvas = m.f.canvas();
    // the label's size, from a first marker
    m.click(m.f.pixel(50.0, 100.0));
    QCOMPARE(m.marker->markerCount(), 1);
    // The label size is measured from a marker clicked mid-canvas. That marker is then cleared, so
    // only the placement under test is drawn.
    const QSize label = m.marker->markerAt(0)->label().textSize(QApplication::font()).toSize();
    m.f.plot.clearMarkers();

    // For "right edge" the label starts 2 px short of its width from the edge, too close for it to
    // fit right of the line. For "narrower" it starts 20 px short. For "title" it sits label
    // height plus 6 px from the top, so a taller title later squeezes the canvas under it.
    QPoint at(canvas->width() * 3 / 4, canvas->height() / 2);
    if (change == QLatin1String("right edge"))
        at.setX(canvas->width() - label.width() - 2);
    else if (change == QLatin1String("narrower"))
        at.setX(canvas->width() - label.width() - 20);  // right of its line, with room to spare
    else if (change == QLatin1String("title"))
        at.setY(label.height() + 6);
    m.click(at);
    QCOMPARE(m.marker->markerCount(), 1);
    // the tool's hover box is not part of the picture
    m.f.plot.setPlotMarkerEnabled(false);

    // A 28 pt two-line title shrinks the canvas from the top. The narrower case shrinks the plot
    // to 3/5 of its width; both happen after the marker is placed.
    if (change == QLatin1String("title")) {
        QwtText title(QStringLiteral("Bake-out\nsecond run"));
        QFont font = title.font();
        font.setPointSize(28);
        title.setFont(font);
        m.f.plot.setTitle(title);
        m.f.plot.doReplot();
    } else if (change == QLatin1String("narrower")) {
        m.f.plot.resize(m.f.plot.width() * 3 / 5, m.f.plot.height());
    }
    const QString cut = labelCut(canvas);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    // a right click on the label where it is drawn removes the marker
    const QImage img = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The first white pixel in row order is the label's top-left corner; 2 px further in each
    // direction lands inside the label.
    QPoint inside;
    for (int y = 0; y < img.height() && inside.isNull(); ++y)
        for (int x = 0; x < img.width() && inside.isNull(); ++x)
            if (img.pixel(x, y) == qRgb(255, 255, 255))
                inside = QPoint(x + 2, y + 2);
    // The tool is re-enabled before the right click so that it handles the click.
    m.f.plot.setPlotMarkerEnabled(true);
    m.click(inside, Qt::RightButton);
    QCOMPARE(m.marker->markerCount(), 0);
}

Q_DECLARE_METATYPE(QRectF)

void TestPlotToolsMarkers::labelBox_data()
{
    // Adds a break function and a legend to the labelRect cases. A label broken to width w keeps
    // its area: 500 × 40 = 20000 at 400 wide is 50 high, placed at y = 150 − 5 − 50 = 95. The 800
    // × 40 case gives 80 high, placed at 65.
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QSizeF>("natural");
    QTest::addColumn<double>("narrowest");  // the least width the label breaks down to
    QTest::addColumn<bool>("left");
    QTest::addColumn<QRectF>("legend");
    QTest::addColumn<QRectF>("expected");
    // canvas (1, 1, 400, 300); a label broken narrower keeps its area
    const QPointF middle(200, 150);
    const QSizeF label(100, 40);
    QTest::newRow("fits") << middle << label << 50.0 << false << QRectF() << QRectF(205, 105, 100, 40);
    QTest::newRow("wider than the canvas: broken to its width")
        << middle << QSizeF(500, 40) << 300.0 << false << QRectF() << QRectF(1, 95, 400, 50);
    QTest::newRow("wider than the canvas, left of the line")
        << middle << QSizeF(800, 40) << 300.0 << true << QRectF() << QRectF(1, 65, 400, 80);
    // A narrowest width of 450 cannot fit 400. 4000 × 40 broken to 400 is 400 high, taller than
    // the canvas. A label 320 high never fits. Each of these yields an empty rect.
    QTest::newRow("cannot break that narrow: left out")
        << middle << QSizeF(500, 40) << 450.0 << false << QRectF() << QRectF();
    QTest::newRow("broken, too tall: left out")
        << middle << QSizeF(4000, 40) << 300.0 << false << QRectF() << QRectF();
    QTest::newRow("taller than the canvas: left out")
        << middle << QSizeF(100, 320) << 50.0 << false << QRectF() << QRectF();
    QTest::newRow("as wide as the canvas") << middle << QSizeF(400, 40) << 300.0 << false << QRectF()
                                           << QRectF(1, 105, 400, 40);
    // The legend 250 … 350 × 100 … 160 overlaps the right box 205 … 305 × 105 … 145, so the label
    // goes left to 95. A 340 wide legend covers both sides, so the label goes above it: 120 − 2 −
    // 40 = 78. With that legend at 5 … 65, there is no room above, so the label goes below: 65 + 2
    // = 67. A legend covering nearly everything leaves the first box, and one clear of it changes
    // nothing.
    QTest::newRow("under the legend: other side of the line")
        << middle << label << 50.0 << false << QRectF(250, 100, 100, 60) << QRectF(95, 105, 100, 40);
    QTest::newRow("under a wide legend: above it")
        << middle << label << 50.0 << false << QRectF(50, 120, 340, 60) << QRectF(205, 78, 100, 40);
    QTest::newRow("under a wide legend at the top: below it")
        << QPointF(200, 60) << label << 50.0 << false << QRectF(50, 5, 340, 60)
        << QRectF(205, 67, 100, 40);
    QTest::newRow("no way round the legend: where it was")
        << middle << label << 50.0 << false << QRectF(10, 10, 380, 280) << QRectF(205, 105, 100, 40);
    QTest::newRow("clear of the legend") << middle << label << 50.0 << false << QRectF(320, 200, 70, 60)
                                         << QRectF(205, 105, 100, 40);
}

void TestPlotToolsMarkers::labelBox()
{
    QFETCH(QPointF, pos);
    QFETCH(QSizeF, natural);
    QFETCH(double, narrowest);
    QFETCH(bool, left);
    QFETCH(QRectF, legend);
    QFETCH(QRectF, expected);
    const double area = natural.width() * natural.height();
    // Stands in for text breaking to a width: the width is at least narrowest, and the height is
    // rounded up so the area is kept.
    auto narrowed = [&](qreal width) {
        const qreal w = std::max(width, narrowest);
        return QSizeF(w, std::ceil(area / w));
    };
    QCOMPARE(markerLabelBox(QRectF(1, 1, 400, 300), pos, natural, narrowed, left, legend), expected);
}

namespace
{
// Pixel tests for the legend's yellow background, for dark letter and frame pixels (RGB sum under
// 300), and for the label's white fill.
bool yellowPixel(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 90; }
bool darkPixel(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p) < 300; }
// Bounding rect of every pixel in area that matches is; empty when none do.
QRect boxWhere(const QImage& img, const QRect& area, bool (*is)(QRgb))
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (is(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}
// Number of pixels in area that match is, used to compare how much text is drawn.
int countWhere(const QImage& img, const QRect& area, bool (*is)(QRgb))
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += is(img.pixel(x, y)) ? 1 : 0;
    return n;
}
bool whitePixel(QRgb p) { return p == qRgb(255, 255, 255); }
}

// A marker whose label is wider than a small window's canvas: the label is drawn whole inside
// the canvas, broken into lines, and clear of the legend; where even that cannot fit, only the
// line is drawn.
void TestPlotToolsMarkers::wideLabelInSmallWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shown");
    QTest::newRow("small window") << QSize(420, 300) << true;
    QTest::newRow("too small for any label") << QSize(160, 300) << false;
}

void TestPlotToolsMarkers::wideLabelInSmallWindow()
{
    QFETCH(QSize, size);
    QFETCH(bool, shown);
    // A long curve title makes the label far wider than a small canvas.
    MarkerPlot m(QStringLiteral("Pirani gauge on /dev/ttyUSB0, RS485 address 1, bake-out chamber"));
    m.f.plot.setCanvasBackground(QColor(200, 200, 200));
    // The yellow legend background makes the legend's area visible in the picture, so the label
    // can be checked against it.
    m.f.plot.setLegendBackgroundColor(QColor(255, 255, 0));
    m.f.plot.setAxisScale(QwtPlot::xBottom, 0.0, 101.0);
    m.f.plot.doReplot();
    QWidget* canvas = m.f.canvas();
    m.click(m.f.pixel(50.0, 100.0));
    QCOMPARE(m.marker->markerCount(), 1);
    m.f.plot.setPlotMarkerEnabled(false);

    // the same label where the window has all the room it wants: every letter of it
    QImage img = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect wideLabel = boxWhere(img, canvas->contentsRect(), whitePixel);
    QVERIFY(!wideLabel.isEmpty());
    // The dark pixels in the unbroken label set the amount of text; after breaking into lines the
    // count must stay within 10 %.
    const int letters = countWhere(img, wideLabel, darkPixel);
    QVERIFY(letters > 0);

    m.f.plot.resize(size);
    m.f.plot.doReplot();
    img = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect contents = canvas->contentsRect();
    // Makes sure the label really has to break at the small size.
    QVERIFY2(wideLabel.width() > contents.width(), "the label fits the small canvas unbroken");
    const QRect label = boxWhere(img, contents, whitePixel);
    // At 160 px wide no label is drawn, but the marker stays visible as a line.
    if (!shown) {
        QVERIFY2(label.isEmpty(), "a label that cannot fit is drawn");
        QVERIFY(m.marker->markerAt(0)->isVisible());  // the line stays
        return;
    }
    QVERIFY(!label.isEmpty());
    const QString where = QStringLiteral("label %1,%2 %3x%4 in canvas contents %5,%6 %7x%8")
                              .arg(label.x()).arg(label.y()).arg(label.width()).arg(label.height())
                              .arg(contents.x()).arg(contents.y()).arg(contents.width())
                              .arg(contents.height());
    const QString cut = labelCut(canvas);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QVERIFY2(!label.intersects(boxWhere(img, contents, yellowPixel)), qPrintable(where));
    const int shownLetters = countWhere(img, label, darkPixel);
    // Same text in more lines, so the count of letter pixels may move only by antialiasing, within
    // ±10 %.
    QVERIFY2(shownLetters > 0.9 * letters && shownLetters < 1.1 * letters,
             qPrintable(where + QStringLiteral(": %1 text pixels of %2").arg(shownLetters).arg(letters)));
    // a right click where it is drawn removes it
    m.f.plot.setPlotMarkerEnabled(true);
    // The right click lands at the centre of the box where the label is actually drawn.
    m.click(label.center(), Qt::RightButton);
    QCOMPARE(m.marker->markerCount(), 0);
}

namespace
{
// One label to place: its point, its natural size and whether it goes left of the line.
struct LabelAt
{
    QPointF pos;
    QSizeF size;
    bool left;
};
using Labels = QVector<LabelAt>;
using Boxes = QVector<QRectF>;
}
Q_DECLARE_METATYPE(Labels)
Q_DECLARE_METATYPE(Boxes)

// Several markers' labels placed in order: a later label moves clear of the earlier ones (and of
// the legend where it can), or is left out.
void TestPlotToolsMarkers::labelBoxes_data()
{
    // "apart": the second label at (300, 250) would end at 405, past 401, so it goes left, 300 − 5
    // − 100 = 195, at y = 205. "Same point": the second flips to the other side, 95.
    QTest::addColumn<Labels>("labels");
    QTest::addColumn<QRectF>("legend");
    QTest::addColumn<Boxes>("expected");
    // canvas (1, 1, 400, 300)
    const QSizeF label(100, 40);
    const QSizeF wide(380, 40);  // no room on either side of a line: pressed against an edge
    QTest::newRow("apart") << Labels{{{100, 150}, label, false}, {{300, 250}, label, false}} << QRectF()
                           << Boxes{{105, 105, 100, 40}, {195, 205, 100, 40}};
    QTest::newRow("same point: the other side of the line")
        << Labels{{{200, 150}, label, false}, {{200, 150}, label, false}} << QRectF()
        << Boxes{{205, 105, 100, 40}, {95, 105, 100, 40}};
    // A 380 wide label cannot fit right of 380, so the first is pressed to 401 − 380 = 21. The
    // second fits left at 5 but would cover the first, so it goes above: 105 − 2 − 40 = 63. At y =
    // 50 the first lands at 5 with no room above, so the second goes below: 5 + 40 + 2 = 47.
    QTest::newRow("wide labels near the right edge: the second above")
        << Labels{{{380, 150}, wide, false}, {{390, 150}, wide, false}} << QRectF()
        << Boxes{{21, 105, 380, 40}, {5, 63, 380, 40}};
    QTest::newRow("no room above: below")
        << Labels{{{200, 50}, wide, false}, {{200, 50}, wide, false}} << QRectF()
        << Boxes{{21, 5, 380, 40}, {21, 47, 380, 40}};
    // The third label at 190 would start at 145, touching the first; the nearest gap is just below
    // the first at 147, ending at 187, before the second at 205.
    QTest::newRow("between two: the nearest gap")
        << Labels{{{200, 150}, wide, false}, {{200, 250}, wide, false}, {{200, 190}, wide, false}}
        << QRectF() << Boxes{{21, 105, 380, 40}, {21, 205, 380, 40}, {21, 147, 380, 40}};
    // The first 380 × 280 label clamps to y = 1. The second has nowhere to go and is empty. The
    // third at 295 would start at 280, inside the first's 1 … 281, so it moves below to 283.
    QTest::newRow("no room anywhere: left out, the next still placed")
        << Labels{{{200, 150}, QSizeF(380, 280), false}, {{200, 150}, QSizeF(380, 280), false},
                  {{10, 295}, QSizeF(100, 10), false}}
        << QRectF() << Boxes{{21, 1, 380, 280}, QRectF(), {15, 283, 100, 10}};
    // The legend at 10 … 70 blocks the gap above (63 … 103), so the second goes below at 147.
    QTest::newRow("the legend takes the other gap")
        << Labels{{{200, 150}, wide, false}, {{200, 150}, wide, false}} << QRectF(290, 10, 100, 60)
        << Boxes{{21, 105, 380, 40}, {21, 147, 380, 40}};
    // When only the legend's area is free, the label goes over the legend rather than over another
    // label.
    QTest::newRow("only the legend's place is free: under the legend, not the label")
        << Labels{{{200, 50}, wide, false}, {{200, 50}, wide, false}} << QRectF(20, 60, 370, 230)
        << Boxes{{21, 5, 380, 40}, {21, 47, 380, 40}};
}

void TestPlotToolsMarkers::labelBoxes()
{
    QFETCH(Labels, labels);
    QFETCH(QRectF, legend);
    QFETCH(Boxes, expected);
    const QRectF canvas(1, 1, 400, 300);
    QVector<MarkerLabelSpec> specs;
    for (const LabelAt& l : labels)
        specs.append(MarkerLabelSpec{l.pos, l.size, {}, l.left});
    const Boxes got = markerLabelBoxes(canvas, specs, legend);
    QCOMPARE(got, expected);
    // Each placed box must lie inside the canvas and keep at least one pixel from every earlier
    // box; empty boxes are skipped.
    for (int i = 0; i < got.size(); ++i) {
        if (got[i].isEmpty())
            continue;
        QVERIFY(canvas.contains(got[i]));
        for (int j = 0; j < i; ++j)
            QVERIFY2(!got[i].adjusted(-1, -1, 1, 1).intersects(got[j]), qPrintable(QString::number(i)));
    }
    // one label alone is placed as markerLabelBox places it
    QCOMPARE(markerLabelBoxes(canvas, {specs.first()}, legend).first(),
             markerLabelBox(canvas, specs.first().pos, specs.first().natural, {}, specs.first().left, legend));
}

namespace
{
// Dark pixels along each side of the box (its frame) in the picture, the least share of a side.
double frameShare(const QImage& img, const QRect& box)
{
    // Starting at 1.0, the result is the smallest dark share among the four one-pixel strips, so
    // one side missing its frame pulls it down.
    double least = 1.0;
    const QRect sides[] = {QRect(box.left(), box.top(), box.width(), 1),
                           QRect(box.left(), box.bottom(), box.width(), 1),
                           QRect(box.left(), box.top(), 1, box.height()),
                           QRect(box.right(), box.top(), 1, box.height())};
    for (const QRect& side : sides) {
        const int dark = countWhere(img, side, darkPixel);
        least = std::min(least, double(dark) / (side.width() * side.height()));
    }
    return least;
}
}

// Two markers 5 s apart in a window 700 pixels wide: both labels are drawn whole, neither
// covers the other, and a right click on either removes its own marker.
void TestPlotToolsMarkers::labelsNeverCoverEachOther()
{
    MarkerPlot m;
    m.f.plot.resize(700, 500);
    m.f.plot.setLegendVisible(false);
    m.f.plot.setCanvasBackground(QColor(200, 200, 200));
    m.f.plot.setAxisScale(QwtPlot::xBottom, 0.0, 40.0);
    m.f.plot.doReplot();
    m.click(m.f.pixel(27.0, 100.0));
    m.click(m.f.pixel(32.0, 100.0));
    QCOMPARE(m.marker->markerCount(), 2);
    m.f.plot.setPlotMarkerEnabled(false);  // no hover box in the picture
    m.f.plot.doReplot();

    QWidget* canvas = m.f.canvas();
    // The marker tool computes the boxes from the current canvas maps, contents rect and
    // application font. The pixel checks below confirm that frames are painted at those places.
    const QVector<QRectF> boxes =
        m.marker->labelBoxes(m.f.plot.canvasMap(QwtPlot::xBottom), m.f.plot.canvasMap(QwtPlot::yLeft),
                             canvas->contentsRect(), QApplication::font());
    QCOMPARE(boxes.size(), 2);
    QVERIFY(!boxes[0].isEmpty() && !boxes[1].isEmpty());
    QVERIFY2(!boxes[0].intersects(boxes[1]), "the labels overlap");
    const QImage img = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QRectF& box : boxes) {
        // the frame is drawn around the text box, a pixel beyond it on the right and bottom
        const QRect framed = box.toAlignedRect().adjusted(0, 0, 1, 1);
        const double share = frameShare(img, framed);
        QVERIFY2(share > 0.9, qPrintable(QStringLiteral("label %1,%2 %3x%4 framed %5")
                                             .arg(framed.x()).arg(framed.y()).arg(framed.width())
                                             .arg(framed.height()).arg(share)));
    }
    QCOMPARE(labelCut(canvas), QString());

    // each label removes its own marker
    m.f.plot.setPlotMarkerEnabled(true);
    Marker* first = m.marker->markerAt(0);
    // The second marker is removed first through its label's centre, and the first stays at index
    // 0. Then the first label removes its own marker.
    m.click(boxes[1].center().toPoint(), Qt::RightButton);
    QCOMPARE(m.marker->markerCount(), 1);
    QCOMPARE(m.marker->markerAt(0), first);
    m.click(boxes[0].center().toPoint(), Qt::RightButton);
    QCOMPARE(m.marker->markerCount(), 0);
}

QTEST_MAIN(TestPlotToolsMarkers)
#include "test_plottools_markers.moc"
