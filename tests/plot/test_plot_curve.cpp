/*
 * Tests how PlotCurve turns a channel's samples into drawn segments, gaps at error replies, marker
 * curves for underrange, overrange, error and sensor-disabled samples, thinned symbols, reduced
 * data, colours, tracker rows and legend entries, and how it leaves out readings a log axis cannot
 * show. Most tests build a Rig: a PlotPressure, a FakeChannel and one curve wired to both. They
 * feed samples either live, each one announced, or silently followed by a single newCurveData()
 * call. Picture checks grab the canvas and count pixels of exactly the curve's colour inside
 * regions placed through the plot's scale maps. A fresh TestUnits around each test supplies the
 * unit settings.
 */
#include "curvetracker.h"
#include "markercurve.h"
#include "plotcurve.h"
#include "plotlegenditem.h"
#include "plotpressure.h"
#include "plottestsupport.h"
#include "seriesdata.h"

#include <QImage>
#include <QThread>
#include <QtTest>
#include <qwt_plot_canvas.h>
#include <qwt_scale_map.h>
#include <qwt_legend_data.h>
#include <qwt_symbol.h>
#include <qwt_point_data.h>
#include <qwt_transform.h>

class CurveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void segmentsAndGaps_data();
    void segmentsAndGaps();
    void errorBeforeFirstSample();
    void statusRuns();
    void markerSymbols_data();
    void markerSymbols();
    void markerThinning_data();
    void markerThinning();
    void longFlaggedRunsDrawSeparateMarkers();
    void flaggedAppendsDoNotCopyMarkers_data();
    void flaggedAppendsDoNotCopyMarkers();
    void markersSkipUndrawableReadings();
    void markerColourKeepsSymbol();
    void colourAfterRebuild_data();
    void colourAfterRebuild();
    void updatesDoNotShareTheSeries_data();
    void updatesDoNotShareTheSeries();
    void reductionStillDrawsShortSeries();
    void trackerRows_data();
    void trackerRows();
    void trackerSecondsWithoutGroupSeparator();
    void trackerTime_data();
    void trackerTime();
    void liveCurveRendered();
    void invalidReadingsPerStyle_data();
    void invalidReadingsPerStyle();
    void hiddenCurveLeavesLegend();
    void updateFromAnotherThread();
    void symbolInterval_data();
    void symbolInterval();
    void decimatedLooksLikeRaw_data();
    void decimatedLooksLikeRaw();

private:
    // Rebuilt before each test function and dropped after it, so settings written by one test
    // never reach the next.
    std::unique_ptr<TestUnits> units;
};

void CurveTest::init()
{
    // QtTest calls init() before every test function and cleanup() after it.
    units.reset(new TestUnits);
}

void CurveTest::cleanup()
{
    units.reset();
}

namespace {
// Members are built in declaration order, so the plot and the channel exist before the curve; the
// constructor body then points the curve at the channel's data and attaches it to the plot.
struct Rig
{
    Rig()
    {
        curve.setDataPointer(&channel.md);
        curve.attachToPlot(&plot);
    }
    // Detaches while the plot, the channel and the curve all still exist.
    ~Rig() { curve.detachFromPlot(); }
    // The canvas picture over 0..20 s and 1e-6..1 on the log axis.
    QImage render()
    {
        plot.setAxisScale(QwtPlot::xBottom, 0, 20);
        plot.setAxisScale(QwtPlot::yLeft, 1e-6, 1);
        plot.replot();
        return plot.canvas()->grab().toImage();
    }
    PlotPressure plot;
    FakeChannel channel;
    PlotCurve curve{QStringLiteral("gauge")};
};

// Shorthand so test rows can write list literals for QList<int> columns.
QList<int> L(std::initializer_list<int> l) { return QList<int>(l); }

// Counts only pixels exactly equal to `c`, so blended edge shades never count. The area is clipped
// to the image first: a 3 by 5 box whose top 2 rows lie above the image checks only the 3 rows
// inside.
int countColour(const QImage& img, const QRect& area, const QColor& c)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) == c)
                ++n;
    return n;
}

}

// Script: 'n' normal sample, 'e' error-1 reply; samples one second apart.
void CurveTest::segmentsAndGaps_data()
{
    QTest::addColumn<QString>("script");
    // Both modes use the same expectations, so a rebuild from scratch must match the result of
    // appending sample by sample.
    QTest::addColumn<bool>("batch");   // all at once, one update at the end
    // Segment and gap lists hold sample indices, not times.
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QList<int>>("stops");
    QTest::addColumn<QList<int>>("gapStarts");
    QTest::addColumn<QList<int>>("gapStops");
    const QString tenGapTen = QString(10, 'n') + "e" + QString(10, 'n');
    // Ten samples, one reply, ten samples. The reply lies between samples 9 and 10, so the first
    // segment stops at 9, a second one starts at 10, and the gap runs from 9 to 10.
    QTest::newRow("live") << tenGapTen << false << L({0, 10}) << L({9}) << L({9}) << L({10});
    QTest::newRow("batch") << tenGapTen << true << L({0, 10}) << L({9}) << L({9}) << L({10});
    // Two replies with no sample between them make a single gap, from sample 2 to sample 3.
    QTest::newRow("two replies one gap") << "nnneennn" << false << L({0, 3}) << L({2}) << L({2}) << L({3});
    // A trailing reply opens a gap at the last sample that no later sample closes, and no second
    // segment starts.
    QTest::newRow("gap at the end") << "nnne" << false << L({0}) << L({2}) << L({2}) << L({});
    QTest::newRow("no gap") << "nnnn" << false << L({0}) << L({}) << L({}) << L({});
}

