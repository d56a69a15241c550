#pragma once
// Pure computations of the gauge settings pages: number codes, list building and answer
// classification. No widgets, no state: every function is tested as a table.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace pageCodec {

// ---- six-digit number format: mmmmee = m.mmm * 10^(ee-20) ----------------------------------

// Code of a positive finite value; 0 for anything without a six-digit form (<= 0, NaN, inf,
// exponent outside 0..99). The decade is found by comparison, so 1000 never becomes 9.999e2.
qint32 encodeSixDigit(double value);
// Value of a code; NaN for a negative code.
double decodeSixDigit(qint32 code);

// ---- logging mode (data logger) ----------------------------------------------------------

enum LoggingIndex { LogOff = 0, LogMinMax = 1, LogTrigger = 2, LogTime = 3, Log100ms = 4, Log50ms = 5 };
constexpr qint32 LogCodeOff = 19;        // what the gauge reports for "off"
constexpr qint32 LogCodeMinMax = 100011;
constexpr qint32 LogCodeTrigger = 999999;
constexpr qint32 LogCode100ms = 100019;
constexpr qint32 LogCode50ms = 500018;

struct LoggingState
{
    int index = LogTime;
    double seconds = 0.0;  // meaningful for LogTime only
};
LoggingState decodeLogging(qint32 code);
// 0 for no selection or an interval without a code.
qint32 encodeLogging(int index, double seconds);
// The gauge takes 0 for "off" although it reports 19.
inline qint32 loggingCodeToSend(qint32 code) { return code == LogCodeOff ? 0 : code; }
// ... and may report the 0 it was sent: that is "off" as well.
inline qint32 normalizeLoggingCode(qint32 code) { return code == 0 ? LogCodeOff : code; }
// Decimals that show an interval exactly (a code has four significant digits); at most 6.
int loggingDecimals(double seconds);
// Whether the number of seconds equals the given interval (relative 1e-12, as the toolkit's fuzzy compare).
bool sameInterval(double a, double b);

// ---- display unit ------------------------------------------------------------------------

struct UnitAnswer
{
    bool ok = false;       // a unit was selected from the answer
    int select = -1;       // combo row to select
    int lastIndex = -1;    // what the page stores as the gauge's value
    bool remapped = false; // the handheld rule applied
};
// Unit code answer of the first protocol. `failed` is the driver's failure value, which is a
// failed read on every gauge; the handheld ("K8T") rule maps other out-of-range codes to 2.
UnitAnswer evaluateUnitCode(qint64 code, int entries, bool handheld);
bool isHandheldType(const QString& type);

// ---- transition mode ---------------------------------------------------------------------

// p (mbar) times the unit factor; below 1 in 'E' with one decimal, else 'g' with 6 digits.
QString transitionNumberText(double mbar, double unitFactor);
// Entry text of one configured mode; empty when the mode makes no entry (first value NaN).
QString transitionEntryText(const QPair<double, double>& mode, double unitFactor, const QString& unitName,
                            const QString& directTemplate, const QString& continuousTemplate);

// ---- gas correction factors ---------------------------------------------------------------

struct GasEntry
{
    QString name;           // gas ids joined by ", "
    QList<double> factors;  // one per item; NaN where the gas has no factor for that sensor
};
// One entry per distinct gas id (sorted, so the list is the same on every run); gases whose
// factor lists are equal share an entry; a list holding NaN never merges.
QList<GasEntry> buildGasList(const QList<QMap<QString, double>>& itemFactors);
// Index of the first entry every factor of which lies within 0.001 of the values; -1 for none.
int matchGas(const QList<GasEntry>& gases, const QList<double>& values);

// ---- filament / display orientation / other small lists ------------------------------------

// Filament entry 3: "$VALUE" = 1 mbar in the display unit ('g', 6), "$UNIT" = unit name.
QString filamentThresholdText(const QString& templ, double unitFactor, const QString& unitName);
// Degas limit message value: 2e-6 mbar in the display unit.
QString degasLimitValueText(double unitFactor);

// ---- degas state machine -------------------------------------------------------------------

// Unknown: the last read failed, so the gauge may be degassing or not.
enum DegasState { DegasRunning = 0, DegasPermitted = 1, DegasForbidden = 2, DegasUnknown = 3 };
constexpr double DegasLimitMbar = 2e-6;
// State after one combined reading (p in mbar, error flags).
int degasAfterReading(int state, double p, unsigned flags);
// State after a read answer: 1 is running; the driver's failure value (negative) is unknown;
// otherwise off, and only permitted when the last combined reading allows it.
int degasAfterAnswer(qint32 answer, bool pressurePermits);
bool degasPressurePermits(double p, unsigned flags);

// ---- operating hours item ------------------------------------------------------------------

// Relative band of +-1e-5 around the last value: inside is no change.
bool differsRelative(double value, double last);

}  // namespace pageCodec
