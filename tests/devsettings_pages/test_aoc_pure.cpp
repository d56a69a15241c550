// Analog output: the parameter record's stream, the wizard plot's samples and dots, pasted tables.

#include "analogoutputparameter.h"
#include "aoctable.h"
#include "aowizardplot.h"

#include <QtTest>
#include <cmath>

// Checks the helpers behind the analog output page without widgets: how AnalogOutputParameter
// streams and defaults, how aoPlot samples pressures, computes outputs, places value dots and
// reduces curves for drawing, and how aocTable parses pasted text and checks tables. logGauge and
// linGauge provide a fixed log and a fixed linear parameter set that most tests start from. The
// factor f passed to aoPlot converts mbar into the display unit, for example 750.061683 for mTorr.
// pressureSamples feeds outputSamples, and reduceCharacteristic, which works from parameters and
// risingFrom, must give exactly what reduceForDrawing gives on the full output series.
class TestAocPure : public QObject
{
    Q_OBJECT

    static AnalogOutputParameter logGauge()
    {
        AnalogOutputParameter p;
        p.scaleType = 0;
        p.rangeMin = 5e-4;
        p.rangeMax = 1500;
        p.gain = 1.286;
        p.offset = 6.143;
        p.lowerBound = 0.0;
        p.upperBound = 10.5;
        p.underrange = 0.9;
        p.overrange = 10.1;
        return p;
    }
    // Scale type 1 is linear; gain 0.005 reaches 10 at 2000 mbar (0.005 × 2000), the last dot in
    // linExample.
    static AnalogOutputParameter linGauge(double min = 0, double max = 2000)
    {
        AnalogOutputParameter p;
        p.scaleType = 1;
        p.rangeMin = min;
        p.rangeMax = max;
        p.gain = 0.005;
        p.offset = 0.0;
        p.underrange = 0.0005;
        p.overrange = 10.2;
        return p;
    }

private Q_SLOTS:
    void streamRoundTrip()
    {
        AnalogOutputParameter a = logGauge();
        a.name = "NDA208";
        a.sensorTypes = {14, 31};
        a.outputType = 73;
        QByteArray b;
        {
            QDataStream s(&b, QIODevice::WriteOnly);
            // Scoped so the writing stream is finished before the bytes are read back.
            s << a;
        }
        AnalogOutputParameter r;
        r.sensorTypes = {7};
        r.outputType = 85;
        QDataStream s(b);
        s >> r;
        QCOMPARE(r.name, a.name);
        QCOMPARE(r.scaleType, a.scaleType);
        QCOMPARE(r.rangeMin, a.rangeMin);
        QCOMPARE(r.rangeMax, a.rangeMax);
        QCOMPARE(r.gain, a.gain);
        QCOMPARE(r.overrange, a.overrange);
        // The sensor types and output type are not part of the stream, so the receiving record
        // keeps its own 7 and 85.
        QCOMPARE(r.sensorTypes, QList<int>{7});  // not streamed
        QCOMPARE(r.outputType, quint16(85));
        // a short stream changes nothing
        AnalogOutputParameter t;
        // Twenty bytes do not hold a whole record, so t keeps its default range start of 2000.
        QDataStream shortStream(b.left(20));
        shortStream >> t;
        QCOMPARE(t.rangeMin, 2000.0);
        AnalogOutputParameter::registerMetaType();
        QVariant v = QVariant::fromValue(a);
        QCOMPARE(v.value<AnalogOutputParameter>().gain, a.gain);
    }
    // The default range is inverted (start 2000, end 1e-10), and scale types 2 and -1 do not count
    // as log.
    void defaults()
    {
        AnalogOutputParameter p;
        QCOMPARE(p.rangeMin, 2000.0);
        QCOMPARE(p.rangeMax, 1e-10);
        p.scaleType = 2;
        QVERIFY(!p.isLog());
        p.scaleType = -1;
        QVERIFY(!p.isLog());
    }

