/*
 * Exercises the orvCodec free functions through a Qt Test data-driven class. Each _data slot
 * builds a table of named rows, and its partner slot fetches those columns and compares one codec
 * call against them. The tests cover the six-digit value code and its decoder, number formatting
 * for text commands, the letter-separated field splitter, and builders and parsers for relay,
 * analog output, transition, adjustment, operating hours and maintenance payloads. Builders and
 * parsers are mostly tested over the same strings, so changing a row on one side usually needs the
 * matching row on the other.
 */
#include "orvcodec.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace orvCodec;

namespace {
// Expected value for rows where the codec should report no number. NaN never equals itself, so
// such rows must be checked with sameOrBothNaN or std::isnan rather than QCOMPARE.
const double NaN = std::numeric_limits<double>::quiet_NaN();
// Counts two NaNs as a match, since a == b is false for NaN. Otherwise it is plain equality, so
// 0.0 and -0.0 also match.
bool sameOrBothNaN(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }
}

// Q_OBJECT lets moc register the private slots. QtTest runs each slot in declaration order and
// feeds every foo from its foo_data table.
class TestOrvCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encodeValue_data();
    void encodeValue();
    void encodeValueEveryPowerOfTen();
    void decodeValue_data();
    void decodeValue();
    void formatV2Number_data();
    void formatV2Number();
    void generalForm_data();
    void generalForm();
    void splitV2Fields_data();
    void splitV2Fields();
    void digits_data();
    void digits();
    void correctionFactor();
    void relayV2Data_data();
    void relayV2Data();
    void parseRelayV2_data();
    void parseRelayV2();
    void aocData_data();
    void aocData();
    void parseAoc_data();
    void parseAoc();
    void aocTabEntry();
    void customTransition_data();
    void customTransition();
    void parseCustomTransition_data();
    void parseCustomTransition();
    void adjustData();
    void operatingHours_data();
    void operatingHours();
    void preventiveMaintenance_data();
    void preventiveMaintenance();
};

// In every non-empty expected code, the first four digits are a mantissa and the last two an
// exponent. For example, 100020 reads as 1000 × 10^(20 − 23) = 1, and 010018 reads as 100 × 10^(18
// − 23) = 0.001.
void TestOrvCodec::encodeValue_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("zero") << 0.0f << QByteArray("000000");
    // Both signed zeros encode to all zeros, so the sign of zero is not kept.
    QTest::newRow("negative zero") << -0.0f << QByteArray("000000");
    QTest::newRow("one") << 1.0f << QByteArray("100020");
    QTest::newRow("0.1") << 0.1f << QByteArray("010020");
    QTest::newRow("0.001") << 0.001f << QByteArray("010018");
    QTest::newRow("5") << 5.0f << QByteArray("500020");
    QTest::newRow("1000") << 1000.0f << QByteArray("100023");
    QTest::newRow("0.5") << 0.5f << QByteArray("050020");
    QTest::newRow("0.0025") << 0.0025f << QByteArray("025018");
    QTest::newRow("0.00003") << 0.00003f << QByteArray("030016");
    // Only four digits of mantissa survive: 123.456 becomes 1234 with exponent 22, which decodes
    // back to 123.4.
    QTest::newRow("123.456") << 123.456f << QByteArray("123422");
    // just below a power of ten the mantissa would be 10000
    QTest::newRow("9.9999") << 9.9999f << QByteArray("100021");
    QTest::newRow("99.9999") << 99.9999f << QByteArray("100022");
    // The float just under 1000 rounds up to the same code as 1000 itself.
    QTest::newRow("below 1000") << std::nextafter(1000.0f, 0.0f) << QByteArray("100023");
    // Non-finite values, negative values and values too small for the code yield an empty array
    // rather than a clamped code. The 1e-30 and smallest-denormal rows fall in that last group.
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << QByteArray();
    QTest::newRow("inf") << std::numeric_limits<float>::infinity() << QByteArray();
    QTest::newRow("-inf") << -std::numeric_limits<float>::infinity() << QByteArray();
    QTest::newRow("negative") << -1.0f << QByteArray();
    QTest::newRow("tiny") << 1e-30f << QByteArray();
    QTest::newRow("denormal") << std::numeric_limits<float>::denorm_min() << QByteArray();
}