void CurveTest::segmentsAndGaps()
{
    QFETCH(QString, script);
    QFETCH(bool, batch);
    QFETCH(QList<int>, starts);
    QFETCH(QList<int>, stops);
    QFETCH(QList<int>, gapStarts);
    QFETCH(QList<int>, gapStops);

    Rig rig;
    double t = 0;
    int samples = 0;
    for (QChar c : script) {
        if (c == 'n') {
            // Values grow with the sample count (1e-3, 2e-3, …), so every sample is a distinct
            // positive reading the log axis can show.
            rig.channel.add(t, 1e-3 * (samples + 1), 0, !batch);
            ++samples;
        } else {
            // The reply is stamped half a second before t. In "live", the 'e' at t = 10 gives a
            // reply at 9.5, between sample 9 at 9 s and sample 10 at 11 s, since t advances for
            // replies too.
            rig.channel.addError(t - 0.5, !batch);
        }
        t += 1.0;
    }
    // In batch mode nothing was announced, so this single rebuild has to produce everything the
    // live rows build step by step.
    if (batch)
        rig.curve.newCurveData();

    QCOMPARE(rig.curve.segmentStarts(), starts);
    QCOMPARE(rig.curve.segmentStops(), stops);
    QCOMPARE(rig.curve.error1Starts(), gapStarts);
    QCOMPARE(rig.curve.error1Stops(), gapStops);
    QCOMPARE(int(rig.curve.dataSize()), samples);
    if (!gapStarts.isEmpty()) {
        QVERIFY(rig.curve.hasError1());
        // One error mark per gap, placed at the sample where the gap starts.
        QCOMPARE(int(rig.curve.markerCurve(2)->dataSize()), gapStarts.size());
    }
    if (!gapStops.isEmpty()) {
        // Gap indices are looked up in the channel's times. In "live" these are 9 and 11, so error
        // time covers 10 but neither of the samples bounding the gap.
        const double before = rig.channel.md.times[gapStarts[0]];
        const double after = rig.channel.md.times[gapStops[0]];
        QVERIFY(!rig.curve.isError1At(before));
        QVERIFY(!rig.curve.isError1At(after));
        QVERIFY(rig.curve.isError1At((before + after) / 2));
    }
}

// A reply before any sample has no sample to hang on: nothing before index 0 is read.
void CurveTest::errorBeforeFirstSample()
{
    Rig rig;
    rig.channel.addError(0.0);
    // The reply counts even though no error mark can be placed for it.
    QVERIFY(rig.curve.hasError1());
    QVERIFY(rig.curve.error1Starts().isEmpty());
    QCOMPARE(int(rig.curve.markerCurve(2)->dataSize()), 0);
    rig.channel.add(1.0, 5e-3);
    rig.channel.add(2.0, 6e-3);
    QCOMPARE(rig.curve.segmentStarts(), L({0}));
    // With no reply after the samples, the segment stays open and no stop is listed.
    QVERIFY(rig.curve.segmentStops().isEmpty());
    // Before the first sample at 1 s, time 0.5 still counts as error time; 1.5, between the two
    // samples, does not.
    QVERIFY(rig.curve.isError1At(0.5));
    QVERIFY(!rig.curve.isError1At(1.5));

    // The same in one batch, with the reply older than the first sample.
    Rig batch;
    // Silent appends, so the reply is already older than every sample when the single rebuild
    // reads them all.
    batch.channel.addError(0.0, false);
    for (int i = 1; i <= 5; ++i)
        batch.channel.add(i, 1e-3, 0, false);
    batch.curve.newCurveData();
    QVERIFY(batch.curve.error1Starts().isEmpty());
    QCOMPARE(batch.curve.segmentStarts(), L({0}));
}

void CurveTest::statusRuns()
{
    Rig rig;
    // Underrange at 5, 6, 7 then normal; underrange then overrange keeps the run open.
    const int flags[] = {0, 0, 0, 0, 0, 2, 2, 2, 0, 2, 4, 2, 0};
    // The sample count comes from the array size, 13, at times 0 to 12.
    for (int i = 0; i < int(sizeof flags / sizeof *flags); ++i)
        rig.channel.add(i, 1e-3, flags[i]);
    QVERIFY(rig.curve.isUnderrangeAt(5));
    QVERIFY(rig.curve.isUnderrangeAt(7));
    QVERIFY(!rig.curve.isUnderrangeAt(8));
    QVERIFY(rig.curve.isUnderrangeAt(10));  // the overrange sample lies inside the open run
    QVERIFY(rig.curve.isOverrangeAt(10));
    // One underrange mark for each sample flagged 2 (5, 6, 7, 9 and 11) and one overrange mark, at
    // 10.
    QCOMPARE(int(rig.curve.markerCurve(0)->dataSize()), 5);
    QCOMPARE(int(rig.curve.markerCurve(1)->dataSize()), 1);

    // After offsets of 5 and then 3, everything lies 8 s later: the first underrange mark, from
    // sample 5, sits at 13, and time 5 no longer falls in any run.
    rig.curve.setTimeOffset(5);
    rig.curve.setTimeOffset(3);
    QVERIFY(rig.curve.isUnderrangeAt(13));
    QVERIFY(!rig.curve.isUnderrangeAt(5));
    QCOMPARE(rig.curve.markerCurve(0)->sample(0).x(), 13.0);
}

void CurveTest::markerSymbols_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("error1");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("symbolClass");
    QTest::addColumn<bool>("below");  // symbol hangs below the sample
    QTest::newRow("UR") << 2 << false << 0 << "ArrowSymbol" << true;
    QTest::newRow("OR") << 4 << false << 1 << "ArrowSymbol" << false;
    QTest::newRow("Error1") << 0 << true << 2 << "ThunderboltSymbol" << false;
    QTest::newRow("SEDIS") << 16 << false << 3 << "SEDISSymbol" << false;
}

