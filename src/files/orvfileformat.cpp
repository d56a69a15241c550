#include "orvfileformat.h"

#include "linecolors.h"
#include "lmconf.h"
#include "device.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "orvlocaltime.h"
#include "services.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <limits>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

const QString kCannotOpen = QStringLiteral("Can not open file");

bool isHeader(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    return t.contains(".set") && t.contains('\t');
}

bool isNumberText(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re.match(s).hasMatch();
}

lmwCurve* newCurve(const QString& name, const QColor& color)
{
    auto* c = new lmwCurve;
    c->name = name;
    c->color = color;
    c->curveFlag = true;
    c->hasTimestamps = true;
    c->rangeMin = 1e-10;
    c->rangeMax = 1300.0;
    return c;
}

// Where the data lines begin: the file position and the number of the first line.
struct DataStart
{
    qint64 pos = 0;
    int lineNo = 1;
};

// Skips a first line naming the ".orv" file, then reads the header candidate and appends the
// curves it names. A candidate that is no header is the first data line: one black curve.
// Returns why the file is refused, or an empty text.
QString readHeader(QFile& file, lmwPlot* plot, const QList<QColor>& lineColors, DataStart* start)
{
    QByteArray candidate = file.readLine();
    if (candidate.trimmed().contains(".orv")) {
        start->pos = file.pos();
        candidate = file.readLine();
        ++start->lineNo;
    }
    if (!isHeader(candidate)) {
        plot->curves.append(newCurve(orvFileFormat::tr("Curve") + QStringLiteral(" 1"), QColor(Qt::black)));
        return QString();
    }
    const QList<QByteArray> fields = candidate.trimmed().split('\t');
    bool ok = false;
    const int n = fields.size() > 1 ? fields.at(1).trimmed().toInt(&ok) : 0;
    if (ok && n > orvFileFormat::maxColumns) {
        return orvFileFormat::tr("The file names %1 value columns; at most %2 can be imported.")
            .arg(n)
            .arg(orvFileFormat::maxColumns);
    }
    for (int i = 0; ok && i < n; ++i) {
        const QString name = fields.size() > i + 2
            ? QString::fromUtf8(fields.at(i + 2).trimmed())
            : orvFileFormat::tr("Curve") + QLatin1Char(' ') + QString::number(i + 1);
        const QColor color = lineColors.isEmpty() ? QColor(Qt::black) : lineColors.at(i % lineColors.size());
        plot->curves.append(newCurve(name, color));
    }
    start->pos = file.pos();
    ++start->lineNo;
    return QString();
}

// The data lines of a file, read in large pieces: each line without its line end (the line feed
// and any carriage returns before it). Nothing is copied per line. A line longer than the longest
// taken is passed over, never held whole: it comes out empty, and tooLong() says so.
class LineReader
{
public:
    // Never longer than the import's own limit, so the room for a line stays within an int.
    LineReader(QFile& file, int longestLine)
        : m_file(file), m_longest(qBound(0, longestLine, orvFileFormat::maxLineBytes))
    {
    }

    // Starts again at a file position.
    bool seek(qint64 pos)
    {
        m_begin = m_end = 0;
        m_atEnd = false;
        m_skipping = false;
        m_tooLong = false;
        m_start = pos;
        m_handedOut = 0;
        return m_file.seek(pos);
    }

    // The bytes of the lines handed out since the seek, and the bytes of the file after them.
    qint64 linesBytes() const { return m_handedOut; }
    qint64 bytesLeft() const { return std::max<qint64>(0, m_file.size() - m_start - m_handedOut); }