void TestOrvCodec::encodeValue()
{
    QFETCH(float, value);
    QFETCH(QByteArray, code);
    // Exact byte comparison, so a valid code must be exactly the six digits with nothing appended.
    QCOMPARE(orvCodec::encodeValue(value), code);
}

void TestOrvCodec::encodeValueEveryPowerOfTen()
{
    // every power of ten, and the floats right beside it, must round-trip as
    // six digits to within the code's precision
    for (int k = -19; k <= 38; ++k) {
        // The power is computed in double and then narrowed, so p is the float nearest 10^k. The
        // range 10^-19 to 10^38 is what the encoder must cover without returning empty.
        const float p = float(std::pow(10.0, k));
        // Takes the float just below, at and just above each power, because those are the points
        // where rounding can push the mantissa past four digits.
        for (float v : {std::nextafter(p, 0.0f), p, std::nextafter(p, std::numeric_limits<float>::max())}) {
            // A non-finite neighbour would encode to empty and fail the size check, so it is
            // skipped.
            if (!std::isfinite(v))
                continue;
            const QByteArray code = orvCodec::encodeValue(v);
            QVERIFY2(code.size() == 6, qPrintable(QString("%1 -> %2").arg(double(v)).arg(QString(code))));
            for (char c : code)
                QVERIFY(c >= '0' && c <= '9');
            const double back = orvCodec::decodeValue(code);
            // Relative tolerance of 1% of v; for v = 10 the decoded value may lie anywhere from
            // 9.9 to 10.1.
            QVERIFY2(std::fabs(back - double(v)) <= 1e-2 * double(v),
                     qPrintable(QString("%1 -> %2 -> %3").arg(double(v)).arg(QString(code)).arg(back)));
        }
    }
}

// Decoding needs the first six characters to be digits and ignores anything after them. A shorter
// input or a non-digit among the six gives NaN, as the short, letter, last letter and empty rows
// expect.
void TestOrvCodec::decodeValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    // Written as double(5.0f) so the expected value matches the decoded one once the test narrows
    // both to float.
    QTest::newRow("5") << QByteArray("500020") << double(5.0f);
    QTest::newRow("zero") << QByteArray("000000") << 0.0;
    QTest::newRow("seventh ignored") << QByteArray("1000230") << 1000.0;
    QTest::newRow("short") << QByteArray("12345") << NaN;
    QTest::newRow("letter") << QByteArray("12a456") << NaN;
    QTest::newRow("last letter") << QByteArray("99999x") << NaN;
    QTest::newRow("empty") << QByteArray() << NaN;
    QTest::newRow("0.1") << QByteArray("010020") << 0.1;
}

void TestOrvCodec::decodeValue()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    const double got = orvCodec::decodeValue(text);
    // Non-NaN results are compared as floats, so double-precision noise in the decoded product
    // does not fail a row.
    if (std::isnan(value))
        QVERIFY(std::isnan(got));
    else
        QCOMPARE(float(got), float(value));
}

// Whole numbers drop the decimal point, and 0.000125 stays in fixed form. Magnitudes such as 1e-5
// and 1e5 switch to an exponent with an explicit sign and at least two digits.
void TestOrvCodec::formatV2Number_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("0") << 0.0 << QByteArray("0");
    QTest::newRow("0.5") << 0.5 << QByteArray("0.5");
    QTest::newRow("2") << 2.0 << QByteArray("2");
    QTest::newRow("12.5") << 12.5 << QByteArray("12.5");
    QTest::newRow("0.000125") << 0.000125 << QByteArray("0.000125");
    QTest::newRow("1.5e-10") << 1.5e-10 << QByteArray("1.5e-10");
    QTest::newRow("1e-5") << 1e-5 << QByteArray("1e-05");
    QTest::newRow("2.5e-20") << 2.5e-20 << QByteArray("2.5e-20");
    QTest::newRow("1e5") << 100000.0 << QByteArray("1e+05");
    QTest::newRow("-0.25") << -0.25 << QByteArray("-0.25");
    QTest::newRow("10.5") << 10.5 << QByteArray("10.5");
    QTest::newRow("1000") << 1000.0 << QByteArray("1000");
    // double(0.001f) is not exactly 0.001, yet it must print as 0.001. The formatter therefore
    // must not print every digit of the widened float.
    QTest::newRow("float 0.001") << double(0.001f) << QByteArray("0.001");
}