void CurveTest::markerSymbols()
{
    QFETCH(int, flag);
    QFETCH(bool, error1);
    QFETCH(int, type);
    QFETCH(QString, symbolClass);
    QFETCH(bool, below);

    Rig rig;
    rig.curve.setColor(Qt::red);
    for (int i = 0; i < 6; ++i) {
        // Only sample 3 carries the row's flag. For the error row, a reply at 3.5 follows it, so
        // exactly one mark is expected, at (3, 2e-3).
        rig.channel.add(i, 2e-3, i == 3 ? flag : 0);
        if (error1 && i == 3)
            rig.channel.addError(3.5);
    }
    MarkerCurve* m = rig.curve.markerCurve(type);
    // A user item type keeps marker curves apart from real curves, which the item count below
    // relies on.
    QCOMPARE(m->rtti(), int(QwtPlotItem::Rtti_PlotUserItem));
    QCOMPARE(int(m->dataSize()), 1);
    QCOMPARE(m->sample(0), QPointF(3.0, 2e-3));
    for (int other = 0; other < 4; ++other) {
        if (other != type)
            QCOMPARE(int(rig.curve.markerCurve(other)->dataSize()), 0);
    }
    const QwtSymbol* s = m->symbol();
    QVERIFY(s);
    // The class is matched by the end of its type name, since typeid's name carries decoration
    // that depends on the compiler.
    const QString cls = QString::fromLatin1(typeid(*s).name());
    QVERIFY2(cls.endsWith(symbolClass), qPrintable(cls));
    QCOMPARE(s->pen().color(), QColor(Qt::red));
    // Symbol paths are relative to the sample in pixels, where y grows downward, so a shape that
    // hangs below the sample has y >= 0.
    const QRectF shape = s->path().boundingRect();
    if (type == 2) {
        QVERIFY(shape.top() < 0 && shape.bottom() > 0);  // centred on the sample
    } else if (below) {
        QVERIFY(shape.top() >= 0 && shape.bottom() > 0);
    } else {
        // The small tolerance lets the arrow's tip lie on the sample itself.
        QVERIFY(shape.bottom() <= 0.001 && shape.top() < 0);
    }
    // Marker curves stay out of curve searches and the legend.
    QCOMPARE(rig.plot.itemList(QwtPlotItem::Rtti_PlotCurve).size(), 1);
    QVERIFY(!m->testItemAttribute(QwtPlotItem::Legend));
}

void CurveTest::markerThinning_data()
{
    QTest::addColumn<int>("count");       // points, evenly over 0..1000 s
    QTest::addColumn<double>("visibleFrom");
    QTest::addColumn<double>("visibleTo");
    QTest::addColumn<double>("spacing");  // pixels between symbols
    QTest::addColumn<int>("maxShown");
    // Across 800 pixels at 20-pixel spacing, at most 800 / 20 + 1 = 41 symbols fit; at 1-pixel
    // spacing, 801.
    QTest::newRow("thinned, whole range") << 300000 << 0.0 << 1000.0 << 20.0 << 41;
    QTest::newRow("one per pixel") << 300000 << 0.0 << 1000.0 << 1.0 << 801;
    // The 10 s window holds about 3000 of the points, which still thin to at most 41.
    QTest::newRow("zoomed in") << 300000 << 400.0 << 410.0 << 20.0 << 41;
    // Eleven points 100 s apart land 80 pixels apart, beyond the spacing, so all are kept.
    QTest::newRow("sparse points all kept") << 11 << 0.0 << 1000.0 << 20.0 << 11;
}

// Symbols are spread over the visible range in pixels, not per block of points: the first
// visible point is drawn, then only points at least `spacing` pixels on.
void CurveTest::markerThinning()
{
    QFETCH(int, count);
    QFETCH(double, visibleFrom);
    QFETCH(double, visibleTo);
    QFETCH(double, spacing);
    QFETCH(int, maxShown);
    QVector<QPointF> points;
    for (int i = 0; i < count; ++i)
        points << QPointF(1000.0 * i / (count - 1), 1e-3);
    QwtPointSeriesData data(points);
    QwtScaleMap xm;
    xm.setScaleInterval(visibleFrom, visibleTo);
    xm.setPaintInterval(0, 800);
    QwtScaleMap ym;
    ym.setTransformation(new QwtLogTransform);
    ym.setScaleInterval(1e-6, 1);
    // Painting from 500 down to 0 flips y the way the screen does.
    ym.setPaintInterval(500, 0);

    // The index range is the whole series, so shownIndices itself has to skip points outside the
    // visible x range.
    const QVector<int> shown = MarkerCurve::shownIndices(data, xm, ym, 0, count - 1, spacing);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.size() <= maxShown, qPrintable(QString::number(shown.size())));
    // The lower bound stops thinning from dropping more than the spacing requires.
    QVERIFY(shown.size() >= maxShown - 2);
    QVERIFY(points[shown.first()].x() >= visibleFrom);
    // The first shown point is the first visible one: either it is index 0, or its predecessor
    // lies left of the range.
    QVERIFY(shown.first() == 0 || points[shown.first() - 1].x() < visibleFrom);
    for (int k = 1; k < shown.size(); ++k) {
        const double gap = xm.transform(points[shown[k]].x()) - xm.transform(points[shown[k - 1]].x());
        QVERIFY2(gap >= spacing - 1e-9, qPrintable(QString::number(gap)));
        QVERIFY(points[shown[k]].x() <= visibleTo);
    }
}

// Hours under range must not turn the arrows into a solid bar or pairs of arrows: along the
// arrow shafts the marks stand apart by the thinning distance.
void CurveTest::longFlaggedRunsDrawSeparateMarkers()
{
    Rig rig;
    rig.plot.resize(800, 500);
    rig.plot.setLegendVisible(false);
    rig.curve.setColor(QColor(0, 150, 0));
    rig.curve.setStyle(QwtPlotCurve::NoCurve);
    const int n = 60000;
    for (int i = 0; i < n; ++i)
        rig.channel.add(1.0 + 18.0 * i / n, 1e-3, 2, false);
    rig.curve.newCurveData();
    const QImage img = rig.render();
    const QwtScaleMap xm = rig.plot.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap ym = rig.plot.canvasMap(QwtPlot::yLeft);
    const QColor green(0, 150, 0);
    // A row 4 pixels below the value crosses the arrow shafts that hang below the samples, so each
    // separate mark shows as its own run of green pixels.
    const int shaftRow = int(ym.transform(1e-3)) + 4;
    QVector<int> runStarts;
    bool inRun = false;
    for (int x = 0; x < img.width(); ++x) {
        const bool on = countColour(img, QRect(x, shaftRow, 1, 1), green) > 0;
        if (on && !inRun)
            runStarts << x;
        inRun = on;
    }
    // Requires at least one mark per 25 pixels of the flagged span; a 500-pixel span, for example,
    // needs 20.
    const int span = int(xm.transform(19.0) - xm.transform(1.0));
    QVERIFY2(runStarts.size() >= span / 25, qPrintable(QString::number(runStarts.size())));
    // Neighbouring runs must start at least thinnedSpacing - 1 pixels apart, which allows one
    // pixel of slack.
    for (int k = 1; k < runStarts.size(); ++k)
        QVERIFY2(runStarts[k] - runStarts[k - 1] >= MarkerCurve::thinnedSpacing - 1,
                 qPrintable(QStringLiteral("marks at %1 and %2").arg(runStarts[k - 1]).arg(runStarts[k])));
}

