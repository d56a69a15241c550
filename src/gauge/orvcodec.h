#ifndef ORVCODEC_H
#define ORVCODEC_H

// Number texts, field splitting and request/answer layouts of the gauge
// command vocabulary. Everything here is pure: no state, any thread.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace orvCodec {

// Six-digit V1 number MMMMEE = MMMM * 10^(EE-23). Returns an empty array for
// values that have no six-digit form (NaN, infinities, negatives, too small or
// too large), so a caller never sends garbage.
QByteArray encodeValue(float value);
// NaN unless the text starts with six ASCII digits.
double decodeValue(const QByteArray& text);

// Five significant digits, trailing fraction zeros removed ("0.5", "1e-05").
QByteArray formatV2Number(double value);
// printf %g with precision 6 ("1013.25", "1e-05").
QByteArray generalForm(double value);

// Splits "F1.0E-3T2.0E-2" against the separator letters "FT": 0 on success,
// 1 at the first letter mismatch. Values are appended in single precision.
int splitV2Fields(const QByteArray& reply, const QByteArray& separators, QList<float>& values);

// One character '0' + value (mod 256): -1 gives "/".
QByteArray oneDigit(int value);
// Code of the single payload character minus '0'; -1 for any other length.
int readOneDigit(const QByteArray& payload);
// Decimal padded with '0' to six characters; longer numbers are not cut.
QByteArray sixDigits(qint64 value);
// Payload as a base-10 integer, 0 when it is none.
int payloadInt(const QByteArray& payload);
// Payload up to its first NUL byte, as UTF-8.
QString payloadText(const QByteArray& payload);

// Gas correction factor: factor*100 rounded half away from zero, six digits.
QByteArray encodeCorrectionFactor(float factor);
float decodeCorrectionFactor(const QByteArray& payload);

// Relay V2 ("R" + relay number).
QByteArray relayV2Data(qint8 channel, qint32 function, double on, double off);
struct RelayV2Setting {
    int function = -1;
    double on;
    double off;
    signed char channel = -1;
    RelayV2Setting();
};
RelayV2Setting parseRelayV2(const QByteArray& payload);

// Analog-output characteristic ("OC").
QByteArray aocChannelField(qint32 channel);
QByteArray aocData(qint32 type, int dataSource, const QList<float>& values, qint32 channel);
struct AocReading {
    int type = -1;
    int dataSource = 0;
    QList<float> values;
};
AocReading parseAoc(const QByteArray& payload);
QByteArray aocTabEntryReadData(qint32 entry, qint32 channel);
QByteArray aocTabEntryWriteData(qint32 entry, QPair<float, float> value, qint32 channel);
// (NaN, NaN) unless the payload is exactly "P<pressure>U<signal>".
QPair<float, float> parseAocTabEntry(const QByteArray& payload);

// Custom sensor transition ("ST").
QByteArray customTransitionData(qint32 mode, double from, double to);
struct CustomTransition {
    int mode = -1;
    QPair<double, double> limits;
    CustomTransition();
};
CustomTransition parseCustomTransition(const QByteArray& payload);

// Adjustment reference pressures ("AH", "AL").
QByteArray adjustHiData(float value);
QByteArray adjustLoData(float value);

// Operating hours ("OH").
QByteArray exposureThresholdData(quint8 index, double value);
struct OperatingHours {
    unsigned int first = 4294967295u;
    unsigned int second = 4294967295u;
    signed char state = -1;
    double threshold = -1.0;
};
// Returns false for an index that has no reading form.
bool parseOperatingHours(qint32 index, const QByteArray& payload, OperatingHours& out);

// Preventive maintenance ("PM"): letter/value pairs of one source.
QList<QPair<QString, int>> parsePreventiveMaintenance(int dataSource, const QByteArray& payload);

} // namespace orvCodec

#endif // ORVCODEC_H