void TestOrvCodec::formatV2Number()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(orvCodec::formatV2Number(value), text);
}

// Same output style as formatV2Number on the shared rows. A float-born 1013.25 keeps both
// decimals, and 1e6 is written as 1e+06.
void TestOrvCodec::generalForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("1013.25") << double(1013.25f) << QByteArray("1013.25");
    QTest::newRow("0.5") << 0.5 << QByteArray("0.5");
    QTest::newRow("1e-5") << 1e-5 << QByteArray("1e-05");
    QTest::newRow("1e6") << 1e6 << QByteArray("1e+06");
    QTest::newRow("1.5e-5") << 1.5e-5 << QByteArray("1.5e-05");
    QTest::newRow("float 0.001") << double(0.001f) << QByteArray("0.001");
}

void TestOrvCodec::generalForm()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(orvCodec::generalForm(value), text);
}

// Each separator letter must appear in the reply in the given order, each followed by a number.
// The result is 0 on success and 1 when a separator is wrong or missing; the values column lists
// what gets appended.
void TestOrvCodec::splitV2Fields_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("separators");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<float>>("values");
    QTest::newRow("exponents") << QByteArray("F1.0E-3T2.0E-2") << QByteArray("FT") << 0
                               << QList<float>{0.001f, 0.02f};
    // A wrong first letter returns 1 and appends nothing.
    QTest::newRow("mismatch first") << QByteArray("T1F2") << QByteArray("FT") << 1 << QList<float>{};
    // An empty separator list succeeds and appends nothing, whatever the reply holds.
    QTest::newRow("no separators") << QByteArray("T1F2") << QByteArray() << 0 << QList<float>{};
    QTest::newRow("blanks dropped") << QByteArray("T 1 F 2") << QByteArray("TF") << 0
                                    << QList<float>{1.0f, 2.0f};
    // Running out of reply after the first field returns 1 but keeps the value already parsed.
    QTest::newRow("ends early") << QByteArray("T1") << QByteArray("TF") << 1 << QList<float>{1.0f};
    // A separator followed directly by another separator contributes 0 and is not an error.
    QTest::newRow("missing number") << QByteArray("TF2") << QByteArray("TF") << 0
                                    << QList<float>{0.0f, 2.0f};
    QTest::newRow("signs") << QByteArray("G-1.5O+2e+01") << QByteArray("GO") << 0
                           << QList<float>{-1.5f, 20.0f};
    QTest::newRow("letters around numbers") << QByteArray("P0.001U2.5") << QByteArray("PU") << 0
                                            << QList<float>{0.001f, 2.5f};
    QTest::newRow("seven fields") << QByteArray("G1O0L0.001L1000U0.5O10.5F11")
                                  << QByteArray("GOLLUOF") << 0
                                  << QList<float>{1, 0, 0.001f, 1000, 0.5f, 10.5f, 11};
    // Control bytes, semicolons and hashes between fields are skipped like blanks. The literal is
    // split so the hex escape \x01 cannot absorb the following 1.
    QTest::newRow("junk dropped") << QByteArray("T\x01" "1;F#2") << QByteArray("TF") << 0
                                  << QList<float>{1.0f, 2.0f};
}

void TestOrvCodec::splitV2Fields()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, separators);
    QFETCH(int, result);
    QFETCH(QList<float>, values);
    // Seeded with a sentinel so the test can prove that splitV2Fields appends to the list rather
    // than replacing it.
    QList<float> got{42.0f};
    QCOMPARE(orvCodec::splitV2Fields(reply, separators, got), result);
    QCOMPARE(got.takeFirst(), 42.0f); // only appended to
    QCOMPARE(got, values);
}

