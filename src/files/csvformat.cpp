/*
 * Writes plot curves to a CSV file. The helpers in csv choose the delimiter, line break, decimal
 * mark, quoting and number format, and CsvComposer uses them to build the header rows and one text
 * line per sample index, with every curve's columns side by side. writeCsvFile feeds that text in
 * chunks through a text encoder into a QSaveFile, asks the progress callback at intervals whether
 * to continue, and commits the file only on full success; an abort or error discards the file
 * through cancelWriting.
 */
#include "csvformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextEncoder>
#include <memory>

namespace {
// Column words are translated in the "ui_export_csv" context.
QString word(const char* text)
{
    return QCoreApplication::translate("ui_export_csv", text);
}
}  // namespace

void CSVSettings::registerMetaTypes()
{
    // The function-local static runs the registrations only once, however often this is called.
    static const bool done = [] {
        qRegisterMetaType<CSVSettings::Delimiter>("CSVSettings::Delimiter");
        qRegisterMetaType<CSVSettings::Decimal>("CSVSettings::Decimal");
        qRegisterMetaType<CSVSettings::Linebreak>("CSVSettings::Linebreak");
        qRegisterMetaType<CSVSettings::Codec>("CSVSettings::Codec");
        return true;
    }();
    Q_UNUSED(done)
}

namespace csv {

// Any value other than comma or tabulator gives a semicolon.
QString delimiter(CSVSettings::Delimiter d)
{
    switch (d) {
    case CSVSettings::delimiterComma:
        return QStringLiteral(",");
    case CSVSettings::delimiterTabulator:
        return QStringLiteral("\t");
    default:
        return QStringLiteral(";");
    }
}

// Any value other than linebreakCR gives CR LF.
QString lineBreak(CSVSettings::Linebreak lb)
{
    return lb == CSVSettings::linebreakCR ? QStringLiteral("\r") : QStringLiteral("\r\n");
}

// A comma delimiter rules out a comma decimal mark. With a comma delimiter, decimalComma gives a
// point, and decimalSystem in a locale whose decimal mark is a comma also gives a point; every
// other case keeps `dec`.
CSVSettings::Decimal effectiveDecimal(CSVSettings::Delimiter d, CSVSettings::Decimal dec,
                                      const QLocale& locale)
{
    if (d != CSVSettings::delimiterComma)
        return dec;
    if (dec == CSVSettings::decimalComma)
        return CSVSettings::decimalPoint;
    if (dec == CSVSettings::decimalSystem && locale.decimalPoint() == QLatin1Char(','))
        return CSVSettings::decimalPoint;
    return dec;
}

// Inner quotes are doubled: a"b becomes "a""b".
QString quoted(const QString& x)
{
    QString inner = x;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// A field is quoted only when it holds a quote, a CR, an LF or the delimiter; otherwise it is left
// as it is.
QString escaped(const QString& x, const QString& delim)
{
    for (const QChar c : x) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')
            || delim.contains(c))
            return quoted(x);
    }
    return x;
}

// Titles starting with =, +, - or @ get a leading apostrophe so that spreadsheets read them as
// text, for example -5 mbar becomes '-5 mbar.
QString guardedTitle(const QString& title)
{
    if (!title.isEmpty()) {
        const QChar c = title.at(0);
        if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-')
            || c == QLatin1Char('@'))
            return QLatin1Char('\'') + title;
    }
    return title;
}

