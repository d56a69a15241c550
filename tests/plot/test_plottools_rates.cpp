// Leakage rate and pumping speed on synthetic curves with known answers, and their label texts.

#include "leakageratecalc.h"

#include <QtTest>
#include <cmath>

using namespace LeakageRateCalc;

// Each slot calls LeakageRateCalc's free functions compute and appendText directly on chosen
// pressures, times and volumes.
class TestPlotToolsRates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labelText_data();
    void labelText();
    void linearRiseGivesLeakageRate();
    void exponentialPumpDownGivesPumpingSpeed();
    void unitFactorsAreApplied();
    void markerOrderDoesNotMatter();
};

void TestPlotToolsRates::labelText_data()
{
    QTest::addColumn<double>("p1");
    QTest::addColumn<double>("p2");
    QTest::addColumn<double>("t1");
    QTest::addColumn<double>("t2");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("expected");

    // Leakage rate is volume times pressure change over time: 10 × (3e-3 − 1e-3) / 100 = 2.00E-04.
    QTest::newRow("leakage rate") << 1.0e-3 << 3.0e-3 << 100.0 << 200.0 << 10.0
                                  << "Gauge 1 @10.000000 l, Leakage Rate: 2.00E-04 mbar l/s";
    QTest::newRow("leakage rate, markers reversed")
        << 3.0e-3 << 1.0e-3 << 200.0 << 100.0 << 10.0
        << "Gauge 1 @10.000000 l, Leakage Rate: 2.00E-04 mbar l/s";
    // Falling pressure gives pumping speed V / Δt × ln(p1 / p2): 10 / 60 × ln(100) ≈ 0.7675,
    // printed as 7.68E-01.
    QTest::newRow("pumping speed") << 1.0 << 0.01 << 0.0 << 60.0 << 10.0
                                   << "Gauge 1 @10.000000 l, Pumping Speed: 7.68E-01 l/s";
    // Equal pressures count as a rise of zero, so the kind stays leakage rate with value 0.
    QTest::newRow("equal pressures") << 5e-4 << 5e-4 << 0.0 << 30.0 << 2.5
                                     << "Gauge 1 @2.500000 l, Leakage Rate: 0.00E+00 mbar l/s";
    // A volume of 0 replaces the whole result with a note, and the volume part of the prefix is
    // left out.
    QTest::newRow("no volume") << 1.0 << 2.0 << 0.0 << 10.0 << 0.0
                               << "Gauge 1, Recipient volume not set";
    // guards: no inf or nan in the legend
    // at equal times the second marker counts as the earlier one
    QTest::newRow("zero interval")
        << 3.0e-3 << 1.0e-3 << 50.0 << 50.0 << 10.0
        << "Gauge 1 @10.000000 l, Leakage Rate: --- (both markers at the same time)";
    QTest::newRow("zero interval, second marker higher")
        << 1.0e-3 << 3.0e-3 << 50.0 << 50.0 << 10.0
        << "Gauge 1 @10.000000 l, Pumping Speed: --- (both markers at the same time)";
    // The logarithm needs both pressures above 0, so a fall to 0 or between negative values gives
    // a placeholder instead of a number.
    QTest::newRow("pump-down to zero")
        << 1.0 << 0.0 << 0.0 << 60.0 << 10.0
        << "Gauge 1 @10.000000 l, Pumping Speed: --- (pressure not above 0)";
    QTest::newRow("pump-down of negative relative pressure")
        << -1.0 << -5.0 << 0.0 << 60.0 << 10.0
        << "Gauge 1 @10.000000 l, Pumping Speed: --- (pressure not above 0)";
    QTest::newRow("nan pressure") << qQNaN() << 1.0 << 0.0 << 60.0 << 10.0
                                  << "Gauge 1 @10.000000 l, Leakage Rate: --- (no valid value)";
    // a rise of a relative pressure is still a difference over time
    QTest::newRow("rise of negative relative pressure")
        << -5.0 << -1.0 << 0.0 << 40.0 << 1.0
        << "Gauge 1 @1.000000 l, Leakage Rate: 1.00E-01 mbar l/s";
}