    // The next line in [*b, *e); false at the end of the file.
    bool next(const char** b, const char** e)
    {
        for (;;) {
            const char* data = m_buffer.constData();
            const char* nl = static_cast<const char*>(std::memchr(data + m_begin, '\n', size_t(m_end - m_begin)));
            if (nl || (m_atEnd && (m_begin < m_end || m_skipping))) {
                const char* lineEnd = nl ? nl : data + m_end;
                *b = data + m_begin;
                m_tooLong = m_skipping || lineEnd - *b > m_longest;
                m_skipping = false;
                const int next = nl ? int(nl - data) + 1 : m_end;
                m_handedOut += next - m_begin;
                m_begin = next;
                while (lineEnd > *b && lineEnd[-1] == '\r')
                    --lineEnd;
                *e = m_tooLong ? *b : lineEnd;
                return true;
            }
            if (m_atEnd)
                return false;
            fill();
        }
    }

    // The line last handed out was longer than the longest taken.
    bool tooLong() const { return m_tooLong; }
    int longest() const { return m_longest; }

private:
    // Keeps the unfinished line and reads more after it; a long line doubles the room, up to the
    // longest line taken. Beyond that the line's bytes are dropped as they come.
    void fill()
    {
        int kept = m_end - m_begin;
        if (m_skipping || kept > m_longest) {
            m_handedOut += kept;
            m_begin = m_end = kept = 0;
            if (!m_skipping)
                m_buffer = QByteArray();  // the room the line took is given back
            m_skipping = true;
        }
        if (m_buffer.size() < kept + kChunk)
            m_buffer.resize(int(std::min<qint64>(kept + std::max(kChunk, kept), qint64(m_longest) + 1 + kChunk)));
        char* data = m_buffer.data();
        if (m_begin > 0)
            std::memmove(data, data + m_begin, size_t(kept));
        m_begin = 0;
        m_end = kept;
        const qint64 n = m_file.read(data + m_end, m_buffer.size() - m_end);
        if (n <= 0)
            m_atEnd = true;
        else
            m_end += int(n);
    }

    static constexpr int kChunk = 1 << 20;
    QFile& m_file;
    const int m_longest;
    QByteArray m_buffer;
    qint64 m_start = 0;
    qint64 m_handedOut = 0;
    int m_begin = 0;
    int m_end = 0;
    bool m_atEnd = false;
    bool m_skipping = false;  // inside a line longer than the longest taken
    bool m_tooLong = false;
};

struct Span
{
    const char* b;
    const char* e;
    int size() const { return int(e - b); }
    QByteArray bytes() const { return QByteArray(b, size()); }
};

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

Span trimmed(Span s)
{
    while (s.b < s.e && isSpace(*s.b))
        ++s.b;
    while (s.e > s.b && isSpace(s.e[-1]))
        --s.e;
    return s;
}

bool hasZero(Span s)
{
    return std::memchr(s.b, '\0', size_t(s.size())) != nullptr;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int twoDigits(const char* p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

bool equals(Span s, const char* text)
{
    const size_t n = std::strlen(text);
    return size_t(s.size()) == n && std::memcmp(s.b, text, n) == 0;
}

// What a data line is: too short, without a usable date and time, or timed (its time in *ms).
enum class Line { Short, NoTime, Timed };

// The fields and the time of data lines. Dates and times in the form a logger writes them are
// read by hand; any other form goes through Qt's parser, as it always did.
class LineParser
{
public:
    explicit LineParser(int nCurves) : m_need(nCurves + 2) { m_fields.reserve(size_t(m_need)); }

    // Splits the line; Short when it has fewer fields than the curves need.
    Line split(const char* b, const char* e)
    {
        m_fields.clear();
        const char* p = b;
        while (int(m_fields.size()) < m_need - 1) {
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(e - p)));
            if (!tab)
                return Line::Short;
            m_fields.push_back({p, tab});
            p = tab + 1;
        }
        const char* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(e - p)));
        m_fields.push_back({p, tab ? tab : e});
        return Line::Timed;
    }

    // Hands the line's date and time to the clock, which gives the times back in file order once
    // the lines around a clock change decide them. A zero byte would cut a string short ("10:00"
    // of "10:00<NUL>:05"): such a line has no time.
    Line time()
    {
        const Span d = trimmed(m_fields[0]);
        const Span t = trimmed(m_fields[1]);
        if (hasZero(d) || hasZero(t))
            return Line::NoTime;
        return m_clock.put(date(d), time(t)) ? Line::Timed : Line::NoTime;
    }
    OrvLocalTime& clock() { return m_clock; }

    // The lines are read again from the first: a time that occurs twice is decided by the lines around it.
    void restart() { m_clock.restart(); }

    Span cell(int j) const { return m_fields[size_t(j + 2)]; }