// oneDigit writes the single byte '0' + value with no range check. So -1 gives '/' (48 − 1 = 47),
// 12 gives '<' (48 + 12 = 60), and larger values wrap within one byte. sixDigits zero-pads to six
// places, puts the minus sign first, and grows beyond six places instead of truncating.
void TestOrvCodec::digits_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("one");
    QTest::addColumn<QByteArray>("six");
    QTest::newRow("0") << 0 << QByteArray("0") << QByteArray("000000");
    QTest::newRow("3") << 3 << QByteArray("3") << QByteArray("000003");
    QTest::newRow("9") << 9 << QByteArray("9") << QByteArray("000009");
    QTest::newRow("-1") << -1 << QByteArray("/") << QByteArray("-00001");
    QTest::newRow("12") << 12 << QByteArray("<") << QByteArray("000012");
    QTest::newRow("1234567") << 1234567 << QByteArray("\xB7") << QByteArray("1234567");
}

void TestOrvCodec::digits()
{
    QFETCH(int, value);
    QFETCH(QByteArray, one);
    QFETCH(QByteArray, six);
    QCOMPARE(oneDigit(value), one);
    QCOMPARE(sixDigits(value), six);
    // readOneDigit undoes oneDigit for one character, so 'A' reads as 65 − 48 = 17. Input of any
    // length other than one gives -1.
    QCOMPARE(readOneDigit("1"), 1);
    QCOMPARE(readOneDigit("A"), 17);
    QCOMPARE(readOneDigit("10"), -1);
    QCOMPARE(readOneDigit(""), -1);
    // payloadInt falls back to 0 for empty or non-numeric text.
    QCOMPARE(payloadInt("000003"), 3);
    QCOMPARE(payloadInt("x"), 0);
    QCOMPARE(payloadInt(""), 0);
    // payloadText stops at the first NUL. The explicit length of 8 puts the NUL and the trailing
    // bytes into the input so that cut-off is actually tested.
    QCOMPARE(payloadText(QByteArray("0214\0xyz", 8)), QString("0214"));
    QCOMPARE(payloadText(QByteArray()), QString(""));
}

// The factor travels as hundredths in six digits: 1.5 becomes 150 and 1.234 becomes 123. NaN and
// negative factors give empty data. Decoding reads only the leading digits, so trailing junk is
// ignored and a non-numeric start gives 0.
void TestOrvCodec::correctionFactor()
{
    QCOMPARE(encodeCorrectionFactor(1.234f), QByteArray("000123"));
    QCOMPARE(encodeCorrectionFactor(1.5f), QByteArray("000150"));
    // A factor of 0.005 must still yield 000001 rather than all zeros.
    QCOMPARE(encodeCorrectionFactor(0.005f), QByteArray("000001"));
    QCOMPARE(encodeCorrectionFactor(std::numeric_limits<float>::quiet_NaN()), QByteArray());
    QCOMPARE(encodeCorrectionFactor(-1.0f), QByteArray());
    QCOMPARE(decodeCorrectionFactor("000150"), 1.5f);
    QCOMPARE(decodeCorrectionFactor("x"), 0.0f);
    QCOMPARE(decodeCorrectionFactor("000123junk"), 1.23f);
}