// Three digits after the mark in both formats: 1234.5 in 'f' gives 1234.500, or 1234,500 with
// decimalComma, and 0.00123 in 'e' gives 1.230e-03. decimalSystem formats through the locale
// instead, including its decimal mark and any number options set on it.
static QString plainNumber(double v, char format, CSVSettings::Decimal dec, const QLocale& locale)
{
    if (dec == CSVSettings::decimalSystem)
        return locale.toString(v, format, 3);
    QString s = QString::number(v, format, 3);
    if (dec == CSVSettings::decimalComma)
        s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString formatFixed(double v, CSVSettings::Decimal dec, const QLocale& locale)
{
    return plainNumber(v, 'f', dec, locale);
}

QString formatExp(double v, CSVSettings::Decimal dec, const QLocale& locale)
{
    return plainNumber(v, 'e', dec, locale);
}

// `t` is in seconds and is truncated to whole milliseconds: 1.2345 s adds 1234 ms.
QDateTime sampleDateTime(qint64 startMs, double t)
{
    return QDateTime::fromMSecsSinceEpoch(startMs + static_cast<qint64>(t * 1000.0));
}

// Removes the time-zone field and puts milliseconds after the seconds: "hh:mm:ss t" with '.'
// becomes "hh:mm:ss.zzz".
QString longTimeFormat(QString format, QChar decimalChar)
{
    format.remove(QLatin1String(" t"));
    format.replace(QLatin1String("ss"), QLatin1String("ss") + decimalChar + QLatin1String("zzz"));
    return format;
}

// Later flags overwrite earlier ones, so SEDIS wins over underrange, underrange over overrange,
// and overrange over sensor defect; an error together with overrange gives "Overrange".
QString statusText(bool error1, bool overrange, bool underrange, bool sedis)
{
    QString s = QStringLiteral("Ok");
    if (error1)
        s = QStringLiteral("Sensor defect");
    if (overrange)
        s = QStringLiteral("Overrange");
    if (underrange)
        s = QStringLiteral("Underrange");
    if (sedis)
        s = QStringLiteral("SEDIS");
    return s;
}

QLocale numberLocale(QLocale locale, bool omitGroupSeparator, bool rejectGroupSeparator,
                     bool* ignored)
{
    if (ignored)
        *ignored = omitGroupSeparator && rejectGroupSeparator;
    // When both options are asked for, neither is applied; the locale comes back unchanged and
    // *ignored is set to true.
    if (omitGroupSeparator && rejectGroupSeparator)
        return locale;
    // setNumberOptions replaces the locale's number options rather than adding to them.
    if (rejectGroupSeparator)
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
    else if (omitGroupSeparator)
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QTextCodec* codecFor(CSVSettings::Codec codec)
{
    switch (codec) {
    case CSVSettings::codecANSI:
        return QTextCodec::codecForName("ISO 8859-1");
    case CSVSettings::codecUTF8:
        return QTextCodec::codecForName("UTF-8");
    case CSVSettings::codecUTF16:
        return QTextCodec::codecForName("UTF-16");
    default:
        return QTextCodec::codecForLocale();
    }
}

}  // namespace csv

CsvComposer::CsvComposer(const CsvExportInput& in)
    : m_in(in),
      m_decimal(csv::effectiveDecimal(in.settings.delimiter, in.settings.decimal, in.locale)),
      m_delim(csv::delimiter(in.settings.delimiter)),
      m_lb(csv::lineBreak(in.settings.linebreak))
{
    // Without alignment every cell is one character wide. With alignment the width is the longest
    // quoted column word or curve title plus 2; for example, if nothing is longer than the quoted
    // "Error/Warning" (15 characters), the width is 17.
    int longest = 0;
    for (const char* w : {"Relative Time", "Pressure", "Error/Warning"})
        longest = qMax(longest, csv::quoted(word(w)).size());
    for (const CsvCurveData& c : in.curves) {
        longest = qMax(longest, c.title.size());
        m_lines = qMax(m_lines, c.count);
    }
    m_width = in.settings.columsaligned ? longest + 2 : 1;
    // Any 't' in the date or time format makes localTime use the slower path that keeps the zone.
    m_zoneInFormat = in.dateFormat.contains(QLatin1Char('t')) || in.timeFormat.contains(QLatin1Char('t'));
}

QDateTime CsvComposer::localTime(qint64 ms)
{
    // Asking the system for the local offset per line is slow; offsets only change at
    // quarter-hour boundaries, so one lookup per quarter hour gives the same local time.
    if (m_zoneInFormat)
        return QDateTime::fromMSecsSinceEpoch(ms);  // the format shows the zone's name
    constexpr qint64 Window = 15 * 60 * 1000;
    // Floor division, so negative times also fall into the right window: ms = -1 gives window -1,
    // not 0.
    const qint64 window = ms >= 0 ? ms / Window : (ms - Window + 1) / Window;
    if (window != m_offsetWindow) {
        m_offsetWindow = window;
        m_offsetSecs = QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc();
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, m_offsetSecs);
}

// Text longer than the width is not cut. Every cell, including the last one in a row, is followed
// by the delimiter, so each line ends with a delimiter before the line break.
void CsvComposer::appendCell(QString& out, const QString& text, bool rightAlign) const
{
    const int pad = m_width - text.size();
    if (rightAlign && pad > 0)
        out.append(QString(pad, QLatin1Char(' ')));
    out.append(text);
    if (!rightAlign && pad > 0)
        out.append(QString(pad, QLatin1Char(' ')));
    out.append(m_delim);
}

void CsvComposer::appendEmpty(QString& out) const
{
    out.append(QString(m_width, QLatin1Char(' ')));
    out.append(m_delim);
}

QString CsvComposer::headerLines() const
{
    const CSVSettings& s = m_in.settings;
    // In the title row each title is followed by empty cells so that it sits over its curve's
    // group of columns.
    const int extra = columnsPerCurve() - 1;
    // Column words are right-aligned only when there is no title row; with a title row they are
    // left-aligned like the titles.
    const bool right = !s.headerCurve;
    QString out;
    if (s.headerCurve) {
        for (const CsvCurveData& c : m_in.curves) {
            appendCell(out, csv::quoted(csv::guardedTitle(c.title)), false);
            for (int k = 0; k < extra; ++k)
                appendEmpty(out);
        }
        out.append(m_lb);
    }
    if (s.headerColumn) {
        for (int i = 0; i < m_in.curves.size(); ++i) {
            appendCell(out, csv::quoted(word("Date")), right);
            appendCell(out, csv::quoted(word("Time")), right);
            appendCell(out, csv::quoted(word("Relative Time")), right);
            appendCell(out, csv::quoted(word("Pressure")), right);
            if (s.includeErrWrn)
                appendCell(out, csv::quoted(word("Error/Warning")), right);
        }
        out.append(m_lb);
    }
    if (s.headerUnit) {
        for (int i = 0; i < m_in.curves.size(); ++i) {
            appendCell(out, csv::quoted(QLatin1Char('[') + m_in.dateFormat + QLatin1Char(']')), right);
            appendCell(out, csv::quoted(QLatin1Char('[') + m_in.timeFormat + QLatin1Char(']')), right);
            appendCell(out, csv::quoted(QLatin1Char('[') + word("sec.") + QLatin1Char(']')), right);
            appendCell(out, csv::quoted(QStringLiteral("[%1]").arg(m_in.unitText)), right);
            // The status column has no unit, so its unit cell stays empty.
            if (s.includeErrWrn)
                appendEmpty(out);
        }
        out.append(m_lb);
    }
    return out;
}

void CsvComposer::appendDataLine(int r, QString& out)
{
    const bool withStatus = m_in.settings.includeErrWrn;
    for (const CsvCurveData& c : m_in.curves) {
        // A curve with fewer samples than the longest one gets empty cells, which keeps the other
        // curves' columns in line.
        if (r >= c.count) {
            for (int k = columnsPerCurve(); k > 0; --k)
                appendEmpty(out);
            continue;
        }
        const QPointF p = c.sample(r);
        const double t = p.x();
        const QDateTime when = localTime(m_in.startMs + static_cast<qint64>(t * 1000.0));
        const QDate day = when.date();
        // The date text is rebuilt only when the day changes; the isNull test covers the first
        // line, when no text has been cached yet.
        if (day != m_cachedDay || m_cachedDayText.isNull()) {
            m_cachedDay = day;
            m_cachedDayText = csv::escaped(m_in.locale.toString(when, m_in.dateFormat), m_delim);
        }
        appendCell(out, m_cachedDayText, true);
        appendCell(out, csv::escaped(m_in.locale.toString(when, m_in.timeFormat), m_delim), true);
        appendCell(out, csv::escaped(csv::formatFixed(t, m_decimal, m_in.locale), m_delim), true);
        CsvStatus st;
        if (withStatus && c.status)
            st = c.status(t);
        // When status is included and the sample has a sensor defect, the pressure cell is left
        // empty.
        if (withStatus && st.error1)
            appendEmpty(out);
        else
            appendCell(out, csv::escaped(csv::formatExp(p.y(), m_decimal, m_in.locale), m_delim), true);
        if (withStatus)
            appendCell(out, csv::statusText(st.error1, st.overrange, st.underrange, st.sedis), true);
    }
    out.append(m_lb);
}

CsvResult writeCsvFile(const QString& fileName, const CsvExportInput& in,
                       const std::function<bool(int)>& progress, QString* errorText)
{
    // Returns before the file is opened, so no file is created.
    if (in.curves.isEmpty())
        return CsvResult::NoCurves;

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return CsvResult::OpenFailed;
    }

    QTextCodec* codec = csv::codecFor(in.settings.codec);
    // IgnoreHeader keeps the encoder from writing a byte order mark.
    std::unique_ptr<QTextEncoder> encoder(codec->makeEncoder(QTextCodec::IgnoreHeader));
    qint64 written = 0;
    bool ok = true;
    // Encodes and empties the chunk. After a failed write every later flush does nothing, and the
    // loop below stops.
    auto flush = [&](QString& text) {
        if (text.isEmpty() || !ok)
            return;
        const QByteArray bytes = encoder->fromUnicode(text);
        text.clear();
        if (file.write(bytes) != bytes.size())
            ok = false;
        written += bytes.size();
    };

    CsvComposer composer(in);
    QString chunk = composer.headerLines();
    chunk.reserve(1 << 17);
    const int n = composer.dataLineCount();
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    // The progress callback is asked once before any line is written; returning false discards the
    // file.
    if (progress && !progress(0)) {
        file.cancelWriting();
        return CsvResult::Aborted;
    }
    for (int r = 0; r < n && ok; ++r) {
        composer.appendDataLine(r, chunk);
        // The chunk is encoded once it passes 65536 characters, well below the 131072 reserved for
        // it.
        if (chunk.size() > (1 << 16))
            flush(chunk);
        // Keep the window responsive without touching the progress dialog per line.
        if ((r & 1023) == 1023 && sinceProgress.elapsed() >= 40) {
            sinceProgress.restart();
            if (progress && !progress(r + 1)) {
                file.cancelWriting();
                return CsvResult::Aborted;
            }
        }
    }
    // Writes the header and any lines left after the last full chunk.
    flush(chunk);

    if (!ok) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return CsvResult::WriteFailed;
    }
    // No bytes at all, for example with no header rows and no samples, is reported as Empty, and
    // no file is left behind.
    if (written == 0) {
        file.cancelWriting();
        return CsvResult::Empty;
    }
    // commit replaces the target file only now; until this point an existing file keeps its old
    // content.
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return CsvResult::WriteFailed;
    }
    return CsvResult::Ok;
}