void CurveTest::flaggedAppendsDoNotCopyMarkers_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("type");
    QTest::newRow("under range") << 2 << int(MarkerCurve::Underrange);
    QTest::newRow("over range") << 4 << int(MarkerCurve::Overrange);
    QTest::newRow("sensor disabled") << 16 << int(MarkerCurve::SEDIS);
}

// A marker store shared with another vector makes the next flagged sample copy every marker
// point so far: the marker curve must hold the only reference and grow it in place.
void CurveTest::flaggedAppendsDoNotCopyMarkers()
{
    QFETCH(int, flag);
    QFETCH(int, type);
    Rig rig;
    MarkerCurve* marker = rig.curve.markerCurve(type);
    // Kept so the end of the test can check that the marker curve still uses this same store
    // object.
    const QwtSeriesData<QPointF>* store = marker->data();
    // Growing in place moves the buffer only when the capacity runs out (a few dozen times);
    // a copy per sample would move it on every one.
    int moves = 0;
    const QPointF* buffer = nullptr;
    for (int i = 0; i < 5000; ++i) {
        rig.channel.add(i, 1e-3, flag);
        const auto* points = dynamic_cast<const QwtPointSeriesData*>(marker->data());
        QVERIFY(points);
        const QPointF* now = points->samples().constData();
        // Counts each change of the sample buffer's address between two appends.
        moves += now != buffer ? 1 : 0;
        buffer = now;
    }
    QVERIFY2(moves < 100, qPrintable(QString::number(moves)));
    // The store object itself is never replaced, only grown.
    QCOMPARE(marker->data(), store);
    QCOMPARE(int(marker->dataSize()), 5000);
    QCOMPARE(marker->sample(4999), QPointF(4999, 1e-3));
}

void CurveTest::markerColourKeepsSymbol()
{
    MarkerCurve m(QStringLiteral("underrange"));
    // Type 1 is the overrange marker, as in the marker-symbol rows.
    m.setMarkerType(1);
    const QwtSymbol* s = m.symbol();
    m.setColor(Qt::black);  // unchanged colour: no new symbol
    QCOMPARE(m.symbol(), s);
    // Setting the same type again also keeps the existing symbol object.
    m.setMarkerType(1);
    QCOMPARE(m.symbol(), s);
    m.setColor(Qt::blue);
    // A real colour change builds a new symbol.
    QVERIFY(m.symbol() != s);
}

void CurveTest::colourAfterRebuild_data()
{
    QTest::addColumn<QColor>("before");  // invalid: a fresh curve
    QTest::addColumn<bool>("rebuild");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("changes");
    // A fresh curve already draws in black, so setting black emits no penChanged.
    QTest::newRow("fresh curve, black") << QColor() << false << QColor(Qt::black) << false;
    QTest::newRow("same colour") << QColor(Qt::red) << false << QColor(Qt::red) << false;
    // After the private data is cleared, any colour given counts as a change and emits penChanged
    // once, even the one set before.
    QTest::newRow("black after a rebuild") << QColor(Qt::red) << true << QColor(Qt::black) << true;
    QTest::newRow("same colour after a rebuild") << QColor(Qt::red) << true << QColor(Qt::red) << true;
}

// A rebuilt private block forgets the colour; the curve and its markers must still take
// the colour they are given.
void CurveTest::colourAfterRebuild()
{
    QFETCH(QColor, before);
    QFETCH(bool, rebuild);
    QFETCH(QColor, colour);
    QFETCH(bool, changes);
    PlotCurve curve(QStringLiteral("gauge"));
    if (before.isValid())
        curve.setColor(before);
    if (rebuild)
        curve.clearPrivateData();
    // Created after the optional rebuild, so it sees only the one setColor call under test.
    QSignalSpy pens(&curve, &PlotCurve::penChanged);
    curve.setColor(colour);
    QCOMPARE(pens.count(), changes ? 1 : 0);
    QCOMPARE(curve.pen().color(), colour);
    // All four marker curves follow the curve's colour.
    for (int type = 0; type < 4; ++type)
        QCOMPARE(curve.markerCurve(type)->getColor(), colour);
}

void CurveTest::updatesDoNotShareTheSeries_data()
{
    QTest::addColumn<bool>("reduction");
    QTest::newRow("plain") << false;
    QTest::newRow("reduced") << true;
}

// A store that kept a share of the series would make every new sample copy it whole.
void CurveTest::updatesDoNotShareTheSeries()
{
    QFETCH(bool, reduction);
    Rig rig;
    rig.curve.setDataReductionEnabled(reduction);
    // Reduction by a factor of 2; the plain row sets the factor too, but with reduction off it is
    // not used.
    rig.curve.setDataReductionFactor(2);
    for (int i = 0; i < 20000; ++i)
        rig.channel.add(i, 1e-3 + i * 1e-7, 0, false);
    rig.curve.newCurveData();
    const sampleSeries<double>& times = rig.channel.md.times;
    const sampleSeries<double>& values = rig.channel.md.values;
    // After the rebuild, every block of the channel's time and value series has to have a single
    // owner.
    for (int b = 0; b < times.blockCount(); ++b) {
        QVERIFY(times.ownsBlock(b));
        QVERIFY(values.ownsBlock(b));
    }
    // The last block's address is taken before one more append; had the curve kept a share, the
    // append would have moved the block to a copy.
    const double* before = times.blockData(times.blockCount() - 1);
    rig.channel.add(20000, 1e-3);
    QCOMPARE(times.blockData(times.blockCount() - 1), before);
    QCOMPARE(rig.curve.boundingRect().right(), 20000.0);
    // With reduction the 20001 samples draw as 2501 points; without it, all of them are drawn.
    QCOMPARE(int(rig.curve.dataSize()), reduction ? 2501 : 20001);
}