// The function number picks the command letters. Limits, when the function takes them, follow T
// and F in formatV2Number form. A C plus channel is appended for channels 1 to 3 here and omitted
// for channel 0. A NaN limit where one is needed gives empty data.
void TestOrvCodec::relayV2Data_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("function");
    QTest::addColumn<double>("on");
    QTest::addColumn<double>("off");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("pressure") << 0 << 1 << double(0.001f) << double(0.002f) << QByteArray("T0.001F0.002");
    QTest::newRow("data source") << 2 << 263 << 0.001 << 0.002 << QByteArray("T0.001F0.002D7C2");
    QTest::newRow("!E channel") << 1 << 3 << NaN << NaN << QByteArray("!EC1");
    QTest::newRow("E channel 3") << 3 << 2 << NaN << NaN << QByteArray("EC3");
    QTest::newRow("T1") << 0 << 13 << NaN << NaN << QByteArray("T1");
    QTest::newRow("NaN on") << 0 << 1 << NaN << 0.002 << QByteArray("");
    QTest::newRow("function 0 channel") << 3 << 0 << NaN << NaN << QByteArray("C3");
    QTest::newRow("C channel") << 2 << 8 << NaN << NaN << QByteArray("CC2");
    QTest::newRow("!C channel") << 2 << 9 << NaN << NaN << QByteArray("!CC2");
    QTest::newRow("exponent") << 0 << 1 << 1e-5 << 2e-5 << QByteArray("T1e-05F2e-05");
}

void TestOrvCodec::relayV2Data()
{
    QFETCH(int, channel);
    QFETCH(int, function);
    QFETCH(double, on);
    QFETCH(double, off);
    QFETCH(QByteArray, data);
    QCOMPARE(orvCodec::relayV2Data(qint8(channel), function, on, off), data);
}

// Parses the same strings relayV2Data builds. Without a C suffix the channel stays -1, an unknown
// or incomplete form gives function -1, and limits are NaN whenever the form carries none. A lone
// C3 still reports channel 3.
void TestOrvCodec::parseRelayV2_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("function");
    QTest::addColumn<double>("on");
    QTest::addColumn<double>("off");
    QTest::addColumn<int>("channel");
    // Limits come back at float precision, hence double(0.001f) rather than 0.001.
    QTest::newRow("pressure") << QByteArray("T0.001F0.002") << 1 << double(0.001f) << double(0.002f) << -1;
    QTest::newRow("data source") << QByteArray("T0.001F0.002D7C2") << 263 << double(0.001f) << double(0.002f) << 2;
    QTest::newRow("!E") << QByteArray("!EC3") << 3 << NaN << NaN << 3;
    QTest::newRow("T0 channel") << QByteArray("T0C2") << 12 << NaN << NaN << 2;
    QTest::newRow("E") << QByteArray("E") << 2 << NaN << NaN << -1;
    QTest::newRow("C") << QByteArray("C") << 8 << NaN << NaN << -1;
    QTest::newRow("!C") << QByteArray("!C") << 9 << NaN << NaN << -1;
    QTest::newRow("C with channel") << QByteArray("CC2") << 8 << NaN << NaN << 2;
    QTest::newRow("!C with channel") << QByteArray("!CC2") << 9 << NaN << NaN << 2;
    QTest::newRow("X") << QByteArray("X") << -1 << NaN << NaN << -1;
    // A T without an F is not taken as a limit pair, so nothing is reported.
    QTest::newRow("no F") << QByteArray("T0.001") << -1 << NaN << NaN << -1;
    QTest::newRow("T1") << QByteArray("T1") << 13 << NaN << NaN << -1;
    QTest::newRow("empty") << QByteArray() << -1 << NaN << NaN << -1;
    QTest::newRow("channel only") << QByteArray("C3") << -1 << NaN << NaN << 3;
}

void TestOrvCodec::parseRelayV2()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, function);
    QFETCH(double, on);
    QFETCH(double, off);
    QFETCH(int, channel);
    const RelayV2Setting r = orvCodec::parseRelayV2(payload);
    QCOMPARE(r.function, function);
    QVERIFY(sameOrBothNaN(r.on, on));
    QVERIFY(sameOrBothNaN(r.off, off));
    QCOMPARE(int(r.channel), channel);
}