private:
    // "dd.MM.yyyy"; the lines of a day repeat their date, so it is read once.
    QDate date(Span s)
    {
        if (s.size() == m_lastDateText.size() && std::memcmp(s.b, m_lastDateText.constData(), size_t(s.size())) == 0)
            return m_lastDate;
        QDate d;
        if (s.size() == 10 && s.b[2] == '.' && s.b[5] == '.' && isDigit(s.b[0]) && isDigit(s.b[1])
            && isDigit(s.b[3]) && isDigit(s.b[4]) && isDigit(s.b[6]) && isDigit(s.b[7]) && isDigit(s.b[8])
            && isDigit(s.b[9]))
            d = QDate(twoDigits(s.b + 6) * 100 + twoDigits(s.b + 8), twoDigits(s.b + 3), twoDigits(s.b));
        if (!d.isValid())
            d = QDate::fromString(QString::fromLatin1(s.b, s.size()), QStringLiteral("dd.MM.yyyy"));
        m_lastDateText = s.bytes();
        m_lastDate = d;
        return d;
    }

    // "HH:mm:ss"
    static QTime time(Span s)
    {
        if (s.size() == 8 && s.b[2] == ':' && s.b[5] == ':' && isDigit(s.b[0]) && isDigit(s.b[1])
            && isDigit(s.b[3]) && isDigit(s.b[4]) && isDigit(s.b[6]) && isDigit(s.b[7])) {
            const int h = twoDigits(s.b), m = twoDigits(s.b + 3), sec = twoDigits(s.b + 6);
            if (h < 24 && m < 60 && sec < 60)
                return QTime(h, m, sec);
        }
        return QTime::fromString(QString::fromLatin1(s.b, s.size()), Qt::TextDate);
    }

    const int m_need;
    std::vector<Span> m_fields;
    QByteArray m_lastDateText;
    QDate m_lastDate;
    OrvLocalTime m_clock;
};

// A cell in the forms a logger writes (a plain decimal number, a range word) without building a
// string; anything else is classified by classifyOrvCell.
OrvCell classifyCell(Span raw)
{
    const Span s = trimmed(raw);
    if (s.b == s.e)
        return {OrvCell::NoReading, 0.0};
    char text[48];
    if (s.size() < int(sizeof text)) {
        // [+-]digits[(.|,)digits][(e|E)[+-]digits]
        const char* p = s.b;
        int n = 0;
        if (*p == '-')
            text[n++] = *p++;
        else if (*p == '+')
            ++p;
        bool mantissa = false;
        bool nonZero = false;
        while (p < s.e && isDigit(*p)) {
            mantissa = true;
            nonZero |= *p != '0';
            text[n++] = *p++;
        }
        bool plain = mantissa;
        if (plain && p < s.e && (*p == '.' || *p == ',')) {
            text[n++] = '.';
            ++p;
            plain = p < s.e && isDigit(*p);
            while (p < s.e && isDigit(*p)) {
                nonZero |= *p != '0';
                text[n++] = *p++;
            }
        }
        if (plain && p < s.e && (*p == 'e' || *p == 'E')) {
            text[n++] = *p++;
            if (p < s.e && (*p == '+' || *p == '-'))
                text[n++] = *p++;
            plain = p < s.e && isDigit(*p);
            while (p < s.e && isDigit(*p))
                text[n++] = *p++;
        }
        if (plain && p == s.e) {
            if (!nonZero)
                return {OrvCell::UnderRange, 0.0};  // the number zero
            double v = 0.0;
            const auto r = std::from_chars(text, text + n, v);
            // both round correctly; beyond the normal range Qt's own rules decide
            if (r.ec == std::errc() && r.ptr == text + n && std::isnormal(v))
                return {OrvCell::Reading, v};
        }
    }
    if (equals(s, "UR") || equals(s, "ur") || equals(s, "Under Range"))
        return {OrvCell::UnderRange, 0.0};
    if (equals(s, "OR") || equals(s, "or") || equals(s, "Over Range"))
        return {OrvCell::OverRange, 0.0};
    return classifyOrvCell(raw.bytes());
}