void TestPlotToolsRates::labelText()
{
    QFETCH(double, p1);
    QFETCH(double, p2);
    QFETCH(double, t1);
    QFETCH(double, t2);
    QFETCH(double, volume);
    QFETCH(QString, expected);

    QString text = QStringLiteral("Gauge 1");
    // Default RateUnits print mbar l/s and l/s, as the expected texts show.
    appendText(p1, p2, t1, t2, volume, text, RateUnits());
    QCOMPARE(text, expected);
    // Case-insensitive checks catch spellings such as "inf", "INF" or "NaN".
    QVERIFY(!text.contains(QLatin1String("inf"), Qt::CaseInsensitive));
    QVERIFY(!text.contains(QLatin1String("nan"), Qt::CaseInsensitive));
}

// A recipient of V litres with a constant gas inflow Q (mbar l/s): p(t) = p0 + Q t / V.
void TestPlotToolsRates::linearRiseGivesLeakageRate()
{
    const double volume = 25.0;
    const double q = 3.0e-5;
    const double p0 = 1.0e-4;
    auto p = [&](double t) { return p0 + q * t / volume; };

    // Short, long and one-second spans plus a reversed pair all give the same rate; for {0, 10},
    // Δp = 3e-5 × 10 / 25 = 1.2e-5, and 25 × 1.2e-5 / 10 gives back 3e-5.
    const struct { double t1, t2; } intervals[] = {{0, 10}, {3, 700}, {120, 121}, {5000, 20}};
    for (const auto& iv : intervals) {
        const Result r = compute(p(iv.t1), p(iv.t2), iv.t1, iv.t2, volume, RateUnits());
        QCOMPARE(r.status, Status::Ok);
        QCOMPARE(r.kind, Kind::LeakageRate);
        QVERIFY2(std::fabs(r.value - q) < 1e-9 * q, qPrintable(QString::number(r.value)));
    }
}

// A pump of speed S (l/s) on V litres: p(t) = p0 exp(-S t / V).
void TestPlotToolsRates::exponentialPumpDownGivesPumpingSpeed()
{
    const double volume = 50.0;
    const double speed = 12.5;
    const double p0 = 1000.0;
    auto p = [&](double t) { return p0 * std::exp(-speed * t / volume); };

    // For {0, 1} the ratio p1 / p2 is exp(0.25), so 50 / 1 × 0.25 = 12.5; {45, 10} checks reversed
    // order.
    const struct { double t1, t2; } intervals[] = {{0, 1}, {2, 30}, {45, 10}};
    for (const auto& iv : intervals) {
        const Result r = compute(p(iv.t1), p(iv.t2), iv.t1, iv.t2, volume, RateUnits());
        QCOMPARE(r.status, Status::Ok);
        QCOMPARE(r.kind, Kind::PumpingSpeed);
        QVERIFY2(std::fabs(r.value - speed) < 1e-9 * speed, qPrintable(QString::number(r.value)));
    }
}

// Factors multiply the default results: 2.00E-04 × 0.1 = 2.00E-05 and 0.7675 × 3.6 ≈ 2.76.
void TestPlotToolsRates::unitFactorsAreApplied()
{
    RateUnits units;
    units.leakageRateName = QStringLiteral("Pa m³/s");
    units.leakageRateFactor = 0.1;
    units.pumpingSpeedName = QStringLiteral("m³/h");
    units.pumpingSpeedFactor = 3.6;

    QString leak = QStringLiteral("G");
    appendText(1.0e-3, 3.0e-3, 100.0, 200.0, 10.0, leak, units);
    QCOMPARE(leak, QStringLiteral("G @10.000000 l, Leakage Rate: 2.00E-05 Pa m³/s"));

    QString pump = QStringLiteral("G");
    appendText(1.0, 0.01, 0.0, 60.0, 10.0, pump, units);
    QCOMPARE(pump, QStringLiteral("G @10.000000 l, Pumping Speed: 2.76E+00 m³/h"));
}

void TestPlotToolsRates::markerOrderDoesNotMatter()
{
    // Swapping both pressures and times describes the same fall from 1.0 to 0.01 over 60 s, so
    // kind and value must match.
    const Result a = compute(1.0, 0.01, 0.0, 60.0, 10.0, RateUnits());
    const Result b = compute(0.01, 1.0, 60.0, 0.0, 10.0, RateUnits());
    QCOMPARE(a.kind, b.kind);
    QCOMPARE(a.value, b.value);
}

// No widget is created here, so the test runs without a QApplication.
QTEST_APPLESS_MAIN(TestPlotToolsRates)
#include "test_plottools_rates.moc"
