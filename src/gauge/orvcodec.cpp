/*
 * Converts between gauge values and the texts of the gauge commands, in both directions. Writers
 * build the data part of a request: six-digit V1 numbers, letter-tagged V2 fields, and the relay,
 * analog-output, transition, adjustment and operating-hour layouts. Readers take an answer payload
 * apart. Most V2 readers go through splitV2Fields, which strips the reply down to number
 * characters and letters and then reads one number after each expected separator letter with
 * readNumber. A payload that does not fit mostly gives NaN, -1 or 0 fields rather than an error.
 */
#include "orvcodec.h"

#include <QString>

#include <cmath>
#include <limits>

namespace orvCodec {

namespace {

// NaN marks a value that is absent or could not be read, both in doubles and in the float pairs of
// table entries.
const double qNaNd = std::numeric_limits<double>::quiet_NaN();
const float qNaNf = std::numeric_limits<float>::quiet_NaN();

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reads a real number the way a text stream does: optional sign, digits,
// optional fraction, optional exponent. Nothing readable gives 0 and leaves
// the position where it was.
double readNumber(const QByteArray& text, int& pos)
{
    const int start = pos;
    int p = pos;
    const int n = text.size();
    if (p < n && (text[p] == '+' || text[p] == '-'))
        ++p;
    int digits = 0;
    while (p < n && isAsciiDigit(text[p])) {
        ++p;
        ++digits;
    }
    if (p < n && text[p] == '.') {
        ++p;
        while (p < n && isAsciiDigit(text[p])) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0) {
        pos = start;
        return 0.0;
    }
    // An 'e' belongs to the number only when a digit follows its optional sign; in "1.5eX" the
    // number ends before the 'e', which is left for the caller's next separator check.
    if (p < n && (text[p] == 'e' || text[p] == 'E')) {
        int q = p + 1;
        if (q < n && (text[q] == '+' || text[q] == '-'))
            ++q;
        if (q < n && isAsciiDigit(text[q])) {
            while (q < n && isAsciiDigit(text[q]))
                ++q;
            p = q;
        }
    }
    pos = p;
    bool ok = false;
    // Only the scanned span is converted, so "2.0E-2T" gives 0.02 with pos left at the 'T'.
    const double v = text.mid(start, p - start).toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

QByteArray encodeValue(float value)
{
    // Zero has no logarithm, so it gets its own text.
    if (value == 0.0f)
        return QByteArrayLiteral("000000");
    if (!std::isfinite(value) || value < 0.0f)
        return QByteArray();
    const double v = value;
    // Example 1013.25: e = 3, m = trunc(1013.25 * 1000.05 / 1000) = 1013, exponent field 3 + 20 =
    // 23, text "101323". Below 1 the logarithm is truncated toward zero: 0.05 gives e = -1, m =
    // 500, text "050019".
    int e = int(std::trunc(std::log10(v)));
    double m = std::trunc(v * 1000.05 / std::pow(10.0, e));
    // Example 9.9999: m is first trunc(10000.4) = 10000, then e = 1 and m = 1000, text "100021",
    // which reads back as 10.
    if (m >= 10000.0) {
        // Just below a power of ten the mantissa rounds up to 10000: move on
        // to the next exponent so it stays within four digits.
        ++e;
        m = std::trunc(v * 1000.05 / std::pow(10.0, e));
    }
    // The exponent field has two digits, so e must lie from -20 to 79.
    if (e + 20 < 0 || e + 20 > 99 || m < 0.0 || m > 9999.0)
        return QByteArray();
    return QByteArray::number(qint64(m)).rightJustified(4, '0')
           + QByteArray::number(e + 20).rightJustified(2, '0');
}

double decodeValue(const QByteArray& text)
{
    if (text.size() < 6)
        return qNaNd;
    for (int i = 0; i < 6; ++i)
        if (!isAsciiDigit(text[i]))
            return qNaNd;
    const int m = text.left(4).toInt();
    // Field 23 is exponent 0, so "050019" reads as 500 * 10^-4 = 0.05. The power is rounded to
    // single precision before the product.
    const int x = text.mid(4, 2).toInt() - 23;
    const float p = float(std::pow(10.0, x));
    return double(m) * double(p);
}

QByteArray formatV2Number(double value)
{
    if (value == 0.0)
        return QByteArrayLiteral("0");
    QString s = QString::number(value, 'g', 5);
    int ePos = s.indexOf(QLatin1Char('e'));
    QString mant = ePos < 0 ? s : s.left(ePos);
    const QString exp = ePos < 0 ? QString() : s.mid(ePos);
    // Only a mantissa with a point loses trailing zeros, so "100" keeps its zeros. The exponent
    // part is joined back unchanged.
    if (mant.contains(QLatin1Char('.'))) {
        while (mant.endsWith(QLatin1Char('0')))
            mant.chop(1);
        if (mant.endsWith(QLatin1Char('.')))
            mant.chop(1);
    }
    return (mant + exp).toLatin1();
}

QByteArray generalForm(double value)
{
    return QByteArray::number(value, 'g', 6);
}

int splitV2Fields(const QByteArray& reply, const QByteArray& separators, QList<float>& values)
{
    // Everything except signs, comma, point, digits and ASCII letters is dropped before matching,
    // so blanks or control bytes in a reply do not upset the separator order.
    QByteArray text;
    text.reserve(reply.size());
    for (char c : reply) {
        if (c == '+' || c == ',' || c == '-' || c == '.' || isAsciiDigit(c) || isAsciiLetter(c))
            text.append(c);
    }
    int pos = 0;
    // Each separator letter must stand exactly where the previous number ended. A field without a
    // readable number still appends 0. On a mismatch the values read so far stay in the list, and
    // text after the last field is ignored. For example, "F1.0E-3T2.0E-2" against "FT" appends
    // 0.001 and 0.02.
    for (char sep : separators) {
        if (pos >= text.size() || text[pos] != sep)
            return 1;
        ++pos;
        values.append(float(readNumber(text, pos)));
    }
    return 0;
}

QByteArray oneDigit(int value)
{
    // The mask keeps the code within one byte, so any int maps to one of 256 characters.
    return QByteArray(1, char((int('0') + value) & 0xff));
}

int readOneDigit(const QByteArray& payload)
{
    if (payload.size() != 1)
        return -1;
    // The uchar cast keeps bytes above 127 positive, so the result lies from -48 to 207.
    return int(uchar(payload[0])) - int('0');
}

QByteArray sixDigits(qint64 value)
{
    if (value < 0)
        return '-' + QByteArray::number(-value).rightJustified(5, '0');
    return QByteArray::number(value).rightJustified(6, '0');
}

int payloadInt(const QByteArray& payload)
{
    bool ok = false;
    const int v = payload.toInt(&ok, 10);
    return ok ? v : 0;
}

QString payloadText(const QByteArray& payload)
{
    const int nul = payload.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? payload : payload.left(nul));
}

QByteArray encodeCorrectionFactor(float factor)
{
    // Example factor 1.234: scaled 123.4, rounded 123, text "000123", which decodeCorrectionFactor
    // reads back as 1.23.
    const float scaled = factor * 100.0f;
    if (!std::isfinite(scaled) || scaled < 0.0f || scaled > 999999.0f)
        return QByteArray();
    return sixDigits(std::lround(scaled));
}

float decodeCorrectionFactor(const QByteArray& payload)
{
    bool ok = false;
    // Only the first six characters count, and an unreadable payload gives 0.
    const double v = payload.left(6).toDouble(&ok);
    return ok ? float(v / 100.0) : 0.0f;
}

// ---------------------------------------------------------------- relays

namespace {
struct RelayWord {
    int function;
    const char* word;
};
// Functions without pressure levels map to a fixed word. Function 1 and 256 to 265 are written
// with levels instead and have no entry here.
const RelayWord relayWords[] = {
    {2, "E"}, {3, "!E"}, {4, "U"}, {5, "!U"}, {6, "O"}, {7, "!O"},
    {8, "C"}, {9, "!C"}, {10, "W"}, {11, "!W"}, {12, "T0"}, {13, "T1"},
};
} // namespace

// NaN levels mean that none were given or read.
RelayV2Setting::RelayV2Setting() : on(qNaNd), off(qNaNd) {}

QByteArray relayV2Data(qint8 channel, qint32 function, double on, double off)
{
    QByteArray data;
    // A level function without both levels falls through to the word table, which has no entry for
    // it, so at most the channel part is written.
    const bool byPressure = function == 1 || (function >= 256 && function <= 265);
    if (byPressure && !std::isnan(on) && !std::isnan(off)) {
        // Example function 258, on 0.001, off 0.002, channel 3: "T0.001F0.002D2C3".
        data += 'T' + generalForm(on) + 'F' + generalForm(off);
        if (function >= 256)
            data += 'D' + QByteArray::number(function - 256);
    } else {
        for (const RelayWord& w : relayWords)
            if (w.function == function)
                data += w.word;
    }
    // A channel of zero or below writes no C part, and parseRelayV2 then leaves the channel at -1.
    if (channel > 0)
        data += 'C' + QByteArray::number(channel);
    return data;
}

RelayV2Setting parseRelayV2(const QByteArray& payload)
{
    RelayV2Setting r;
    QByteArray rest = payload;
    // The channel is always written last, as "C" and decimal digits; taking it
    // from the end keeps it apart from the words "C" and "!C".
    int d = rest.size();
    // In "T0.001F0.002D2C3" the trailing "3" follows a 'C', giving channel 3 and the rest
    // "T0.001F0.002D2". A bare "C" has no digits and stays whole. A number above 127 leaves both
    // the channel and the text as they were.
    while (d > 0 && isAsciiDigit(rest[d - 1]))
        --d;
    if (d < rest.size() && d > 0 && rest[d - 1] == 'C') {
        bool ok = false;
        const int ch = rest.mid(d).toInt(&ok);
        if (ok && ch <= 127) {
            r.channel = static_cast<signed char>(ch);
            rest.truncate(d - 1);
        }
    }
    // The length test keeps the words "T0" and "T1" out of the level branch, so "T1" is read
    // through the table as function 13.
    if (rest.size() > 2 && rest.startsWith('T')) {
        QList<float> v;
        // With a 'D' part three fields are expected, and the function is 256 plus the rounded
        // third field: "D2" gives 258.
        const QByteArray seps = rest.contains('D') ? QByteArrayLiteral("TFD") : QByteArrayLiteral("TF");
        if (splitV2Fields(rest, seps, v) != 0)
            return r;
        if (v.size() == 2) {
            r.function = 1;
        } else if (v.size() == 3) {
            r.function = 256 + int(std::lround(v[2]));
        } else {
            return r;
        }
        r.on = double(v[0]);
        r.off = double(v[1]);
        return r;
    }
    // Text that matches no word leaves the function at -1.
    for (const RelayWord& w : relayWords) {
        if (rest == w.word) {
            r.function = w.function;
            break;
        }
    }
    return r;
}

// ---------------------------------------------------------------- analog output

QByteArray aocChannelField(qint32 channel)
{
    // Channel 1 has no channel part; any other channel, such as 2, gives "C2".
    if (channel == 1)
        return QByteArray();
    return 'C' + QByteArray::number(channel);
}

QByteArray aocData(qint32 type, int dataSource, const QList<float>& values, qint32 channel)
{
    // Type 2 has four fields and every other type seven. Values beyond the template are ignored,
    // and too few give an empty request.
    const QByteArray tmpl = type == 2 ? QByteArrayLiteral("SUOF") : QByteArrayLiteral("GOLLUOF");
    if (values.size() < tmpl.size())
        return QByteArray();
    QByteArray data = aocChannelField(channel);
    // Example type 1, channel 1, values 1 to 7, data source 0: "LinG1O2L3L4U5O6F7".
    data += type == 0 ? "Log" : (type == 2 ? "Tab" : "Lin");
    for (int i = 0; i < tmpl.size(); ++i)
        data += tmpl[i] + formatV2Number(double(values[i]));
    if (dataSource != 0)
        data += 'D' + QByteArray::number(dataSource);
    return data;
}

AocReading parseAoc(const QByteArray& payload)
{
    AocReading r;
    const QByteArray word = payload.left(3);
    // Any word other than Log and Tab counts as type 1. A rest that does not follow the template
    // sets the type to -1, and the values read so far are kept.
    r.type = word == "Log" ? 0 : (word == "Tab" ? 2 : 1);
    const QByteArray tmpl = r.type == 2 ? QByteArrayLiteral("SUOF") : QByteArrayLiteral("GOLLUOF");
    if (splitV2Fields(payload.mid(3), tmpl, r.values) != 0)
        r.type = -1;
    // The data source is the single digit after the first 'D' anywhere in the payload; without one
    // it stays 0.
    const int d = payload.indexOf('D');
    if (d >= 0 && d + 1 < payload.size() && isAsciiDigit(payload[d + 1]))
        r.dataSource = payload[d + 1] - '0';
    return r;
}

QByteArray aocTabEntryReadData(qint32 entry, qint32 channel)
{
    // Example entry 4 on channel 2 gives "C2E4". The write form inserts "Tab" before the entry, as
    // in "C2TabE4P1U2".
    return aocChannelField(channel) + 'E' + QByteArray::number(entry);
}

QByteArray aocTabEntryWriteData(qint32 entry, QPair<float, float> value, qint32 channel)
{
    return aocChannelField(channel) + "TabE" + QByteArray::number(entry) + 'P'
           + formatV2Number(double(value.first)) + 'U' + formatV2Number(double(value.second));
}

QPair<float, float> parseAocTabEntry(const QByteArray& payload)
{
    QList<float> v;
    if (splitV2Fields(payload, QByteArrayLiteral("PU"), v) == 0 && v.size() == 2)
        return qMakePair(v[0], v[1]);
    return qMakePair(qNaNf, qNaNf);
}

// ---------------------------------------------------------------- transition

CustomTransition::CustomTransition() : limits(qNaNd, qNaNd) {}

QByteArray customTransitionData(qint32 mode, double from, double to)
{
    // Two different limits are written as "F<from>T<to>" and equal ones as "D<value>". The mode
    // counts only when a limit is missing, and a mode outside 0 to 2 gives an empty request.
    if (!std::isnan(from) && !std::isnan(to)) {
        if (from != to)
            return 'F' + generalForm(from) + 'T' + generalForm(to);
        return 'D' + generalForm(from);
    }
    if (mode >= 0 && mode <= 2)
        return oneDigit(mode);
    return QByteArray();
}

CustomTransition parseCustomTransition(const QByteArray& payload)
{
    CustomTransition t;
    // A single digit from 0 to 2 is a mode and leaves the limits NaN. "D" sets both limits to one
    // value, 0 if unreadable. "F...T..." sets them only when both fields read, and the mode stays
    // -1.
    if (payload.size() == 1 && payload[0] >= '0' && payload[0] <= '2') {
        t.mode = payload[0] - '0';
        return t;
    }
    if (payload.startsWith('D')) {
        bool ok = false;
        double v = payload.mid(1).toDouble(&ok);
        if (!ok)
            v = 0.0;
        t.limits = qMakePair(v, v);
        return t;
    }
    if (payload.startsWith('F') && payload.contains('T')) {
        QList<float> v;
        if (splitV2Fields(payload, QByteArrayLiteral("FT"), v) == 0 && v.size() == 2)
            t.limits = qMakePair(double(v[0]), double(v[1]));
    }
    return t;
}

// ---------------------------------------------------------------- adjustment

QByteArray adjustHiData(float value)
{
    if (std::isnan(value))
        return QByteArray();
    return generalForm(double(value));
}

QByteArray adjustLoData(float value)
{
    // A zero low reference gives an empty request, just as NaN does, while adjustHiData accepts
    // zero.
    if (std::isnan(value) || value == 0.0f)
        return QByteArray();
    return generalForm(double(value));
}

// ---------------------------------------------------------------- operating hours

QByteArray exposureThresholdData(quint8 index, double value)
{
    // The index digits run straight into the value: index 1 and 500 give "1500".
    return QByteArray::number(index) + generalForm(value);
}

bool parseOperatingHours(qint32 index, const QByteArray& payload, OperatingHours& out)
{
    // Index 0 reads "<first>C<second>", so "1200C35" gives 1200 and 35. Without a 'C' the second
    // counter is set to the largest unsigned 32-bit value, and unreadable numbers become 0.
    if (index == 0) {
        const int c = payload.indexOf('C');
        if (c >= 0) {
            out.first = payload.left(c).toUInt();
            out.second = payload.mid(c + 1).toUInt();
        } else {
            out.first = payload.toUInt();
            out.second = 4294967295u;
        }
        out.state = 0;
        out.threshold = 0.0;
        return true;
    }
    if (index == 1) {
        out.first = 0;
        out.second = 0;
        // Index 1: the first character is the state, 0 or 1 and -1 for anything else, and the rest
        // is the threshold. For example, "1250.5" gives state 1 and threshold 250.5.
        out.state = payload.startsWith('0') ? 0 : (payload.startsWith('1') ? 1 : -1);
        bool ok = false;
        const double t = payload.mid(1).toDouble(&ok);
        out.threshold = ok ? t : 0.0;
        return true;
    }
    return false;
}

QList<QPair<QString, int>> parsePreventiveMaintenance(int dataSource, const QByteArray& payload)
{
    QList<QPair<QString, int>> list;
    char first = 0, second = 0;
    // Source 1 is read with the letters W and A and source 3 with F and S; any other source gives
    // an empty list.
    if (dataSource == 1) {
        first = 'W';
        second = 'A';
    } else if (dataSource == 3) {
        first = 'F';
        second = 'S';
    } else {
        return list;
    }
    const int w = payload.indexOf(first);
    if (w < 0)
        return list;
    // The second letter is searched for only after the first: source 1 "W120A35" gives ("W", 120)
    // and ("A", 35). Without the second letter only the first pair is returned.
    const int a = payload.indexOf(second, w + 1);
    const QByteArray firstText = a < 0 ? payload.mid(w + 1) : payload.mid(w + 1, a - w - 1);
    list.append(qMakePair(QString(QLatin1Char(first)), payloadInt(firstText)));
    if (a >= 0)
        list.append(qMakePair(QString(QLatin1Char(second)), payloadInt(payload.mid(a + 1))));
    return list;
}

} // namespace orvCodec