// The measurement starts at the first line that the next timed line agrees with: a first line
// with a mistyped year must not push every other line out of the file's time range. When no
// two lines agree, the first timed line sets it; without timed lines it stays 0.
qint64 measurementStart(LineReader& lines, LineParser& parser)
{
    bool havePrevious = false;
    qint64 previous = 0;
    qint64 first = 0;
    // true when the line's time and the one before agree
    auto agrees = [&](qint64 ms) {
        if (!havePrevious)
            first = ms;
        else if (qAbs(ms - previous) <= lmwFileFormat::maxTimeMs)
            return true;
        previous = ms;
        havePrevious = true;
        return false;
    };
    OrvLocalTime& clock = parser.clock();
    qint64 ms = 0;
    bool unsure = false;
    const char* b = nullptr;
    const char* e = nullptr;
    while (lines.next(&b, &e)) {
        if (parser.split(b, e) != Line::Timed || parser.time() != Line::Timed)
            continue;
        while (clock.take(&ms, &unsure)) {
            if (agrees(ms))
                return previous;
        }
    }
    clock.finish();
    while (clock.take(&ms, &unsure)) {
        if (agrees(ms))
            return previous;
    }
    return first;
}

// Lines left out, for the user: their count and the first few line numbers.
struct LeftOut
{
    int count = 0;
    QStringList lines;
    void add(int lineNo)
    {
        if (count++ < 10)
            lines << QString::number(lineNo);
    }
    QString list() const
    {
        return lines.join(QStringLiteral(", ")) + (count > lines.size() ? QStringLiteral(", …") : QString());
    }
};

struct LeftOutLines
{
    LeftOut far;
    LeftOut untimed;
    LeftOut tooLong;
    LeftOut unsure;  // not left out: placed at the first of two times
};

// A curve's samples as the lines give them, in file order.
struct ReadSamples
{
    std::vector<double> times;
    std::vector<double> values;
    std::vector<int> flags;
    std::vector<double> errorTimes;

    void reserve(size_t n)
    {
        times.reserve(n);
        values.reserve(n);
        flags.reserve(n);
    }
};

// Room for the samples of `lines` lines. Only a guess: when the memory for it is not there, the
// samples grow as the lines come, and only samples that do not fit end the import.
void makeRoom(std::vector<ReadSamples>* samples, qint64 lines)
{
    try {
        for (ReadSamples& s : *samples)
            s.reserve(size_t(lines));
    } catch (const std::bad_alloc&) {
        for (ReadSamples& s : *samples) {
            s.times.shrink_to_fit();
            s.values.shrink_to_fit();
            s.flags.shrink_to_fit();
        }
        qWarning() << Q_FUNC_INFO << "no room for the samples of" << lines << "lines; they grow as they come";
    }
}

void appendCell(ReadSamples* s, const lmwCurve* c, const OrvCell& cell, double t)
{
    int flag = 0;
    double value = cell.value;
    switch (cell.kind) {
    case OrvCell::Reading:
        break;
    case OrvCell::UnderRange:
        flag = device::UR;
        value = c->rangeMin;
        break;
    case OrvCell::OverRange:
        flag = device::OR;
        value = c->rangeMax;
        break;
    case OrvCell::NoReading:
        return;
    case OrvCell::TooLarge:
        s->errorTimes.push_back(t);
        return;
    }
    s->flags.push_back(flag);
    s->values.push_back(value);
    s->times.push_back(t);
}

// A line whose time waits for the lines after it: its cells as they were read.
struct HeldLine
{
    int lineNo;
    std::vector<OrvCell> cells;
};