// Type 0 writes Log, type 2 writes Tab, and types 1 and 5 write Lin. Lin and Log take all seven
// values after G, O, L, L, U, O, F, while Tab takes the first four after S, U, O, F. Channel 2
// adds a C2 prefix that channel 1 lacks, and a non-zero source adds a D suffix.
void TestOrvCodec::aocData_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("source");
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("data");
    const QList<float> seven{1, 0, 0.001f, 1000, 0.5f, 10.5f, 11};
    QTest::newRow("lin channel 2") << 1 << 0 << seven << 2 << QByteArray("C2LinG1O0L0.001L1000U0.5O10.5F11");
    QTest::newRow("lin source 3") << 1 << 3 << seven << 1 << QByteArray("LinG1O0L0.001L1000U0.5O10.5F11D3");
    QTest::newRow("log") << 0 << 0 << seven << 1 << QByteArray("LogG1O0L0.001L1000U0.5O10.5F11");
    QTest::newRow("type 5 is lin") << 5 << 0 << seven << 1 << QByteArray("LinG1O0L0.001L1000U0.5O10.5F11");
    QTest::newRow("table") << 2 << 0 << QList<float>{5, 10, 10.5f, 11} << 1 << QByteArray("TabS5U10O10.5F11");
    QTest::newRow("table extra values") << 2 << 0 << seven << 1 << QByteArray("TabS1U0O0.001F1000");
    // Fewer values than Lin needs gives empty data rather than a partial command.
    QTest::newRow("short list refused") << 1 << 0 << QList<float>{1, 2} << 1 << QByteArray();
}

void TestOrvCodec::aocData()
{
    QFETCH(int, type);
    QFETCH(int, source);
    QFETCH(QList<float>, values);
    QFETCH(int, channel);
    QFETCH(QByteArray, data);
    QCOMPARE(orvCodec::aocData(type, source, values, channel), data);
}

// A payload too short for its type reports type -1 but still returns the values it read. A D
// followed by a non-digit leaves the source at 0.
void TestOrvCodec::parseAoc_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("source");
    QTest::addColumn<QList<float>>("values");
    const QList<float> seven{1, 0, 0.001f, 1000, 0.5f, 10.5f, 11};
    QTest::newRow("lin source") << QByteArray("LinG1O0L0.001L1000U0.5O10.5F11D3") << 1 << 3 << seven;
    QTest::newRow("log") << QByteArray("LogG1O0L0.001L1000U0.5O10.5F11") << 0 << 0 << seven;
    QTest::newRow("table") << QByteArray("TabS5U10O10.5F11") << 2 << 0 << QList<float>{5, 10, 10.5f, 11};
    QTest::newRow("short") << QByteArray("LinG1O0") << -1 << 0 << QList<float>{1, 0};
    QTest::newRow("D letter") << QByteArray("LinG1O0L0.001L1000U0.5O10.5F11DX") << 1 << 0 << seven;
    QTest::newRow("empty") << QByteArray() << -1 << 0 << QList<float>{};
}

void TestOrvCodec::parseAoc()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, type);
    QFETCH(int, source);
    QFETCH(QList<float>, values);
    // Type, source and the whole value list are compared exactly, so list length matters as much
    // as content.
    const AocReading r = orvCodec::parseAoc(payload);
    QCOMPARE(r.type, type);
    QCOMPARE(r.dataSource, source);
    QCOMPARE(r.values, values);
}

// Read data is E plus the entry index, with a C2 prefix only when off channel 1. Write data adds
// Tab and the two values after P and U. The parser needs the P…U form from the start, so a missing
// U or a leading TabE3 leaves the checked member NaN.
void TestOrvCodec::aocTabEntry()
{
    QCOMPARE(aocTabEntryReadData(3, 1), QByteArray("E3"));
    QCOMPARE(aocTabEntryReadData(3, 2), QByteArray("C2E3"));
    QCOMPARE(aocTabEntryWriteData(3, qMakePair(0.001f, 2.5f), 2), QByteArray("C2TabE3P0.001U2.5"));
    QCOMPARE(aocTabEntryWriteData(1, qMakePair(0.0f, 2.5f), 1), QByteArray("TabE1P0U2.5"));
    QCOMPARE(parseAocTabEntry("P0.001U2.5"), qMakePair(0.001f, 2.5f));
    QVERIFY(std::isnan(parseAocTabEntry("P0.001").first));
    QVERIFY(std::isnan(parseAocTabEntry("TabE3P0.001U2.5").second));
}

