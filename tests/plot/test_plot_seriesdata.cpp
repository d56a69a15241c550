/*
 * Tests a sample store that keeps x/y series, optionally thins them by a reduction factor, splits
 * them into segments at gap borders, and scales y values by a factor. Each test configures the
 * store before handing it samples, then reads back the size, the points, the segment borders and
 * the bounding rectangle. The inputs are ramps whose y is twice x, so every stored point shows
 * which source sample it came from and whether its value stayed with it.
 */
#include "seriesdata.h"

#include <QtTest>

namespace {
// Returns n values i * scale. With scale 2.0 the y ramp is exactly twice the x ramp, which the
// reduction check relies on.
QVector<double> ramp(int n, double scale = 1.0)
{
    QVector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = i * scale;
    return v;
}
}

class SeriesDataTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reduction_data();
    void reduction();
    void readPastEnd();
    void factorAfterSamples();
    void minMaxBeforeFactor();
    void viewSharesNothing();
};

// x holds the sample index, so the store's x values name the samples it kept.
void SeriesDataTest::reduction_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QList<int>>("gapStarts");
    QTest::addColumn<QList<int>>("gapStops");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("mustHold");      // sample indices that must be kept
    QTest::addColumn<QList<int>>("segStartSamples");  // samples where segments begin
    QTest::addColumn<QList<int>>("segStopSamples");   // samples where segments end

    using L = QList<int>;
    // With reduction off, the factor is ignored and all 100 samples remain.
    QTest::newRow("off") << 100 << false << 5 << L{} << L{} << 100 << L{0, 99} << L{} << L{};
    QTest::newRow("factor 1 copies") << 50000 << true << 1 << L{} << L{} << 50000 << L{} << L{} << L{};
    QTest::newRow("100000 by 5") << 100000 << true << 5 << L{} << L{} << 1001 << L{0, 100, 99900, 99999}
                                 << L{0} << L{};
    QTest::newRow("4000 by 2") << 4000 << true << 2 << L{} << L{} << 2001 << L{0, 2, 3998, 3999} << L{0} << L{};
    QTest::newRow("20000 by 2") << 20000 << true << 2 << L{} << L{} << 2501 << L{0, 8, 19992, 19999}
                                << L{0} << L{};
    // Adding one gap border pair raises the count from 2501 to 2503, because both border samples
    // are kept. The stop sample opens a new segment and the start sample closes one.
    QTest::newRow("one gap") << 20000 << true << 2 << L{100} << L{101} << 2503 << L{96, 100, 101, 104}
                             << L{0, 101} << L{100};
    QTest::newRow("two borders in one step") << 20000 << true << 2 << L{100, 102} << L{101, 103} << 2505
                                             << L{100, 101, 102, 103} << L{0, 101, 103} << L{100, 102};
    QTest::newRow("gap after the last step") << 20000 << true << 2 << L{19995} << L{19996} << 2503
                                             << L{19992, 19995, 19996, 19999} << L{0, 19996} << L{19995};
    QTest::newRow("gap after sample 0") << 20000 << true << 2 << L{0} << L{1} << 2502 << L{0, 1, 8}
                                        << L{0, 1} << L{0};
    QTest::newRow("open gap at the end") << 20000 << true << 2 << L{19999} << L{} << 2501 << L{19999}
                                         << L{0} << L{19999};
    // The start index -1 lies before the series, and the expected result is the same as for the
    // single gap at 100. So the out-of-range border leaves no trace.
    QTest::newRow("border before the series") << 20000 << true << 2 << L{-1, 100} << L{0, 101} << 2503
                                              << L{100, 101} << L{0, 101} << L{100};
    // Series too short for their factor are kept whole: 10 samples stay 10. They still report a
    // segment starting at sample 0.
    QTest::newRow("10 by 5 too short") << 10 << true << 5 << L{} << L{} << 10 << L{} << L{0} << L{};
    QTest::newRow("6 by 3 too short") << 6 << true << 3 << L{} << L{} << 6 << L{} << L{0} << L{};
    QTest::newRow("too short with a gap") << 10 << true << 5 << L{4} << L{5} << 10 << L{} << L{0, 5} << L{4};
}