// Reads the data lines into the curves' samples, times relative to the plot's start time.
LeftOutLines readDataLines(LineReader& lines, LineParser& parser, const lmwPlot* plot, int firstLineNo,
                           std::vector<ReadSamples>* samples)
{
    LeftOutLines left;
    const int nCurves = plot->curves.size();
    OrvLocalTime& clock = parser.clock();
    // the line with its time: left out when far from the others, else its cells become samples
    auto placeLine = [&](int lineNo, qint64 ms, bool unsure, auto&& cellOf) {
        // A mistyped year would load but could never be saved: leave such a line out and say so.
        if (qAbs(ms - plot->startTime) > lmwFileFormat::maxTimeMs) {
            left.far.add(lineNo);
            return;
        }
        if (unsure)
            left.unsure.add(lineNo);
        const double t = double(ms - plot->startTime) / 1000.0;
        for (int j = 0; j < nCurves; ++j)
            appendCell(&(*samples)[size_t(j)], plot->curves.at(j), cellOf(j), t);
    };
    std::deque<HeldLine> heldLines;
    auto placeHeld = [&]() {
        qint64 ms = 0;
        bool unsure = false;
        while (clock.take(&ms, &unsure)) {
            const HeldLine& h = heldLines.front();
            placeLine(h.lineNo, ms, unsure, [&](int j) { return h.cells[size_t(j)]; });
            heldLines.pop_front();
        }
    };
    const char* b = nullptr;
    const char* e = nullptr;
    // room is made once this many lines have given samples, for the rest of the file at their length
    constexpr int kSampleLines = 1024;
    qint64 timedLines = 0;
    qint64 timedBytes = 0;
    qint64 readBytes = 0;
    for (int lineNo = firstLineNo; lines.next(&b, &e); ++lineNo) {
        const qint64 lineBytes = lines.linesBytes() - readBytes;
        readBytes = lines.linesBytes();
        if (lines.tooLong()) {
            left.tooLong.add(lineNo);
            continue;
        }
        if (parser.split(b, e) == Line::Short)
            continue;
        if (parser.time() == Line::NoTime) {
            // A line without a usable time cannot be placed on the time axis.
            left.untimed.add(lineNo);
            continue;
        }
        if (timedLines < kSampleLines) {
            timedBytes += lineBytes;
            if (++timedLines == kSampleLines)
                makeRoom(samples, orvExpectedLines(timedLines, timedBytes, lines.bytesLeft(), nCurves));
        }
        qint64 ms = 0;
        bool unsure = false;
        if (clock.held() == 1 && clock.take(&ms, &unsure)) {
            placeLine(lineNo, ms, unsure, [&](int j) { return classifyCell(parser.cell(j)); });
            continue;
        }
        // near a clock change a line may wait for the lines after it; its cells wait with it
        HeldLine held{lineNo, std::vector<OrvCell>(size_t(nCurves))};
        for (int j = 0; j < nCurves; ++j)
            held.cells[size_t(j)] = classifyCell(parser.cell(j));
        heldLines.push_back(std::move(held));
        placeHeld();
    }
    clock.finish();
    placeHeld();
    return left;
}

template <typename T>
void store(sampleSeries<T>* series, const std::vector<T>& from)
{
    if (!from.empty())
        std::memcpy(series->grow(int(from.size())), from.data(), from.size() * sizeof(T));
}

