#pragma once
// CSV export without widgets: cell formatting, line building and the file writer.
// Every cell is padded to the common width and followed by the delimiter, so each
// line ends with delimiter + line break.

#include "csvsettings.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QString>
#include <functional>

class QTextCodec;

namespace csv {

QString delimiter(CSVSettings::Delimiter d);
QString lineBreak(CSVSettings::Linebreak lb);
// The separator the numbers really get: never a comma next to a comma delimiter.
CSVSettings::Decimal effectiveDecimal(CSVSettings::Delimiter d, CSVSettings::Decimal dec,
                                      const QLocale& locale);
// x between double quotes, inner quotes doubled.
QString quoted(const QString& x);
// Only when the text holds the delimiter, a quote or a line break (RFC 4180).
QString escaped(const QString& x, const QString& delim);
// A title a spreadsheet would run as a formula gets a leading apostrophe.
QString guardedTitle(const QString& title);
QString formatFixed(double v, CSVSettings::Decimal dec, const QLocale& locale);
QString formatExp(double v, CSVSettings::Decimal dec, const QLocale& locale);
// Start plus t seconds, the milliseconds truncated toward zero.
QDateTime sampleDateTime(qint64 startMs, double t);
// Locale long time format without the time zone and with milliseconds after the seconds.
QString longTimeFormat(QString format, QChar decimalChar);
// The last flag that holds wins: SEDIS > Underrange > Overrange > Sensor defect > Ok.
QString statusText(bool error1, bool overrange, bool underrange, bool sedis);
// Number options for the cells; *ignored is set when both flags are on (then unchanged).
QLocale numberLocale(QLocale locale, bool omitGroupSeparator, bool rejectGroupSeparator,
                     bool* ignored = nullptr);
QTextCodec* codecFor(CSVSettings::Codec codec);

}  // namespace csv

struct CsvStatus
{
    bool error1 = false;
    bool overrange = false;
    bool underrange = false;
    bool sedis = false;
};

struct CsvCurveData
{
    QString title;
    int count = 0;
    std::function<QPointF(int)> sample;     // x: seconds as plotted, y: display unit
    std::function<CsvStatus(double)> status;  // may be empty: always "Ok"
};

struct CsvExportInput
{
    CSVSettings settings;
    QLocale locale;  // number options already applied
    qint64 startMs = 0;
    QString dateFormat;
    QString timeFormat;
    QString unitText;
    QList<CsvCurveData> curves;
};

class CsvComposer
{
public:
    explicit CsvComposer(const CsvExportInput& in);

    int dataLineCount() const { return m_lines; }
    int fieldWidth() const { return m_width; }
    int columnsPerCurve() const { return m_in.settings.includeErrWrn ? 5 : 4; }
    QString headerLines() const;
    void appendDataLine(int r, QString& out);

private:
    void appendCell(QString& out, const QString& text, bool rightAlign) const;
    void appendEmpty(QString& out) const;

    QDateTime localTime(qint64 ms);

    const CsvExportInput& m_in;
    CSVSettings::Decimal m_decimal;
    QString m_delim;
    QString m_lb;
    int m_width = 1;
    int m_lines = 0;
    QDate m_cachedDay;
    QString m_cachedDayText;
    bool m_zoneInFormat = false;
    qint64 m_offsetWindow = -1;
    int m_offsetSecs = 0;
};

enum class CsvResult { Ok, NoCurves, OpenFailed, WriteFailed, Aborted, Empty };

// Writes into a temporary file beside fileName and renames it over fileName only when
// complete. progress(linesDone) is called now and then; returning false aborts.
CsvResult writeCsvFile(const QString& fileName, const CsvExportInput& in,
                       const std::function<bool(int)>& progress, QString* errorText = nullptr);