void SeriesDataTest::reduction()
{
    QFETCH(int, n);
    QFETCH(bool, on);
    QFETCH(int, factor);
    QFETCH(QList<int>, gapStarts);
    QFETCH(QList<int>, gapStops);
    QFETCH(int, size);
    QFETCH(QList<int>, mustHold);
    QFETCH(QList<int>, segStartSamples);
    QFETCH(QList<int>, segStopSamples);

    SeriesData store;
    store.setFactor(1.0);
    store.setDataReduction(on);
    store.setDataReductionFactor(factor);
    store.setError1StartIndices(gapStarts);
    store.setError1StopIndices(gapStops);
    store.setSamples(ramp(n), ramp(n, 2.0));

    QCOMPARE(int(store.size()), size);
    QList<int> kept;
    // Each point must carry y = 2x, and x must rise strictly, so reduction never reorders or
    // duplicates samples.
    for (size_t i = 0; i < store.size(); ++i) {
        const QPointF p = store.sample(i);
        kept.append(int(p.x()));
        QCOMPARE(p.y(), 2.0 * p.x());  // value travels with its time
        if (i > 0)
            QVERIFY2(kept[int(i)] > kept[int(i) - 1], "points out of time order or repeated");
    }
    for (int idx : mustHold)
        QVERIFY2(kept.contains(idx), qPrintable(QString::number(idx)));
    // Whatever the factor, the last sample is always expected to survive.
    if (n > 0)
        QCOMPARE(kept.last(), n - 1);

    QList<int> starts, stops;
    // Segment indices are positions in the reduced store. The kept list maps them back to sample
    // numbers, and value(i, -1) turns an out-of-range position into -1 so the comparison fails
    // instead of crashing.
    for (int i : store.getSegmentStartIndices())
        starts.append(kept.value(i, -1));
    for (int i : store.getSegmentStopIndices())
        stops.append(kept.value(i, -1));
    QCOMPARE(starts, segStartSamples);
    QCOMPARE(stops, segStopSamples);
}

void SeriesDataTest::readPastEnd()
{
    SeriesData store;
    store.setSamples({1.0, 2.0}, {3.0, 4.0});
    // Reading at index 2 of a two-sample store gives (0, 0).
    QCOMPARE(store.sample(2), QPointF(0, 0));
    QCOMPARE(store.sample(1), QPointF(2, 4));
}

void SeriesDataTest::factorAfterSamples()
{
    SeriesData store;
    store.setFactor(1.0);
    store.setSamples({1.0, 2.0}, {3.0, 4.0});
    const QRectF before = store.boundingRect();
    QCOMPARE(before, QRectF(1.0, 3.0, 1.0, 1.0));
    // The factor set after the samples scales what sample() returns (3 becomes 300), but the
    // bounding rectangle keeps its unscaled extent.
    store.setFactor(100.0);
    QCOMPARE(store.sample(0), QPointF(1.0, 300.0));
    QCOMPARE(store.boundingRect(), before);
}

void SeriesDataTest::minMaxBeforeFactor()
{
    SeriesData store;
    store.setMinValue(2.0);
    store.setMaxValue(5.0);
    store.setFactor(100.0);
    QCOMPARE(store.getMinValue(), 2.0);
    QCOMPARE(store.getMaxValue(), 5.0);
    // Min and max set before the factor keep their raw values. Setting max again after factor 100
    // gives 500, so the factor is applied when the limit is set.
    store.setMaxValue(5.0);
    QCOMPARE(store.getMaxValue(), 500.0);
}

// A view of a growing series holds no share of it, so appending never copies it.
void SeriesDataTest::viewSharesNothing()
{
    QObject owner;
    sampleSeries<double> x = ramp(1000);
    sampleSeries<double> y = ramp(1000, 0.5);
    SeriesData store;
    store.setFactor(2.0);
    store.setMinValue(0.0);
    store.setMaxValue(499.5);
    store.setSeriesView(&owner, &x, &y, 1000);
    QVERIFY(x.ownsBlock(0));
    QVERIFY(y.ownsBlock(0));
    const double* before = x.blockData(0);
    x.append(1000);
    y.append(500);
    QCOMPARE(x.blockData(0), before);
    // The store keeps the count it was given until setSeriesView is called again.
    QCOMPARE(int(store.size()), 1000);  // until the next update
    store.setSeriesView(&owner, &x, &y, 1001);
    // The new point is (1000, 500 × 2). The rectangle's x spans the data (0 to 1000), while its y
    // runs from min 0 to max 499.5 × 2 = 999.
    QCOMPARE(store.sample(1000), QPointF(1000, 1000));
    QCOMPARE(store.boundingRect(), QRectF(0, 0, 1000, 999));
}

QTEST_MAIN(SeriesDataTest)
#include "test_plot_seriesdata.moc"