// Reduction switched on for a series too short to reduce still draws the line.
void CurveTest::reductionStillDrawsShortSeries()
{
    Rig rig;
    rig.plot.resize(600, 400);
    rig.curve.setColor(Qt::red);
    QPen pen = rig.curve.pen();
    pen.setWidth(3);
    rig.curve.setPen(pen);
    rig.curve.setDataReductionEnabled(true);
    // Eight samples are too few to reduce by 5, yet one reduced segment starting at 0 still has to
    // exist.
    rig.curve.setDataReductionFactor(5);
    for (int i = 0; i < 8; ++i)
        rig.channel.add(i, 1e-2);
    QCOMPARE(rig.curve.reducedSegmentStarts(), L({0}));
    rig.plot.setAxisScale(QwtPlot::xBottom, 0, 10);
    rig.plot.setAxisScale(QwtPlot::yLeft, 1e-3, 1e-1);
    rig.plot.replot();
    const QImage img = rig.plot.canvas()->grab().toImage();
    const QwtScaleMap xm = rig.plot.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap ym = rig.plot.canvasMap(QwtPlot::yLeft);
    // Half way between samples 3 and 4 on the value row, the 3-pixel red line must cover the
    // pixel.
    const QColor c = img.pixelColor(int(xm.transform(3.5)), int(ym.transform(1e-2)));
    QCOMPARE(c, QColor(Qt::red));
}

void CurveTest::trackerRows_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("expected");   // text the row must hold, empty: no row
    // 0.5 s lies half way between 1e-3 and 2e-3, so the row shows the interpolated 1.500E-03.
    QTest::newRow("interpolated") << 0.5 << true << "1.500E-03";
    QTest::newRow("first sample") << 0.0 << true << "1.000E-03";
    QTest::newRow("last sample") << 4.0 << true << "3.000E-03";
    // Outside the curve's time range there is no row, and the box stays empty.
    QTest::newRow("before") << -1.0 << true << "";
    QTest::newRow("after") << 9.0 << true << "";
    QTest::newRow("hidden") << 1.5 << false << "";
    // Sample 3 is flagged underrange, and the row shows that status even while the curve is
    // hidden.
    QTest::newRow("underrange shows when hidden") << 3.0 << false << "Underrange";
}

void CurveTest::trackerRows()
{
    QFETCH(double, t);
    QFETCH(bool, visible);
    QFETCH(QString, expected);
    Rig rig;
    // A title with markup, an ampersand, quotes and a %1 placeholder checks that the title is
    // escaped and that no later arg() call fills it.
    rig.curve.setTitle(QStringLiteral("<b>gauge</b> & \"%1\""));
    const double values[] = {1e-3, 2e-3, 2e-3, 2e-3, 3e-3};
    for (int i = 0; i < 5; ++i)
        rig.channel.add(i, values[i], i == 3 ? 2 : 0);
    rig.curve.setCurveVisible(visible);
    CurveTracker* tracker = rig.plot.getTracker();
    QVERIFY(tracker);
    const QString row = tracker->curveRowAt(&rig.curve, QPointF(t, 0));
    const QString text = tracker->trackerTextF(QPointF(t, 0)).text();
    if (expected.isEmpty()) {
        QVERIFY(row.isEmpty());
        // With no row, the box is an empty table, without the time rows either.
        QCOMPARE(text, QStringLiteral("<table></table>"));
        return;
    }
    QVERIFY2(row.contains(expected), qPrintable(row));
    // The title is escaped: no markup of its own, no placeholder taken.
    QVERIFY2(row.contains(QStringLiteral("&lt;b&gt;gauge&lt;/b&gt; &amp; &quot;%1&quot;")), qPrintable(row));
    QVERIFY(!row.contains(QStringLiteral("<b>gauge")));
    // The curve was given no colour, so the value shows in black.
    QVERIFY(row.contains(QStringLiteral("color=#000000")));
    QVERIFY(text.startsWith(QStringLiteral("<table><tr><td><b>Time</b>")));
    QVERIFY(text.endsWith(row + QStringLiteral("</table>")));
    // The whole box, as the user sees it.
    const QString title = QStringLiteral("&lt;b&gt;gauge&lt;/b&gt; &amp; &quot;%1&quot;");
    // The box lists the time as whole seconds in the default locale, then in the dd:hh:mm:ss:ms
    // form, then a header row, then one row per curve.
    QCOMPARE(text, QStringLiteral("<table><tr><td><b>Time</b></td><td></td></tr><tr><td>%1</td><td>[s]</td></tr>"
                                  "<tr><td>%2</td><td>[dd:hh:mm:ss:ms]</td></tr><tr><td><b>Pressure</b></td>"
                                  "<td><b>Curve</b></td></tr>")
                           .arg(QLocale().toString(qint64(t)), CurveTracker::timeString(t))
                       + QStringLiteral("<tr><td><font color=#000000>") + expected
                       + QStringLiteral("</font></td><td>") + title + QStringLiteral("</td></tr></table>"));
}

void CurveTest::trackerSecondsWithoutGroupSeparator()
{
    Rig rig;
    rig.channel.add(7000, 1e-3, 0);
    rig.channel.add(8000, 1e-3, 0);
    // A German locale groups thousands with a dot, so a grouped seconds cell would read 7.430;
    // 7430.5 must show as 7430.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = rig.plot.getTracker()->trackerTextF(QPointF(7430.5, 0)).text();
    // The C locale is restored before the check, since a failing QVERIFY returns at once and would
    // leave the German locale set for later tests.
    QLocale::setDefault(QLocale::c());
    QVERIFY2(text.contains(QStringLiteral("<td>7430</td><td>[s]</td>")), qPrintable(text));
}