// Every view of a curve (plot, zoom, tracker, status marks) walks its samples in ascending time,
// but a file's lines need not be in time order (a clock set back, files joined). Puts a curve's
// samples into its series sorted by time, each value and status staying with its time and equal
// times keeping their file order, in one pass; its error times too.
void storeByTime(lmwCurve* c, ReadSamples* s)
{
    const int n = int(s->times.size());
    // the runs in which the times ascend: one in nearly every file, two for a clock set back once
    constexpr size_t kMergedRuns = 8;
    std::vector<int> runStarts{0};
    for (int k = 1; k < n && runStarts.size() <= kMergedRuns; ++k) {
        if (s->times[size_t(k)] < s->times[size_t(k - 1)])
            runStarts.push_back(k);
    }
    if (runStarts.size() == 1) {
        store(&c->timestamps, s->times);
        store(&c->values, s->values);
        store(&c->flags, s->flags);
    } else {
        double* t = c->timestamps.grow(n);
        double* v = c->values.grow(n);
        int* f = c->flags.grow(n);
        auto put = [&](int k, size_t from) {
            t[k] = s->times[from];
            v[k] = s->values[from];
            f[k] = s->flags[from];
        };
        if (runStarts.size() <= kMergedRuns) {
            // merge the runs; on equal times the earlier run, which is earlier in the file, goes first
            std::vector<int> next(runStarts);
            std::vector<int> ends(runStarts.begin() + 1, runStarts.end());
            ends.push_back(n);
            for (int k = 0; k < n; ++k) {
                size_t best = 0;
                while (next[best] == ends[best])
                    ++best;
                for (size_t r = best + 1; r < next.size(); ++r) {
                    if (next[r] < ends[r] && s->times[size_t(next[r])] < s->times[size_t(next[best])])
                        best = r;
                }
                put(k, size_t(next[best]++));
            }
        } else {
            // (time, file position): sorting the pairs is a stable sort by time
            std::vector<std::pair<double, int>> order;
            order.reserve(size_t(n));
            for (int k = 0; k < n; ++k)
                order.emplace_back(s->times[size_t(k)], k);
            std::sort(order.begin(), order.end());
            for (int k = 0; k < n; ++k)
                put(k, size_t(order[size_t(k)].second));
        }
    }
    std::sort(s->errorTimes.begin(), s->errorTimes.end());
    store(&c->errorTimes, s->errorTimes);
    *s = ReadSamples();  // given back now, not when every curve is done
}

// The file itself is sound: what was left out is said, but the load counts as complete.
void noteLeftOut(lmwData* data, const LeftOutLines& left, int longestLine)
{
    if (left.far.count > 0) {
        data->notes << orvFileFormat::tr("%n line(s) lie more than %1 years from the other measurements (a "
                                         "mistyped date?): line(s) %2. A measurement file cannot hold such "
                                         "times, so they were left out.",
                                         nullptr, left.far.count)
                           .arg(int(lmwFileFormat::maxTimeMs / (1000.0 * 3600 * 24 * 365.25)))
                           .arg(left.far.list());
    }
    if (left.untimed.count > 0) {
        data->notes << orvFileFormat::tr("%n line(s) have no readable date and time, so they were left out: "
                                         "line(s) %1.",
                                         nullptr, left.untimed.count)
                           .arg(left.untimed.list());
    }
    if (left.unsure.count > 0) {
        data->notes << orvFileFormat::tr("%n line(s) hold a time that occurs twice where the clock was turned "
                                         "back, and their order does not tell which of the two is meant; they "
                                         "were read as the earlier one: line(s) %1.",
                                         nullptr, left.unsure.count)
                           .arg(left.unsure.list());
    }
    if (left.tooLong.count > 0) {
        data->notes << orvFileFormat::tr("%n line(s) are longer than %1, so they were left out: line(s) %2.",
                                         nullptr, left.tooLong.count)
                           .arg(QLocale().formattedDataSize(longestLine, 0))
                           .arg(left.tooLong.list());
    }
}

QString readOpened(QFile& file, const QString& fileName, lmwData* data, const QList<QColor>& lineColors,
                   int longestLine);

} // namespace