    // 810 samples are 9 decades of 90 from 1e-4 to 9.9e4. Samples outside the range give
    // underrange at the first and overrange at the last.
    void logExample()
    {
        const auto p = logGauge();
        QCOMPARE(aoPlot::decadeLow(p, 1.0), -3);
        QCOMPARE(aoPlot::decadeHigh(p, 1.0), 3);
        const auto axis = aoPlot::pressureAxis(p, 1.0);
        QVERIFY(qFuzzyCompare(axis.min, 1e-4));
        QVERIFY(qFuzzyCompare(axis.max, 1e4));
        const QVector<double> x = aoPlot::pressureSamples(p, 1.0);
        QCOMPARE(x.size(), 810);
        QCOMPARE(aoPlot::sampleCount(p, 1.0), qint64(810));
        QVERIFY(qFuzzyCompare(x.first(), 1e-4));
        QVERIFY(qFuzzyCompare(x.last(), 9.9e4));
        const QVector<double> y = aoPlot::outputSamples(p, x, 1.0);
        QCOMPARE(y.first(), p.underrange);
        QCOMPARE(y.last(), p.overrange);
        const auto dots = aoPlot::valueDots(p, 1.0);
        QCOMPARE(dots.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QVERIFY(qFuzzyCompare(dots[i].x, std::pow(10.0, i - 3)));
            // the dot sits on the decade's first sample
            const int s = (i + 1) * 90;
            QVERIFY(qFuzzyCompare(x[s], dots[i].x));
            QVERIFY(std::fabs(y[s] - dots[i].y) < 1e-9 || (y[s] < 0.001 && dots[i].y == 0.0));
        }
    }
    void linExample()
    {
        const auto p = linGauge();
        const auto axis = aoPlot::pressureAxis(p, 1.0);
        QCOMPARE(axis.min, 0.0);
        QCOMPARE(axis.max, 2000.0);
        const QVector<double> x = aoPlot::pressureSamples(p, 1.0);
        // 2053 samples: -50 at 0, the whole numbers -50 to 1999 at 1 to 2050, then 2000 at 2051
        // and 2200 at 2052.
        QCOMPARE(x.size(), 2053);
        QCOMPARE(x[0], -50.0);
        QCOMPARE(x[1], -50.0);  // x0 twice: once as itself, once as the first whole number
        QCOMPARE(x[2], -49.0);
        QCOMPARE(x[2051 - 1], 1999.0);
        QCOMPARE(x[2051], 2000.0);
        QCOMPARE(x[2052], 2200.0);
        const QVector<double> y = aoPlot::outputSamples(p, x, 1.0);
        const auto dots = aoPlot::valueDots(p, 1.0);
        // 21 dots, one every 100 mbar from 0 to 2000.
        QCOMPARE(dots.size(), 21);
        // every dot equals the output of the sample at its pressure (found by search here only)
        for (const auto& d : dots) {
            QVERIFY(d.found);
            const int i = int(x.indexOf(d.x));
            QVERIFY(i >= 0);
            QCOMPARE(d.y, y[i] < 0.001 ? 0.0 : y[i]);
        }
        QCOMPARE(dots.last().x, 2000.0);
        QCOMPARE(dots.last().y, 10.0);
        QCOMPARE(dots.first().y, 0.0);  // 0 mbar sits at the lower bound 0
    }
    void linDotWithoutSample()
    {
        // With the range 100 to 1100 the samples start at 50, so the dot at 0 has no sample and is
        // marked not found.
        const auto p = linGauge(100, 1100);
        const auto dots = aoPlot::valueDots(p, 1.0);
        QVERIFY(!dots.first().found);  // samples start at 50: the dot for 0 keeps its place
        QVERIFY(dots[1].found);
    }
    void limitsAndUnits()
    {
        auto p = linGauge();
        p.upperBound = 1.0;
        p.lowerBound = 2.0;  // crossed: the lower bound wins inside the range
        // 0.005 × 500 is 2.5, above the upper bound 1 and above the lower bound 2; the lower bound
        // is applied last, so 2 results. Outside the range the limits do not apply.
        QCOMPARE(aoPlot::outputAt(p, 500, 1.0), 2.0);
        QCOMPARE(aoPlot::outputAt(p, 3000, 1.0), p.overrange);  // unlimited
        // mTorr: 0-2000 mbar are about 1.5 million samples
        const double f = 750.061683;
        // In mTorr 2000 mbar are about 1.5 million whole units, hence a count between 1.5 and 1.6
        // million.
        const qint64 n = aoPlot::sampleCount(linGauge(), f);
        QVERIFY(n > 1500000 && n < 1600000);
        QCOMPARE(aoPlot::pressureSamples(linGauge(), f).size(), int(n));
    }
    void dotsShownApart_data()
    {
        // Dots closer than 50 pixels to the last shown one are hidden, but the final dot is always
        // shown and hides a shown neighbour that is too close: in 0, 30, 60, 90 the 60 is shown at
        // first, then hidden for 90, giving 1001. Distance counts in either direction.
        QTest::addColumn<QVector<double>>("px");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all apart") << QVector<double>{0, 50, 100} << "111";
        QTest::newRow("every other") << QVector<double>{0, 30, 60, 90, 120} << "10101";
        QTest::newRow("the last replaces a neighbour too close")
            << QVector<double>{0, 30, 60, 90} << "1001";
        QTest::newRow("falling positions") << QVector<double>{100, 70, 40, 10} << "1001";
        QTest::newRow("one dot") << QVector<double>{5} << "1";
        QTest::newRow("none") << QVector<double>{} << "";
        QTest::newRow("all on one pixel") << QVector<double>{7, 7, 7} << "001";
    }
    void dotsShownApart()
    {
        QFETCH(QVector<double>, px);
        QFETCH(QString, shown);
        QString got;
        for (bool b : aoPlot::dotsShownApart(px, 50.0))
            got += b ? '1' : '0';
        QCOMPARE(got, shown);
    }
    // The drawn curve is computed from a few outputs per bucket; it must be exactly what
    // reducing the full series gives, for any unit, range, direction and limits.
    void reducedCurveEqualsFullSeries_data()
    {
        // The rows vary the unit factor, range, slope sign, limits and bucket count, including a
        // falling output, limits that cut or cross, a flat line, swapped range ends and a log
        // gauge.
        QTest::addColumn<AnalogOutputParameter>("p");
        QTest::addColumn<double>("f");
        QTest::addColumn<int>("buckets");
        auto lin = [](double min, double max, double gain, double offset) {
            AnalogOutputParameter p = linGauge(min, max);
            p.gain = gain;
            p.offset = offset;
            return p;
        };
        QTest::newRow("mbar, 0-2000, few buckets") << lin(0, 2000, 0.005, 0) << 1.0 << 40;
        QTest::newRow("mTorr, 0-2000") << lin(0, 2000, 0.005, 0) << 750.061683 << 4000;
        QTest::newRow("Pa, 100-1100, samples start inside") << lin(100, 1100, 0.01, -1) << 100.0 << 300;
        QTest::newRow("mTorr, start above a whole number") << lin(100.3, 1100, 0.01, -1) << 750.061683 << 4000;
        QTest::newRow("psi, negative start") << lin(-1, 2, 3.0, 4.0) << 14.5037738 << 7;
        QTest::newRow("Torr, falling") << lin(0, 2000, -0.004, 10) << 0.750061683 << 77;
        QTest::newRow("mTorr, limits cut both ends") << [&] {
            auto p = lin(0, 2000, 0.01, -2);
            p.lowerBound = 1.0;
            p.upperBound = 9.0;
            return p;
        }() << 750.061683 << 4000;
        QTest::newRow("mTorr, crossed limits") << [&] {
            auto p = lin(0, 2000, 0.005, 0);
            p.lowerBound = 6.0;
            p.upperBound = 3.0;
            return p;
        }() << 750.061683 << 4000;
        QTest::newRow("mTorr, flat") << lin(0, 2000, 0.0, 5.0) << 750.061683 << 4000;
        QTest::newRow("mTorr, over- below underrange level") << [&] {
            auto p = lin(10, 1000, -0.005, 8);
            p.underrange = 9.9;
            p.overrange = 0.1;
            return p;
        }() << 750.061683 << 4000;
        QTest::newRow("ubar, range ends swapped") << lin(500, 400, 0.005, 0) << 1000.0 << 100;
        QTest::newRow("log, mTorr") << logGauge() << 750.061683 << 50;
    }
    void reducedCurveEqualsFullSeries()
    {
        QFETCH(AnalogOutputParameter, p);
        QFETCH(double, f);
        QFETCH(int, buckets);
        const QVector<double> x = aoPlot::pressureSamples(p, f);
        QVERIFY(!x.isEmpty());
        QVector<double> fx, fy, rx, ry;
        aoPlot::reduceForDrawing(x, aoPlot::outputSamples(p, x, f), buckets, &fx, &fy);
        // risingFrom gives the index from which the samples no longer fall, so only that part is
        // reduced bucket by bucket.
        aoPlot::reduceCharacteristic(p, x, aoPlot::risingFrom(x), f, buckets, &rx, &ry);
        QCOMPARE(rx.size(), fx.size());
        for (int i = 0; i < fx.size(); ++i) {
            // Compared bit for bit; a mismatch prints both points with 17 digits so the last bit
            // shows.
            if (rx[i] != fx[i] || ry[i] != fy[i])
                QFAIL(qPrintable(QString("point %1: (%2, %3) instead of (%4, %5)")
                                     .arg(i)
                                     .arg(rx[i], 0, 'g', 17)
                                     .arg(ry[i], 0, 'g', 17)
                                     .arg(fx[i], 0, 'g', 17)
                                     .arg(fy[i], 0, 'g', 17)));
        }
    }
    // Samples that do not rise from the start are taken one by one.
    void reducedCurveWithFallingStart()
    {
        const AnalogOutputParameter p = linGauge(0, 2000);
        // 1500, 900 and 100 fall before the rising run from 100 on, so risingFrom returns 2 and
        // those samples are taken singly.
        QVector<double> x{1500, 900, 100};
        for (int v = 0; v < 40; ++v)
            x << 100 + 50 * v;
        QVector<double> fx, fy, rx, ry;
        aoPlot::reduceForDrawing(x, aoPlot::outputSamples(p, x, 1.0), 3, &fx, &fy);
        aoPlot::reduceCharacteristic(p, x, aoPlot::risingFrom(x), 1.0, 3, &rx, &ry);
        QCOMPARE(rx, fx);
        QCOMPARE(ry, fy);
    }
    void risingFrom_data()
    {
        // Equal neighbours count as rising. After a fall the rising part starts at the sample
        // after it: 1, 2, 3, 0, 4 gives 3. One sample or none gives 0.
        QTest::addColumn<QVector<double>>("x");
        QTest::addColumn<int>("from");
        QTest::newRow("rising") << QVector<double>{1, 2, 2, 3} << 0;
        QTest::newRow("first above the second") << QVector<double>{50.3, 50, 51} << 1;
        QTest::newRow("falls late") << QVector<double>{1, 2, 3, 0, 4} << 3;
        QTest::newRow("one") << QVector<double>{1} << 0;
        QTest::newRow("none") << QVector<double>{} << 0;
    }
    void risingFrom()
    {
        QFETCH(QVector<double>, x);
        QFETCH(int, from);
        QCOMPARE(aoPlot::risingFrom(x), from);
    }