void CurveTest::trackerTime_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0" << "00:00:00:00:000";
    // 90061.25 s is 1 day (86400) + 1 h (3600) + 1 min (60) + 1 s + 250 ms.
    QTest::newRow("day hour minute second") << 90061.25 << "90061" << "01:01:01:01:250";
    // The days field grows to three digits past 99.
    QTest::newRow("hundred days") << 8640000.5 << "8640000" << "100:00:00:00:500";
    // One sign in front of the magnitude, never inside a field.
    QTest::newRow("negative") << -1.5 << "-1" << "-00:00:00:01:500";
    // Seconds are cut toward zero: -2.97 gives -2, with 970 ms in the time form.
    QTest::newRow("negative, most of a second") << -2.97 << "-2" << "-00:00:00:02:970";
    // -0.25 cuts to zero yet keeps its sign, as -0.
    QTest::newRow("negative, under a second") << -0.25 << "-0" << "-00:00:00:00:250";
    QTest::newRow("negative whole minute") << -60.0 << "-60" << "-00:00:01:00:000";
    QTest::newRow("negative day hour minute second") << -90061.25 << "-90061" << "-01:01:01:01:250";
}

void CurveTest::trackerTime()
{
    QFETCH(double, t);
    QFETCH(QString, seconds);
    QFETCH(QString, text);
    // The C locale keeps the seconds free of group separators, so they compare as plain digits.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(CurveTracker::secondsString(t), seconds);
    QCOMPARE(CurveTracker::timeString(t), text);

    // the box over a curve that runs through t shows both
    Rig rig;
    // Samples 1 s on either side of t put t inside the curve, so the box has a curve row and the
    // time rows.
    rig.channel.add(t - 1.0, 1e-3, 0);
    rig.channel.add(t + 1.0, 1e-3, 0);
    const QString box = rig.plot.getTracker()->trackerTextF(QPointF(t, 0)).text();
    QVERIFY2(box.contains(QStringLiteral("<td>%1</td><td>[s]</td>").arg(seconds)), qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("<td>%1</td><td>[dd:hh:mm:ss:ms]</td>").arg(text)),
             qPrintable(box));
}

// A live curve fed sample by sample, drawn offscreen: the line, its gap and its
// markers appear where the values say.
void CurveTest::liveCurveRendered()
{
    Rig rig;
    rig.plot.resize(800, 500);
    // Shown, so the canvas grab is of a laid-out widget.
    rig.plot.show();
    rig.curve.setColor(QColor(200, 0, 0));
    QPen pen = rig.curve.pen();
    pen.setWidth(2);
    rig.curve.setPen(pen);
    // 0..9 at 1e-2, an error reply, 10..19 at 1e-4, underrange at 15.
    for (int i = 0; i < 20; ++i) {
        rig.channel.add(i, i < 10 ? 1e-2 : 1e-4, i == 15 ? 2 : 0);
        if (i == 9)
            rig.channel.addError(9.5);
    }
    const QImage img = rig.render();
    const QwtScaleMap xm = rig.plot.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap ym = rig.plot.canvasMap(QwtPlot::yLeft);
    const QColor red(200, 0, 0);
    auto px = [&](double t) { return int(xm.transform(t)); };
    auto py = [&](double v) { return int(ym.transform(v)); };

    // Line at 1e-2 between samples 2 and 7, and at 1e-4 between 11 and 14.
    QVERIFY(countColour(img, QRect(px(4), py(1e-2) - 2, 3, 5), red) > 0);
    QVERIFY(countColour(img, QRect(px(12), py(1e-4) - 2, 3, 5), red) > 0);
    // No line over the gap between samples 9 and 10 (between the two levels).
    QCOMPARE(countColour(img, QRect(px(9.3), py(1e-2) + 6, px(9.7) - px(9.3), py(1e-4) - py(1e-2) - 12), red), 0);
    // The thunderbolt sits on sample 9, the underrange arrow hangs below sample 15.
    QVERIFY(countColour(img, QRect(px(9) - 6, py(1e-2) - 8, 13, 17), red) > 6);
    // Red in a small box just below sample 15's value, where the arrow hangs.
    QVERIFY(countColour(img, QRect(px(15) - 3, py(1e-4) + 4, 7, 5), red) > 2);
    // No red in the same-size box above the value.
    QCOMPARE(countColour(img, QRect(px(15) - 3, py(1e-4) - 9, 7, 5), red), 0);
    // Nothing above the plotted values.
    QCOMPARE(countColour(img, QRect(0, 0, img.width(), py(1e-2) - 12), red), 0);
}

void CurveTest::invalidReadingsPerStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("plainStore");  // points set directly, as while a curve is moved
    QTest::newRow("lines") << int(QwtPlotCurve::Lines) << false;
    QTest::newRow("sticks") << int(QwtPlotCurve::Sticks) << false;
    QTest::newRow("dots") << int(QwtPlotCurve::Dots) << false;
    QTest::newRow("steps") << int(QwtPlotCurve::Steps) << false;
    QTest::newRow("lines, plain store") << int(QwtPlotCurve::Lines) << true;
    QTest::newRow("steps, plain store") << int(QwtPlotCurve::Steps) << true;
    QTest::newRow("sticks, plain store") << int(QwtPlotCurve::Sticks) << true;
}

