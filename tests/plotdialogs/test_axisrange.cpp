/*
 * Checks axisrange's pure calculations without any widget, hence the GUI-less main. It splits a
 * value into a mantissa rounded to four digits and a decade exponent, and steps a value by 0.1 in
 * its mantissa. It lays out the sliders and spin boxes for the logarithmic and linear pages, and
 * picks the largest reduction factor allowed for a sample count.
 */
#include "axisrange.h"

#include <QtTest>

using namespace axisrange;

class AxisRangeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitAndRound_data();
    void splitAndRound();
    void steps_data();
    void steps();
    void logLayout_data();
    void logLayout();
    void linLayout_data();
    void linLayout();
    void reductionFactors_data();
    void reductionFactors();
};

void AxisRangeTest::splitAndRound_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("mantissa");
    QTest::addColumn<int>("exponent");
    QTest::addColumn<double>("rounded");
    // A mantissa of 9.9996 rounds to 10.000 and carries into the next decade, giving 1.0e3. Zero
    // splits into mantissa 0 and exponent 0.
    QTest::newRow("four digits") << 1.23456e-5 << 1.235 << -5 << 1.235e-5;
    QTest::newRow("exact") << 2.5e-6 << 2.5 << -6 << 2.5e-6;
    QTest::newRow("carry into decade") << 9.9996e2 << 1.0 << 3 << 1000.0;
    QTest::newRow("large") << 2000.0 << 2.0 << 3 << 2000.0;
    QTest::newRow("tiny") << 1.0e-10 << 1.0 << -10 << 1.0e-10;
    QTest::newRow("zero") << 0.0 << 0.0 << 0 << 0.0;
}

void AxisRangeTest::splitAndRound()
{
    QFETCH(double, value);
    QFETCH(double, mantissa);
    QFETCH(int, exponent);
    QFETCH(double, rounded);
    const Decimal d = split(value);
    QCOMPARE(d.mantissa, mantissa);
    QCOMPARE(d.exponent, exponent);
    // Bit-exact: the bound the plot receives is the decimal number, not a product near it.
    QCOMPARE(axisrange::rounded(value), rounded);
}

void AxisRangeTest::steps_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("up");
    QTest::addColumn<double>("down");
    // A step is 0.1 of the mantissa, so 2.5e-3 moves by 1e-4. Stepping down from 1.0e-3 drops into
    // the decade below, at 9.9e-4. Stepping up from 9.95e-3 ends at 1.05e-2. From 9.9 the result
    // 10.0 stays unnormalised.
    QTest::newRow("mid decade") << 2.5e-3 << 2.6e-3 << 2.4e-3;
    QTest::newRow("top of decade") << 9.95e-3 << 1.05e-2 << 9.85e-3;
    QTest::newRow("bottom of decade") << 1.0e-3 << 1.1e-3 << 9.9e-4;
    QTest::newRow("9.9 reaches 10.0 and is normalised later") << 9.9 << 10.0 << 9.8;
}

void AxisRangeTest::steps()
{
    QFETCH(double, value);
    QFETCH(double, up);
    QFETCH(double, down);
    QCOMPARE(stepUp(value), up);
    QCOMPARE(stepDown(value), down);
}

void AxisRangeTest::logLayout_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("sliderMin");
    QTest::addColumn<int>("sliderMax");
    QTest::addColumn<double>("spinMin");
    QTest::addColumn<double>("spinMax");
    QTest::newRow("inside default") << 1e-6 << 1e2 << 1.0 << -10 << 3 << 1e-10 << 2000.0;
    QTest::newRow("axis beyond default") << 1e-12 << 5e4 << 1.0 << -12 << 4 << 1e-12 << 5e4;
    QTest::newRow("unit factor 100") << 1e-4 << 1e4 << 100.0 << -8 << 5 << 1e-8 << 2e5;
}

void AxisRangeTest::logLayout()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, factor);
    // The default range, 1e-10 to 2000, is multiplied by the unit factor, as the axis page's
    // defaults are.
    const LogLayout l = axisrange::logLayout(lower, upper, 1e-10 * factor, 2000.0 * factor);
    QTEST(l.sliderMin, "sliderMin");
    QTEST(l.sliderMax, "sliderMax");
    QFETCH(double, spinMin);
    QFETCH(double, spinMax);
    // A fuzzy compare is used because 1e-10 * 100 is not exactly 1e-8 in binary.
    QVERIFY(qFuzzyCompare(l.spinMin, spinMin));
    QVERIFY(qFuzzyCompare(l.spinMax, spinMax));
}

void AxisRangeTest::linLayout_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("defMin");
    QTest::addColumn<double>("defMax");
    QTest::addColumn<int>("sliderMin");
    QTest::addColumn<int>("sliderMax");
    QTest::addColumn<int>("tick");
    QTest::newRow("absolute") << 0.0 << 1000.0 << 0.0 << 2000.0 << 0 << 2000 << 100;
    QTest::newRow("relative") << -500.0 << 500.0 << -2000.0 << 2000.0 << -2000 << 2000 << 200;
    // Slider ends are truncated toward zero: -0.7 becomes 0 and 10.9 becomes 10. In every row the
    // tick is (sliderMax - sliderMin) / 20 in integer division, so a span of 10 gives 0.
    QTest::newRow("fractions truncate toward zero") << -0.7 << 10.9 << -0.5 << 10.5 << 0 << 10 << 0;
    QTest::newRow("unit factor 100") << 0.0 << 5.0 << 0.0 << 200000.0 << 0 << 200000 << 10000;
}

void AxisRangeTest::linLayout()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, defMin);
    QFETCH(double, defMax);
    const LinLayout l = axisrange::linLayout(lower, upper, defMin, defMax);
    QTEST(l.sliderMin, "sliderMin");
    QTEST(l.sliderMax, "sliderMax");
    QTEST(l.tickInterval, "tick");
    // The spin boxes keep the unrounded union of the axis and the default range.
    QCOMPARE(l.spinMin, qMin(lower, defMin));
    QCOMPARE(l.spinMax, qMax(upper, defMax));
}

void AxisRangeTest::reductionFactors_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("largest");
    // The rows fit the largest factor k up to 10 with 2k + 2 <= samples, and at least 1. So 6
    // samples give 2, 21 give 9 and 22 give 10.
    for (int n : {0, 1, 5})
        QTest::addRow("%d samples", n) << n << 1;
    QTest::newRow("6 samples") << 6 << 2;
    QTest::newRow("7 samples") << 7 << 2;
    QTest::newRow("20 samples") << 20 << 9;
    QTest::newRow("21 samples") << 21 << 9;
    QTest::newRow("22 samples") << 22 << 10;
    QTest::newRow("many") << 3000000 << 10;
}

void AxisRangeTest::reductionFactors()
{
    QFETCH(int, samples);
    QTEST(largestReductionFactor(samples), "largest");
}

QTEST_GUILESS_MAIN(AxisRangeTest)
#include "test_axisrange.moc"