// Mode 1 writes F and T limits, collapsing to a single D when both are equal. Mode 2 writes only
// its digit and ignores the limits. Modes 5 and -1 give empty data.
void TestOrvCodec::customTransition_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("continuous") << 1 << 0.001 << 0.05 << QByteArray("F0.001T0.05");
    QTest::newRow("direct") << 1 << 0.001 << 0.001 << QByteArray("D0.001");
    QTest::newRow("mode 2") << 2 << NaN << 0.05 << QByteArray("2");
    QTest::newRow("mode 5") << 5 << NaN << NaN << QByteArray();
    QTest::newRow("mode -1") << -1 << NaN << NaN << QByteArray();
}

void TestOrvCodec::customTransition()
{
    QFETCH(int, mode);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QByteArray, data);
    QCOMPARE(customTransitionData(mode, from, to), data);
}

// Only a bare 2 yields a mode; limit forms leave the mode at -1 and fill the pair. A D copies its
// one value to both limits, and a D with no digits gives 0 for both. F without T, a lone F, other
// digits and empty input leave both limits NaN.
void TestOrvCodec::parseCustomTransition_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::newRow("2") << QByteArray("2") << 2 << NaN << NaN;
    // Expected as plain 0.001, while the F/T row uses double(0.001f). The D path therefore yields
    // the exact double and the F/T path float precision.
    QTest::newRow("direct") << QByteArray("D0.001") << -1 << 0.001 << 0.001;
    QTest::newRow("continuous") << QByteArray("F0.001T0.05") << -1 << double(0.001f) << double(0.05f);
    QTest::newRow("F only") << QByteArray("F0.001") << -1 << NaN << NaN;
    QTest::newRow("3") << QByteArray("3") << -1 << NaN << NaN;
    QTest::newRow("D alone") << QByteArray("D") << -1 << 0.0 << 0.0;
    QTest::newRow("F alone") << QByteArray("F") << -1 << NaN << NaN;
    QTest::newRow("empty") << QByteArray() << -1 << NaN << NaN;
}

void TestOrvCodec::parseCustomTransition()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, mode);
    QFETCH(double, first);
    QFETCH(double, second);
    const CustomTransition t = orvCodec::parseCustomTransition(payload);
    QCOMPARE(t.mode, mode);
    QVERIFY(sameOrBothNaN(t.limits.first, first));
    QVERIFY(sameOrBothNaN(t.limits.second, second));
}

// The high value always formats, zero included. The low value treats either zero as unset and
// gives empty, and NaN is empty on both sides. exposureThresholdData puts the index in front of
// the formatted number, so index 1 and 0.001 give 10.001.
void TestOrvCodec::adjustData()
{
    const float nanf = std::numeric_limits<float>::quiet_NaN();
    QCOMPARE(adjustHiData(0.0f), QByteArray("0"));
    QCOMPARE(adjustHiData(0.00001f), QByteArray("1e-05"));
    QCOMPARE(adjustHiData(1013.25f), QByteArray("1013.25"));
    QCOMPARE(adjustHiData(nanf), QByteArray());
    QCOMPARE(adjustLoData(0.0f), QByteArray());
    QCOMPARE(adjustLoData(-0.0f), QByteArray());
    QCOMPARE(adjustLoData(nanf), QByteArray());
    QCOMPARE(adjustLoData(0.00001f), QByteArray("1e-05"));
    QCOMPARE(exposureThresholdData(1, 0.001), QByteArray("10.001"));
    QCOMPARE(exposureThresholdData(1, 1.5e-5), QByteArray("11.5e-05"));
}