// Every drawing style leaves out what a log axis cannot show (NaN, 0, negative values):
// lines break there instead of running off to the canvas border, and sticks rise from the
// bottom of the scale since their baseline 0 lies below it.
void CurveTest::invalidReadingsPerStyle()
{
    QFETCH(int, style);
    QFETCH(bool, plainStore);
    Rig rig;
    rig.plot.resize(800, 500);
    rig.plot.setLegendVisible(false);
    rig.curve.setColor(QColor(0, 0, 200));
    rig.curve.setStyle(QwtPlotCurve::CurveStyle(style));
    QVector<QPointF> points;
    for (int i = 0; i < 20; ++i) {
        double v = 1e-3;
        if (i == 8)
            v = std::nan("");
        if (i == 12)
            v = -1.0;
        if (i == 16)
            v = 0.0;
        rig.channel.add(i, v);
        points.append(QPointF(i, v));
    }
    // setSamples replaces the channel-fed store with plain points that hold the same invalid
    // values.
    if (plainStore)
        rig.curve.setSamples(points);
    const QImage img = rig.render();
    const QwtScaleMap xm = rig.plot.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap ym = rig.plot.canvasMap(QwtPlot::yLeft);
    const QColor blue(0, 0, 200);
    const int y = int(ym.transform(1e-3));
    auto px = [&](double t) { return int(xm.transform(t)); };

    // These good samples lie at least two seconds from each invalid one, so their boxes cannot
    // pick up a stray line end.
    for (double good : {3.0, 15.0, 18.0})
        QVERIFY(countColour(img, QRect(px(good) - 1, y - 1, 3, 3), blue) > 0);
    // Nothing above the values, nothing at the readings that cannot be drawn.
    QCOMPARE(countColour(img, QRect(0, 0, img.width(), y - 4), blue), 0);
    // The whole canvas height is checked at each invalid sample: no line running to the border and
    // no stick.
    for (double bad : {8.0, 12.0, 16.0})
        QCOMPARE(countColour(img, QRect(px(bad) - 1, 0, 3, img.height()), blue), 0);
    const QRect below(0, y + 4, img.width(), img.height() - y - 4);
    if (style == QwtPlotCurve::Sticks) {
        // A stick at sample 3 must fill almost all of its column below the value, allowing a few
        // pixels at each end.
        QVERIFY(countColour(img, QRect(px(3), y + 4, 1, img.height() - y - 8), blue)
                >= img.height() - y - 12);
    } else {
        // Apart from sticks, no style draws anything below the value row.
        QCOMPARE(countColour(img, below, blue), 0);
    }
}

// Status samples whose value a log axis cannot show (no range known: NaN; 0; below 0)
// get no symbol instead of one drawn at an infinite position.
void CurveTest::markersSkipUndrawableReadings()
{
    Rig rig;
    rig.plot.resize(800, 500);
    rig.plot.setLegendVisible(false);
    rig.curve.setColor(QColor(0, 150, 0));
    rig.curve.setStyle(QwtPlotCurve::NoCurve);
    const double values[] = {1e-3, std::nan(""), 0.0, -1.0};
    for (int i = 0; i < 4; ++i) {
        // Flagged samples at 2, 6, 10 and 14 carry 1e-3, NaN, 0 and -1. Each is followed by a
        // normal sample one second later, which NoCurve leaves without a line.
        rig.channel.add(2 + 4 * i, values[i], 2);
        rig.channel.add(3 + 4 * i, 1e-3, 0);
    }
    const QImage img = rig.render();
    const QwtScaleMap xm = rig.plot.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap ym = rig.plot.canvasMap(QwtPlot::yLeft);
    const QColor green(0, 150, 0);
    const int x = int(xm.transform(2));
    // The arrow (13 pixels wide) hangs below the one drawable reading; nothing else.
    QVERIFY(countColour(img, QRect(x - 7, int(ym.transform(1e-3)), 15, 20), green) > 2);
    // Nothing green may appear right of the first arrow's half width, so the other three flagged
    // samples get no symbol.
    QCOMPARE(countColour(img, QRect(x + 8, 0, img.width() - x - 8, img.height()), green), 0);
}

// An update asked for from another thread runs later in the curve's own thread.
void CurveTest::updateFromAnotherThread()
{
    Rig rig;
    for (int i = 0; i < 5; ++i)
        rig.channel.add(i, 1e-3, 0, false);
    QThread* worker = QThread::create([&rig] {
        // Both the announcement and the explicit rebuild come from the worker thread.
        Q_EMIT rig.channel.md.new_data_available();
        rig.curve.newCurveData();
    });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    // Right after the worker ends, the curve still holds nothing.
    QCOMPARE(int(rig.curve.dataSize()), 0);
    // Processing the main thread's events runs the delayed update.
    QCoreApplication::processEvents();
    QCOMPARE(int(rig.curve.dataSize()), 5);
    QCOMPARE(rig.curve.segmentStarts(), L({0}));
}

void CurveTest::hiddenCurveLeavesLegend()
{
    Rig rig;
    rig.plot.resize(600, 400);
    for (int i = 0; i < 3; ++i)
        rig.channel.add(i, 1e-3);
    // Updates the legend, then replots, so the legend item holds geometry for the curve.
    rig.plot.updateLegend();
    rig.plot.replot();
    PlotLegendItem* legend = rig.plot.getLegendItem();
    QCOMPARE(legend->legendGeometries(&rig.curve).size(), 1);
    // Marker curves get no legend entry.
    QCOMPARE(legend->legendGeometries(rig.curve.markerCurve(0)).size(), 0);
    rig.curve.setCurveVisible(false);
    rig.plot.replot();
    // Hiding the curve removes its legend entry; showing it again brings the entry back.
    QCOMPARE(legend->legendGeometries(&rig.curve).size(), 0);
    rig.curve.setCurveVisible(true);
    rig.plot.replot();
    QCOMPARE(legend->legendGeometries(&rig.curve).size(), 1);
    // A title with markup stays plain text in the legend.
    rig.curve.setTitle(QStringLiteral("<b>gauge</b>"));
    const QwtText shown = rig.curve.legendData().value(0).title();
    QCOMPARE(shown.text(), QStringLiteral("<b>gauge</b>"));
    const QFont font;
    // The title keeps its literal tags and is measured as plain text, not rendered as rich text.
    QCOMPARE(shown.textSize(font), QwtText(shown.text(), QwtText::PlainText).textSize(font));
    QVERIFY(shown.textSize(font) != QwtText(shown.text(), QwtText::RichText).textSize(font));
    // Legend icons are always 20 pixels wide.
    QCOMPARE(rig.curve.legendIcon(0, QSizeF(40, 12)).defaultSize(), QSizeF(20, 12));
}

void CurveTest::symbolInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QList<int>>("withSymbol");
    QTest::newRow("every point") << 1 << false << L({0, 1, 2, 3, 4, 5, 6, 7, 8});
    QTest::newRow("every third") << 3 << false << L({0, 3, 6});
    // An interval below one still draws every point.
    QTest::newRow("below one") << -5 << false << L({0, 1, 2, 3, 4, 5, 6, 7, 8});
    // With automatic interval and 9 points shown before, every point gets a symbol despite the
    // interval of 4.
    QTest::newRow("automatic, 9 points") << 4 << true << L({0, 1, 2, 3, 4, 5, 6, 7, 8});
}

