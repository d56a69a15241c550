// The pure computations of the settings pages, as tables.

#include "pagecodecs.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace pageCodec;

namespace {
// Checks the pure pageCodec functions table by table: the six-digit number code, logging codes,
// unit-code answers, the handheld type test, transition and filament texts, gas list building and
// matching, the degas state rules, logging decimals and the relative-difference band. No widget is
// built, so QTEST_APPLESS_MAIN suffices. NaN stands for a missing value throughout: an absent
// transition upper bound, a gas without a factor, or an unreadable pressure.
const double NaN = std::numeric_limits<double>::quiet_NaN();
}

class TestPageCodecs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sixDigit_data()
    {
        // Every row follows four mantissa digits, then the decimal exponent plus 20. For example,
        // 23 s is 2.300E+01, giving 2300 and 21, so 230021; 0.05 is 5.000E-02, so 500018. 9.9996
        // rounds to 10.00, so the mantissa wraps to 1000 and the exponent field to 21. Zero,
        // negatives, NaN and 1e-30, whose field would be -10, all give 0.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("code");
        QTest::newRow("1 s") << 1.0 << 100020;
        QTest::newRow("5 s") << 5.0 << 500020;
        QTest::newRow("23 s") << 23.0 << 230021;
        QTest::newRow("60 s") << 60.0 << 600021;
        QTest::newRow("1000 (decade by comparison)") << 1000.0 << 100023;
        QTest::newRow("6000 s") << 6000.0 << 600023;
        QTest::newRow("0.1 s") << 0.1 << 100019;
        QTest::newRow("0.05 s") << 0.05 << 500018;
        QTest::newRow("9.9996 rounds up a decade") << 9.9996 << 100021;
        QTest::newRow("4e-4") << 4e-4 << 400016;
        QTest::newRow("zero has no code") << 0.0 << 0;
        QTest::newRow("negative has no code") << -3.0 << 0;
        QTest::newRow("NaN has no code") << NaN << 0;
        QTest::newRow("too small") << 1e-30 << 0;
    }
    void sixDigit()
    {
        QFETCH(double, value);
        QFETCH(int, code);
        QCOMPARE(encodeSixDigit(value), code);
        // The round trip is checked only for values that have a code, to within one part in a
        // thousand.
        if (code != 0)
            QVERIFY(std::fabs(decodeSixDigit(code) - value) <= value * 1e-3);
    }

    void logging_data()
    {
        // code is what the gauge reports, index is the page's logging entry, seconds is the
        // interval for time entries, and sent is the code written back. Only off differs: it is
        // read as 19 but sent as 0.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("sent");
        QTest::newRow("off reads 19, is sent as 0") << 19 << int(LogOff) << 0.0 << 0;
        QTest::newRow("min/max") << 100011 << int(LogMinMax) << 0.0 << 100011;
        QTest::newRow("trigger") << 999999 << int(LogTrigger) << 0.0 << 999999;
        QTest::newRow("100 ms") << 100019 << int(Log100ms) << 0.0 << 100019;
        QTest::newRow("50 ms") << 500018 << int(Log50ms) << 0.0 << 500018;
        QTest::newRow("5 s") << 500020 << int(LogTime) << 5.0 << 500020;
        QTest::newRow("23 s") << 230021 << int(LogTime) << 23.0 << 230021;
        QTest::newRow("6000 s") << 600023 << int(LogTime) << 6000.0 << 600023;
    }
    void logging()
    {
        QFETCH(int, code);
        QFETCH(int, index);
        QFETCH(double, seconds);
        QFETCH(int, sent);
        const LoggingState s = decodeLogging(code);
        QCOMPARE(s.index, index);
        if (index == LogTime)
            QVERIFY(qFuzzyCompare(s.seconds, seconds));
        // Encoding the decoded state must give back the exact code read, including 19 for off,
        // before loggingCodeToSend maps it.
        const qint32 back = encodeLogging(s.index, s.seconds);
        QCOMPARE(back, code);
        QCOMPARE(loggingCodeToSend(back), sent);
    }
    // Index -1, no selection, encodes to 0 whatever the seconds.
    void loggingNoSelection() { QCOMPARE(encodeLogging(-1, 5.0), 0); }
    // A 0 from the gauge is normalized first and then decodes as off.
    void loggingZeroIsOff() { QCOMPARE(decodeLogging(normalizeLoggingCode(0)).index, int(LogOff)); }

    void unitCode_data()
    {
        // The code is evaluated with 3 list entries, so indices 0 to 2 are valid. A handheld's 7
        // or 3 selects index 2, while lastIndex keeps the raw code. 4294967295 is -1 seen as
        // unsigned 32 bits, and both stay failures. For other gauges, 7 is out of range.
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("handheld");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("last");
        QTest::newRow("valid") << qint64(1) << false << true << 1 << 1;
        QTest::newRow("handheld valid") << qint64(0) << true << true << 0 << 0;
        QTest::newRow("handheld 7 -> hPa, own code kept") << qint64(7) << true << true << 2 << 7;
        QTest::newRow("handheld 3 -> hPa") << qint64(3) << true << true << 2 << 3;
        QTest::newRow("handheld failure stays a failure") << qint64(4294967295LL) << true << false << -1 << -1;
        QTest::newRow("handheld -1 stays a failure") << qint64(-1) << true << false << -1 << -1;
        QTest::newRow("other gauge out of range") << qint64(7) << false << false << -1 << -1;
        QTest::newRow("other gauge failure") << qint64(4294967295LL) << false << false << -1 << -1;
    }
    void unitCode()
    {
        QFETCH(qint64, code);
        QFETCH(bool, handheld);
        QFETCH(bool, ok);
        QFETCH(int, select);
        QFETCH(int, last);
        const UnitAnswer a = evaluateUnitCode(code, 3, handheld);
        QCOMPARE(a.ok, ok);
        QCOMPARE(a.select, select);
        QCOMPARE(a.lastIndex, last);
    }
    void handheldType()
    {
        // Case matters: the lower-case variant is not a handheld type.
        QVERIFY(isHandheldType("K8T005"));
        QVERIFY(!isHandheldType("k8T005"));
        QVERIFY(!isHandheldType("NDA208"));
    }

    void transitionText_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("text");
        // The pressure is multiplied by the factor: 4e-4 × 750.061683 = 0.30002 prints as 3.0E-01,
        // while 2e-3 × 750.061683 = 1.50012 is 1 or more and prints plainly with six significant
        // digits.
        QTest::newRow("mbar small") << 4e-4 << 1.0 << "4.0E-04";
        QTest::newRow("Pa") << 4e-4 << 100.0 << "4.0E-02";
        QTest::newRow("mTorr below 1") << 4e-4 << 750.061683 << "3.0E-01";
        QTest::newRow("mTorr above 1") << 2e-3 << 750.061683 << "1.50012";
        QTest::newRow("mTorr 5e-3") << 5e-3 << 750.061683 << "3.75031";
    }
    void transitionText()
    {
        QFETCH(double, p);
        QFETCH(double, factor);
        QFETCH(QString, text);
        QCOMPARE(transitionNumberText(p, factor), text);
    }
    void transitionEntries()
    {
        const QString d = "Direct switch at $VALUE $UNIT";
        const QString c = "Continuously, $VALUEL $UNIT to $VALUEH $UNIT";
        // A NaN upper bound picks the direct-switch template with $VALUE. Two values pick the
        // continuous one with $VALUEL and $VALUEH, where 1e-3 × 100 prints as 1.0E-01. A NaN lower
        // bound gives no text.
        QCOMPARE(transitionEntryText({4e-4, NaN}, 1.0, "mbar", d, c), QString("Direct switch at 4.0E-04 mbar"));
        QCOMPARE(transitionEntryText({1e-3, 2e-3}, 100.0, "Pa", d, c),
                 QString("Continuously, 1.0E-01 Pa to 2.0E-01 Pa"));
        QVERIFY(transitionEntryText({NaN, 2e-3}, 1.0, "mbar", d, c).isEmpty());
    }

    // A small configuration: Pirani with CO, He, N2, Air all 1 and Ar 1.6; hot cathode with
    // Ar 0.8, N2 1 and Air 1, Xe 0.41 (no Pirani factor for Xe).
    void gasList()
    {
        QMap<QString, double> pirani{{"Air", 1.0}, {"Ar", 1.6}, {"CO", 1.0}, {"He", 1.0}, {"N2", 1.0}};
        QMap<QString, double> hot{{"Air", 1.0}, {"Ar", 0.8}, {"CO", 1.0}, {"He", 1.0}, {"N2", 1.0}, {"Xe", 0.41}};
        // Gases whose factors agree in every map merge into one entry, their names joined by ", "
        // in key order. Xe, missing from the Pirani map, gets NaN there.
        const QList<GasEntry> gases = buildGasList({pirani, hot});
        QCOMPARE(gases.size(), 3);
        QCOMPARE(gases[0].name, QString("Air, CO, He, N2"));
        QCOMPARE(gases[1].name, QString("Ar"));
        QCOMPARE(gases[2].name, QString("Xe"));
        QVERIFY(std::isnan(gases[2].factors[0]));
        QCOMPARE(gases[2].factors[1], 0.41);

        QCOMPARE(matchGas(gases, {1.6, 0.8}), 1);
        // 1.6005 is within matching tolerance of 1.6; 1.61 is not.
        QCOMPARE(matchGas(gases, {1.6005, 0.8}), 1);
        QCOMPARE(matchGas(gases, {1.61, 0.8}), -1);
        QCOMPARE(matchGas(gases, {1.0, 1.0}), 0);
        // an entry with a NaN factor is never matched
        QCOMPARE(matchGas(gases, {NaN, 0.41}), -1);
        QCOMPARE(matchGas(gases, {0.2, 0.41}), -1);
    }
    void gasListNaNNeverMerges()
    {
        QMap<QString, double> a{{"Xe", 1.0}};
        QMap<QString, double> b{{"Kr", 2.0}};  // Xe: (1, NaN), Kr: (NaN, 2)
        QMap<QString, double> c{{"Kr", 2.0}, {"Ne", 2.0}};
        const QList<GasEntry> g = buildGasList({a, b});
        QCOMPARE(g.size(), 2);
        // Kr and Ne in one map: same list (NaN, 2) for both, but NaN blocks the merge
        const QList<GasEntry> g2 = buildGasList({a, c});
        QCOMPARE(g2.size(), 3);
    }

    void filamentText_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        // The threshold is 1 mbar times the factor, printed with six significant digits, so
        // 0.750061683 gives 0.750062 and 0.014503774 gives 0.0145038.
        QTest::newRow("mbar") << 1.0 << "mbar" << "greater than 1 mbar";
        QTest::newRow("Pa") << 100.0 << "Pa" << "greater than 100 Pa";
        QTest::newRow("Torr") << 0.750061683 << "Torr" << "greater than 0.750062 Torr";
        QTest::newRow("psi") << 0.014503774 << "psi" << "greater than 0.0145038 psi";
    }
    void filamentText()
    {
        QFETCH(double, factor);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(filamentThresholdText("greater than $VALUE $UNIT", factor, unit), text);
    }

    void degas_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("p");
        // The rows use these state numbers: 0 running, 1 permitted, 2 forbidden, 3 unknown. A
        // reading of at most 2e-6 with no flags permits; a higher reading or flag 4 forbids. NaN
        // keeps the state, and running and unknown ignore readings.
        QTest::addColumn<uint>("flags");
        QTest::addColumn<int>("after");
        QTest::newRow("low pressure permits") << 2 << 1e-6 << 0u << 1;
        QTest::newRow("exactly at the limit permits") << 2 << 2e-6 << 0u << 1;
        QTest::newRow("above the limit forbids") << 1 << 5e-6 << 0u << 2;
        QTest::newRow("error flag forbids") << 1 << 1e-7 << 4u << 2;
        QTest::newRow("NaN without flag changes nothing") << 1 << NaN << 0u << 1;
        QTest::newRow("NaN forbidden stays") << 2 << NaN << 0u << 2;
        QTest::newRow("running ignores readings") << 0 << 1e-2 << 4u << 0;
        QTest::newRow("unknown stays unknown at low pressure") << 3 << 1e-7 << 0u << 3;
        QTest::newRow("unknown stays unknown at high pressure") << 3 << 1e-2 << 0u << 3;
    }
    void degas()
    {
        QFETCH(int, state);
        QFETCH(double, p);
        QFETCH(uint, flags);
        QFETCH(int, after);
        QCOMPARE(degasAfterReading(state, p, flags), after);
    }
    void degasAnswer()
    {
        // An answer of 1 means running, and -1 means unknown. An answer of 0 ends in permitted
        // only when the second argument is true, and in forbidden otherwise.
        QCOMPARE(degasAfterAnswer(1, false), int(DegasRunning));
        QCOMPARE(degasAfterAnswer(0, true), int(DegasPermitted));
        // an answer never permits degas that the pressure forbids
        QCOMPARE(degasAfterAnswer(0, false), int(DegasForbidden));
        // the driver's failure value is no "off"
        QCOMPARE(degasAfterAnswer(-1, true), int(DegasUnknown));
        // NaN never permits, flag 2 forbids even at 1e-7, and exactly 2e-6 with no flags permits.
        QVERIFY(!degasPressurePermits(NaN, 0));
        QVERIFY(!degasPressurePermits(1e-7, 2));
        QVERIFY(degasPressurePermits(2e-6, 0));
        // The limit text is 2e-6 mbar times the unit factor, so 100 gives 2.0E-04.
        QCOMPARE(degasLimitValueText(1.0), QString("2.0E-06"));
        QCOMPARE(degasLimitValueText(100.0), QString("2.0E-04"));
    }

    void loggingDecimals_data()
    {
        // decimals is the count the decoded interval needs: 12.34 s from 123421 needs 2, 0.05 s
        // from 500018 needs 2, and 6000 s needs none.
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("decimals");
        QTest::newRow("whole") << 5.0 << 0;
        QTest::newRow("6000 s") << decodeSixDigit(600023) << 0;
        QTest::newRow("1.5 s") << decodeSixDigit(150020) << 1;
        QTest::newRow("0.5 s") << decodeSixDigit(500019) << 1;
        QTest::newRow("12.34 s") << decodeSixDigit(123421) << 2;
        QTest::newRow("1.234 s") << decodeSixDigit(123420) << 3;
        QTest::newRow("0.05 s") << decodeSixDigit(500018) << 2;
        QTest::newRow("nothing") << 0.0 << 0;
    }
    void loggingDecimals()
    {
        QFETCH(double, seconds);
        QFETCH(int, decimals);
        QCOMPARE(pageCodec::loggingDecimals(seconds), decimals);
    }

    void relativeBand()
    {
        // 0.01000005 is 5 parts in a million from 0.01 and does not count as different; 0.0101 and
        // 0.0099 are 1 percent off and do.
        QVERIFY(!differsRelative(0.01000005, 0.01));
        QVERIFY(differsRelative(0.0101, 0.01));
        QVERIFY(differsRelative(0.0099, 0.01));
    }
};

// No QApplication is created, as nothing here needs one.
QTEST_APPLESS_MAIN(TestPageCodecs)
#include "test_pagecodecs.moc"