    // A log range starting at 0 or below falls back to decade -12, so sampling still yields points
    // and the dots run from 1e-12 to 1e3: 3 + 12 + 1 = 16.
    void logRangeNotPositive()
    {
        auto p = logGauge();
        p.rangeMin = 0.0;
        QCOMPARE(aoPlot::decadeLow(p, 1.0), -12);
        QVERIFY(aoPlot::pressureSamples(p, 1.0).size() > 0);
        p.rangeMin = -5.0;
        QCOMPARE(aoPlot::valueDots(p, 1.0).size(), 3 + 12 + 1);
    }

    void paste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("points");
        // Only lines ending in a feed count: a final line without one is dropped, and text with no
        // feed changes nothing. Decimal commas, empty lines as 0/0, unreadable numbers as 0 and
        // CRLF endings are accepted; semicolons are a format error. The result 0 equals Ok.
        QTest::newRow("two lines") << "1000\t10\n1,5E-3\t0,5\n" << int(aocTable::PasteResult::Ok)
                                   << "1000:10;0.0015:0.5";
        QTest::newRow("last line without feed is dropped") << "1000\t10\n1,5E-3\t0,5" << 0 << "1000:10";
        QTest::newRow("no feed at all") << "1000\t10" << int(aocTable::PasteResult::NoChange) << "";
        QTest::newRow("semicolon") << "1000;10\n" << int(aocTable::PasteResult::WrongFormat) << "";
        QTest::newRow("empty line is 0,0") << "5\t1\n\n1\t2\n" << 0 << "5:1;0:0;1:2";
        QTest::newRow("not a number is 0") << "abc\t2\n" << 0 << "0:2";
        QTest::newRow("windows line ends") << "10\t1\r\n1\t0.5\r\n" << 0 << "10:1;1:0.5";
    }
    void paste()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QString, points);
        QList<QPair<double, double>> pts;
        QCOMPARE(int(aocTable::parsePaste(text, &pts)), result);
        QStringList got;
        for (const auto& p : pts)
            got << QString::number(p.first) + ":" + QString::number(p.second);
        // The points are compared only for a successful parse.
        if (result == 0)
            QCOMPARE(got.join(';'), points);
    }
    void checks()
    {
        using aocTable::Check;
        const float nan = std::nanf("");
        // Fewer than two points are too few. Pressures must strictly fall, so a repeated pressure,
        // a rise or a NaN pressure is a wrong order. A table is writable only when it is non-empty
        // and holds no NaN signal.
        QCOMPARE(aocTable::checkTable({{1000, 10}}), Check::TooFew);
        QCOMPARE(aocTable::checkTable({{1000, 10}, {1000, 5}, {1, 1}}), Check::WrongOrder);
        QCOMPARE(aocTable::checkTable({{1, 10}, {10, 5}}), Check::WrongOrder);
        QCOMPARE(aocTable::checkTable({{1000, 10}, {nan, 5}}), Check::WrongOrder);
        QCOMPARE(aocTable::checkTable({{1000, 10}, {1, 5}, {0.001f, 0.5f}}), Check::Ok);
        QVERIFY(!aocTable::isWritable({{1000, 10}, {1, nan}}));
        QVERIFY(!aocTable::isWritable({}));
        QVERIFY(aocTable::isWritable({{1000, 10}, {1, 5}}));
    }
};

// Runs without an application object; none of these helpers need one.
QTEST_APPLESS_MAIN(TestAocPure)
#include "test_aoc_pure.moc"