void CurveTest::symbolInterval()
{
    QFETCH(int, interval);
    QFETCH(bool, automatic);
    QFETCH(QList<int>, withSymbol);
    Rig rig;
    rig.plot.resize(800, 500);
    rig.plot.setLegendVisible(false);
    rig.curve.setStyle(QwtPlotCurve::NoCurve);
    // A filled 7-pixel green square, so each 5 by 5 box centred on a point catches it.
    rig.curve.setSymbol(new QwtSymbol(QwtSymbol::Rect, QBrush(QColor(0, 160, 0)), QPen(QColor(0, 160, 0)), QSize(7, 7)));
    rig.curve.setSymbolInterval(interval);
    rig.curve.setSymbolIntervalAutomatic(automatic);
    for (int i = 0; i < 9; ++i)
        rig.channel.add(i, i == 4 ? std::nan("") : 1e-3);
    rig.channel.add(9, 1e-3);  // the automatic interval counts the points shown before
    // The x range from -1 to 10 keeps every sample, including the one at 9, inside the canvas.
    rig.plot.setAxisScale(QwtPlot::xBottom, -1, 10);
    rig.plot.setAxisScale(QwtPlot::yLeft, 1e-6, 1);
    rig.plot.updateAxes();
    rig.plot.replot();
    const QImage img = rig.plot.canvas()->grab().toImage();
    const QwtScaleMap xm = rig.plot.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap ym = rig.plot.canvasMap(QwtPlot::yLeft);
    for (int i = 0; i < 9; ++i) {
        const int n = countColour(img, QRect(int(xm.transform(i)) - 2, int(ym.transform(1e-3)) - 2, 5, 5),
                                  QColor(0, 160, 0));
        // No symbol for the reading that cannot be drawn.
        const bool expected = withSymbol.contains(i) && i != 4;
        QVERIFY2((n > 0) == expected, qPrintable(QString::number(i)));
    }
}

void CurveTest::decimatedLooksLikeRaw_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("xFrom");
    QTest::addColumn<double>("xTo");
    QTest::newRow("200000 whole") << 200000 << 0.0 << 200000.0;
    QTest::newRow("200000 zoomed") << 200000 << 51234.5 << 52234.5;
    QTest::newRow("sparse") << 300 << 0.0 << 300.0;
}

// The per-column reduction must paint the same pixels as the raw points would.
void CurveTest::decimatedLooksLikeRaw()
{
    QFETCH(int, n);
    QFETCH(double, xFrom);
    QFETCH(double, xTo);
    Rig rig;
    rig.plot.resize(700, 400);
    rig.plot.setLegendVisible(false);
    rig.curve.setColor(Qt::black);
    // The reference is a plain Qwt curve with point filtering, polygon clipping and antialiasing
    // off and a cosmetic pen, so it draws every raw point.
    QwtPlotCurve raw(QStringLiteral("raw"));
    raw.setPaintAttribute(QwtPlotCurve::FilterPoints, false);
    raw.setPaintAttribute(QwtPlotCurve::ClipPolygons, false);
    raw.setRenderHint(QwtPlotItem::RenderAntialiased, false);
    raw.setPen(QPen(Qt::black, 0));
    QVector<QPointF> points;
    quint32 seed = 12345;
    for (int i = 0; i < n; ++i) {
        // A fixed-seed linear congruential step gives the same noise on every run; the bits above
        // the lowest 8, taken modulo 1000, give noise from 0 to 0.999.
        seed = seed * 1103515245u + 12345u;
        const double noise = double((seed >> 8) % 1000) / 1000.0;
        // Decays by e^-4 across the series and scales by 1 to 2 with the noise: from 1e-3 to 2e-3
        // at the start to about 1.8e-5 to 3.7e-5 at the end, all inside the 1e-6 to 1e-2 axis.
        const double v = 1e-3 * std::exp(-double(i) / n * 4.0) * (1.0 + noise);
        rig.channel.add(i, v, 0, false);
        points.append(QPointF(i, v));
    }
    // The channel was filled silently, so this single rebuild gives the reduced curve its data.
    rig.curve.newCurveData();
    raw.setSamples(points);
    rig.plot.setAxisScale(QwtPlot::xBottom, xFrom, xTo);
    rig.plot.setAxisScale(QwtPlot::yLeft, 1e-6, 1e-2);
    rig.plot.updateAxes();
    rig.plot.updateLayout();

    rig.plot.replot();
    const QImage mine = rig.plot.canvas()->grab().toImage();
    // The curves are swapped on the same plot, so both pictures share the canvas size and the
    // scale maps.
    rig.curve.detach();
    raw.attach(&rig.plot);
    rig.plot.replot();
    const QImage theirs = rig.plot.canvas()->grab().toImage();
    raw.detach();
    rig.curve.attach(&rig.plot);

    if (qEnvironmentVariableIsSet("LM_DUMP"))
        mine.save("/tmp/mine.png"), theirs.save("/tmp/theirs.png");
    QCOMPARE(mine.size(), theirs.size());
    int inked = 0, differ = 0;
    for (int y = 0; y < mine.height(); ++y) {
        for (int x = 0; x < mine.width(); ++x) {
            const bool a = mine.pixelColor(x, y) == QColor(Qt::black);
            const bool b = theirs.pixelColor(x, y) == QColor(Qt::black);
            inked += b;
            differ += a != b;
        }
    }
    // Over 100 black pixels in the raw picture, so the comparison cannot pass on a nearly empty
    // canvas.
    QVERIFY(inked > 100);
    // At most one black pixel in fifty may differ: 40 differing pixels out of 2000 inked passes,
    // 41 fails.
    QVERIFY2(differ * 50 <= inked, qPrintable(QStringLiteral("%1 of %2").arg(differ).arg(inked)));
}

QTEST_MAIN(CurveTest)
#include "test_plot_curve.moc"