OrvCell classifyOrvCell(const QByteArray& bytes)
{
    // a string would end at a zero byte and read "1e-3<NUL>5" as 0.001
    if (bytes.contains('\0'))
        return {OrvCell::NoReading, 0.0};
    QString cell = QString::fromUtf8(bytes.trimmed());
    cell.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = cell.toDouble(&ok);
    if (ok && std::isfinite(v) && v != 0.0)
        return {OrvCell::Reading, v};
    if (cell == QLatin1String("Under Range") || cell == QLatin1String("ur") || cell == QLatin1String("UR"))
        return {OrvCell::UnderRange, 0.0};
    if (cell == QLatin1String("Over Range") || cell == QLatin1String("or") || cell == QLatin1String("OR"))
        return {OrvCell::OverRange, 0.0};
    // the number zero is the gauges' "no valid value"; an empty cell or text is no reading
    if (v == 0.0)
        return {isNumberText(cell) ? OrvCell::UnderRange : OrvCell::NoReading, 0.0};
    if (std::isnan(v))
        return {OrvCell::NoReading, 0.0};
    return {OrvCell::TooLarge, 0.0};
}

qint64 orvExpectedLines(qint64 timedLines, qint64 timedBytes, qint64 bytesLeft, int curves)
{
    // "dd.MM.yyyy", a TAB, "HH:mm" (the shortest time Qt reads), a TAB before each cell
    const double shortest = 10 + 1 + 5 + std::max(curves, 0);
    const double mean = timedLines > 0 ? double(timedBytes) / double(timedLines) : 0.0;
    const double left = std::max<qint64>(bytesLeft, 0);
    const double rest = std::min(left / std::max(mean, shortest) * 1.05, left / shortest);
    return qint64(std::min(double(std::max<qint64>(timedLines, 0)) + rest, double(std::numeric_limits<int>::max())));
}

orvFileFormat::orvFileFormat(QObject* parent) : QObject(parent) {}

QString orvFileFormat::read(QString fileName, lmwData* data)
{
    // the configuration is read-only after start-up, so any thread may read it
    return read(fileName, data, lineColors(lmServices().configuration()));
}

QString orvFileFormat::read(const QString& fileName, lmwData* data, const QList<QColor>& lineColors,
                           int longestLine)
{
    QFile file(fileName);
    // only plain files: a pipe or a device (/dev/zero) would block the task or never end
    if (!data || !QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << Q_FUNC_INFO << "Can not open file";
        return kCannotOpen;
    }
    const int plotsBefore = data->plots.size();
    const int notesBefore = data->notes.size();
    try {
        return readOpened(file, fileName, data, lineColors, longestLine);
    } catch (const std::bad_alloc&) {
        // Samples that do not fit: what the import made is gone with the stack, and nothing of the
        // file stays in the tree.
        while (data->plots.size() > plotsBefore)
            delete data->plots.takeLast().data();
        while (data->notes.size() > notesBefore)
            data->notes.removeLast();
        qWarning() << Q_FUNC_INFO << "out of memory:" << fileName;
        return tr("There is not enough memory to hold the samples of this file.");
    }
}

namespace {

QString readOpened(QFile& file, const QString& fileName, lmwData* data, const QList<QColor>& lineColors,
                   int longestLine)
{
    std::unique_ptr<lmwPlot> plot(new lmwPlot);
    plot->plotType = 0;
    plot->flagB = 1;
    plot->title = fileName;

    DataStart start;
    const QString refused = readHeader(file, plot.get(), lineColors, &start);
    if (!refused.isEmpty())
        return refused;
    // Two passes over the data lines: the first finds the start time the second measures from.
    // The data lines are read as they are; their line ends are handled by the reader.
    file.setTextModeEnabled(false);
    LineReader lines(file, longestLine);
    LineParser parser(plot->curves.size());
    if (!lines.seek(start.pos))
        return kCannotOpen;
    plot->startTime = measurementStart(lines, parser);
    if (!lines.seek(start.pos))
        return kCannotOpen;
    parser.restart();
    std::vector<ReadSamples> samples(size_t(plot->curves.size()));
    const LeftOutLines left = readDataLines(lines, parser, plot.get(), start.lineNo, &samples);
    for (int j = 0; j < plot->curves.size(); ++j)
        storeByTime(plot->curves.at(j), &samples[size_t(j)]);

    data->plots.append(plot.get());
    plot.release();
    data->adoptPlotsAndCurves();
    noteLeftOut(data, left, lines.longest());
    return QString();
}

} // namespace