// Index 0 reads two counters split by C, each over the full unsigned 32-bit range. A missing
// second counter comes back as 4294967295, while a bare C gives 0 for both. Index 1 reads a state
// digit followed by the threshold, and leaves the state at -1 when empty. Index 2 is not handled
// and returns false.
void TestOrvCodec::operatingHours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("known");
    QTest::addColumn<uint>("first");
    QTest::addColumn<uint>("second");
    QTest::addColumn<int>("state");
    QTest::addColumn<double>("threshold");
    QTest::newRow("two counters") << 0 << QByteArray("12345C678") << true << 12345u << 678u << 0 << 0.0;
    QTest::newRow("one counter") << 0 << QByteArray("12345") << true << 12345u << 4294967295u << 0 << 0.0;
    QTest::newRow("C alone") << 0 << QByteArray("C") << true << 0u << 0u << 0 << 0.0;
    QTest::newRow("full 32 bits") << 0 << QByteArray("4000000000C70000") << true << 4000000000u << 70000u << 0 << 0.0;
    QTest::newRow("threshold on") << 1 << QByteArray("11.5E-3") << true << 0u << 0u << 1 << 0.0015;
    QTest::newRow("threshold off") << 1 << QByteArray("01.0E-4") << true << 0u << 0u << 0 << 0.0001;
    QTest::newRow("threshold empty") << 1 << QByteArray() << true << 0u << 0u << -1 << 0.0;
    // These expected fields are what oh holds after parseOperatingHours returns false for an
    // unhandled index.
    QTest::newRow("index 2") << 2 << QByteArray("5") << false << 4294967295u << 4294967295u << -1 << -1.0;
}

void TestOrvCodec::operatingHours()
{
    QFETCH(int, index);
    QFETCH(QByteArray, payload);
    QFETCH(bool, known);
    QFETCH(uint, first);
    QFETCH(uint, second);
    QFETCH(int, state);
    QFETCH(double, threshold);
    OperatingHours oh;
    QCOMPARE(parseOperatingHours(index, payload, oh), known);
    QCOMPARE(oh.first, first);
    QCOMPARE(oh.second, second);
    QCOMPARE(int(oh.state), state);
    // Exact double comparison, so the threshold text must parse to the same double as the literal,
    // e.g. 1.5E-3 to 0.0015.
    QCOMPARE(oh.threshold, threshold);
}

// Source 1 reads a W count and an optional A count, and source 3 an F count and an optional S
// count. Source 4 yields nothing. The first expected letter must lead the payload apart from
// blanks, or the list is empty. Counts above 65535, such as 70000, are kept whole.
void TestOrvCodec::preventiveMaintenance_data()
{
    using List = QList<QPair<QString, int>>;
    QTest::addColumn<int>("source");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<List>("list");
    QTest::newRow("pirani") << 1 << QByteArray("W42A1234") << List{{"W", 42}, {"A", 1234}};
    QTest::newRow("pirani W only") << 1 << QByteArray("W7") << List{{"W", 7}};
    QTest::newRow("hot cathode") << 3 << QByteArray("F100S250") << List{{"F", 100}, {"S", 250}};
    QTest::newRow("above 16 bits") << 1 << QByteArray("W70000A1") << List{{"W", 70000}, {"A", 1}};
    QTest::newRow("cold cathode") << 4 << QByteArray("W1A2") << List{};
    QTest::newRow("no letter") << 1 << QByteArray("42A7") << List{};
    QTest::newRow("no letter hot") << 3 << QByteArray("S250") << List{};
    QTest::newRow("hot without S") << 3 << QByteArray("F100") << List{{"F", 100}};
    QTest::newRow("empty") << 1 << QByteArray() << List{};
    QTest::newRow("letter not first") << 1 << QByteArray(" W5A6") << List{{"W", 5}, {"A", 6}};
}

void TestOrvCodec::preventiveMaintenance()
{
    using List = QList<QPair<QString, int>>;
    QFETCH(int, source);
    QFETCH(QByteArray, payload);
    QFETCH(List, list);
    QCOMPARE(parsePreventiveMaintenance(source, payload), list);
}

// Runs the tests without constructing an application object, as only plain functions are called.
// The moc include supplies the Q_OBJECT code for a class declared inside a .cpp file.
QTEST_APPLESS_MAIN(TestOrvCodec)
#include "test_orvcodec.moc"
