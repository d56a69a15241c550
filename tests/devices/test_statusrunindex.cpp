/*
 * Tests statusRunIndex by feeding it made-up series (one sample per time unit, flag bits per
 * sample, error-1 answer times) and checking what it reports: ranges, segment and gap lists, and
 * per-sample marks. runs covers how flag runs become closed and open ranges, gaps covers how
 * error-1 answers split the series, and chunksGiveTheSame checks that feeding a growing series in
 * pieces gives the same result as one feed. describe turns every query into one string, so a
 * single QCOMPARE covers them all.
 */
#include <QtTest>

#include "statusrunindex.h"

using Range = statusRunIndex::timeRange;
using Mark = statusRunIndex::mark;

// QList<Range> must be a registered metatype to serve as a QTest data column that QFETCH can read.
Q_DECLARE_METATYPE(QList<Range>)

static bool operator==(const Range& a, const Range& b)
{
    // All three fields take part, so a closed and an open range with the same ends are unequal;
    // the disabled-run row depends on this.
    return a.from == b.from && a.to == b.to && a.closed == b.closed;
}

static QString rangeText(const Range& r)
{
    // The brackets show whether the range is closed: {1, 3, true} prints as [1,3] and {1, 3,
    // false} as (1,3), the form used in describe's expected strings.
    return QStringLiteral("%1%2,%3%4")
        .arg(r.closed ? "[" : "(")
        .arg(r.from)
        .arg(r.to)
        .arg(r.closed ? "]" : ")");
}

// QTest finds this overload when it has to print a Range in a failed comparison; the returned
// buffer is freed by QTest.
static char* toString(const Range& r)
{
    return QTest::toString(rangeText(r));
}

namespace {

// Short names keep the flag columns of the data tables readable; they are combined with | where a
// sample carries several bits.
constexpr int UR = device::UR;
constexpr int OR = device::OR;
constexpr int SD = device::SEDIS;

// Samples at t = 0, 1, 2, ... with the given flags; error-1 answers at the given times.
struct Series
{
    sampleSeries<double> times;
    sampleSeries<int> flags;
    sampleSeries<double> errors;

    // Sample i gets time i, so an error time such as 2.5 falls between samples 2 and 3; error
    // times are appended in the given order, unsorted.
    Series(const QVector<int>& f, const QVector<double>& e = {})
    {
        for (int i = 0; i < f.size(); ++i) {
            times.append(double(i));
            flags.append(f[i]);
        }
        for (double t : e)
            errors.append(t);
    }
};

// Everything the index tells, in one comparable text.
QString describe(const statusRunIndex& x, const QVector<Mark>& marks)
{
    auto ranges = [](const QList<Range>& list) {
        QStringList out;
        for (const Range& r : list)
            out << rangeText(r);
        // An empty list gives empty text, which is why expected strings read "UR |" with nothing
        // after the label.
        return out.join(' ');
    };
    auto ints = [](const QList<int>& list) {
        QStringList out;
        for (int i : list)
            out << QString::number(i);
        return out.join(',');
    };
    QStringList m;
    for (const Mark& k : marks)
        m << QStringLiteral("%1@%2").arg(int(k.kind)).arg(k.index);
    // Each chained arg fills the lowest remaining markers: the four range lists take %1 to %4,
    // hasError1 takes %5 as 0 or 1, the five lists take %6 to %10, and scanned takes %11; marks
    // print as kind@index.
    return QStringLiteral("UR %1|OR %2|SD %3|E1 %4 has %5|seg %6/%7|gap %8/%9|marks %10|scanned %11")
        .arg(ranges(x.underrange()), ranges(x.overrange()), ranges(x.sensorDisabled()),
             ranges(x.error1()))
        .arg(x.hasError1())
        .arg(ints(x.segmentStarts()), ints(x.segmentStops()), ints(x.error1Starts()),
             ints(x.error1Stops()), m.join(' '))
        .arg(x.scanned());
}

} // namespace

class TestStatusRunIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flagNames_data();
    void flagNames();
    void runs_data();
    void runs();
    void gaps_data();
    void gaps();
    void chunksGiveTheSame_data();
    void chunksGiveTheSame();
    void containsHonoursBorders();
};

// The rows fix the order of priority: underrange beats overrange, overrange beats sensor disabled,
// and Error1 or other bits alone count as Ok.
void TestStatusRunIndex::flagNames_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("kind");
    QTest::newRow("none") << 0 << int(sampleStatus::Ok);
    QTest::newRow("error 1 alone") << int(device::Error1) << int(sampleStatus::Ok);
    QTest::newRow("under") << UR << int(sampleStatus::Underrange);
    QTest::newRow("over") << OR << int(sampleStatus::Overrange);
    QTest::newRow("disabled") << SD << int(sampleStatus::SensorDisabled);
    QTest::newRow("under wins over over") << (UR | OR) << int(sampleStatus::Underrange);
    QTest::newRow("under wins over disabled") << (UR | SD) << int(sampleStatus::Underrange);
    QTest::newRow("over wins over disabled") << (OR | SD) << int(sampleStatus::Overrange);
    QTest::newRow("other bits") << int(device::EndOfData | device::NoData | device::CRC)
                                << int(sampleStatus::Ok);
}

void TestStatusRunIndex::flagNames()
{
    QFETCH(int, flags);
    QFETCH(int, kind);
    QCOMPARE(int(sampleStatus::kindOf(flags)), kind);
}

// In "over between under keeps under open", flags UR,OR,UR,0 give one under range [0,2] that spans
// the OR sample, next to an over range [1,1]. Each sample is marked with its highest-priority
// kind.
void TestStatusRunIndex::runs_data()
{
    QTest::addColumn<QVector<int>>("flags");
    QTest::addColumn<QList<Range>>("under");
    QTest::addColumn<QList<Range>>("over");
    QTest::addColumn<QList<Range>>("disabled");
    QTest::addColumn<QVector<int>>("marked");  // mark kind per sample, -1 unmarked

    const QList<Range> none;
    QTest::newRow("all ok") << QVector<int>{0, 0, 0} << none << none << none
                            << QVector<int>{-1, -1, -1};
    QTest::newRow("under run closes at ok")
        << QVector<int>{0, UR, UR, 0, UR} << QList<Range>{{1, 2, true}, {4, 4, true}} << none
        << none << QVector<int>{-1, 0, 0, -1, 0};
    QTest::newRow("over between under keeps under open")
        << QVector<int>{UR, OR, UR, 0} << QList<Range>{{0, 2, true}} << QList<Range>{{1, 1, true}}
        << none << QVector<int>{0, 1, 0, -1};
    QTest::newRow("under priority")
        << QVector<int>{UR | OR | SD, OR | SD, 0} << QList<Range>{{0, 0, true}}
        << QList<Range>{{1, 1, true}} << none << QVector<int>{0, 1, -1};
    // A finished disabled run [1,3] is reported twice, closed and open, while the run [5,5] at the
    // end of the data only gets its closed entry.
    QTest::newRow("disabled adds an open span when it ends")
        << QVector<int>{0, SD, SD, SD, 0, SD} << none << none
        << QList<Range>{{1, 3, true}, {1, 3, false}, {5, 5, true}}
        << QVector<int>{-1, 2, 2, 2, -1, 2};
    // CRC alone counts as Ok, so it ends the under run and gives two single-sample ranges.
    QTest::newRow("other bits are ok")
        << QVector<int>{UR, int(device::CRC), UR} << QList<Range>{{0, 0, true}, {2, 2, true}}
        << none << none << QVector<int>{0, -1, 0};
}

// The whole series goes in one feed with no error answers, so there is exactly one segment from 0
// with no stop, and every sample counts as scanned.
void TestStatusRunIndex::runs()
{
    QFETCH(QVector<int>, flags);
    QFETCH(QList<Range>, under);
    QFETCH(QList<Range>, over);
    QFETCH(QList<Range>, disabled);
    QFETCH(QVector<int>, marked);

    Series s(flags);
    statusRunIndex x;
    const QVector<Mark> marks = x.feed(s.times, s.flags, s.errors, flags.size());
    QCOMPARE(x.underrange(), under);
    QCOMPARE(x.overrange(), over);
    QCOMPARE(x.sensorDisabled(), disabled);
    // The marks come as a sparse list; they are spread over a per-sample vector where -1 means
    // unmarked, and a later mark for the same index replaces an earlier one.
    QVector<int> got(flags.size(), -1);
    for (const Mark& m : marks)
        got[m.index] = int(m.kind);
    QCOMPARE(got, marked);
    QCOMPARE(x.segmentStarts(), QList<int>{0});
    QVERIFY(x.segmentStops().isEmpty());
    QVERIFY(!x.hasError1());
    QCOMPARE(x.scanned(), flags.size());
}

// Trace for "one gap in the middle": an answer at 2.5 lies between samples 2 and 3. It gives the
// open E1 range (2,3), a segment stop at 2, a new segment at 3, and a kind-3 mark at 2. Answers
// before the first sample only add an E1 range. With no samples, only hasError1 changes.
void TestStatusRunIndex::gaps_data()
{
    QTest::addColumn<QVector<int>>("flags");
    QTest::addColumn<QVector<double>>("errors");
    QTest::addColumn<QString>("expected");

    const QVector<int> ok6(6, 0);
    QTest::newRow("none") << ok6 << QVector<double>{}
        << "UR |OR |SD |E1  has 0|seg 0/|gap /|marks |scanned 6";
    QTest::newRow("one gap in the middle") << ok6 << QVector<double>{2.5}
        << "UR |OR |SD |E1 (2,3) has 1|seg 0,3/2|gap 2/3|marks 3@2|scanned 6";
    QTest::newRow("answers in a row make one gap") << ok6 << QVector<double>{2.2, 2.5, 2.7}
        << "UR |OR |SD |E1 (2,3) has 1|seg 0,3/2|gap 2/3|marks 3@2|scanned 6";
    QTest::newRow("answers around a sample make two gaps") << ok6 << QVector<double>{1.2, 1.5, 2.5}
        << "UR |OR |SD |E1 (1,2) (2,3) has 1|seg 0,2,3/1,2|gap 1,2/2,3|marks 3@1 3@2|scanned 6";
    QTest::newRow("before the last two samples: after the last") << ok6 << QVector<double>{4.5}
        << "UR |OR |SD |E1  has 1|seg 0/5|gap 5/|marks 3@5|scanned 6";
    QTest::newRow("before the first sample") << ok6 << QVector<double>{-2.0, -1.0}
        << "UR |OR |SD |E1 (-2,0) has 1|seg 0/|gap /|marks |scanned 6";
    QTest::newRow("without samples") << QVector<int>{} << QVector<double>{1.0}
        << "UR |OR |SD |E1  has 1|seg /|gap /|marks |scanned 0";
    // Gaps also split status runs: 0.5 cuts the under run into [0,0] and [1,1], and 2.5 closes the
    // disabled run at [2,2] (with its open twin) before [3,5] starts.
    QTest::newRow("gap closes runs") << QVector<int>{UR, UR, SD, SD, SD, SD}
                                     << QVector<double>{0.5, 2.5}
        << "UR [0,0] [1,1]|OR |SD [2,2] (2,2) [3,5]|E1 (0,1) (2,3) has 1"
           "|seg 0,1,3/0,2|gap 0,2/1,3|marks 0@0 3@0 0@1 2@2 3@2 2@3 2@4 2@5|scanned 6";
}

void TestStatusRunIndex::gaps()
{
    QFETCH(QVector<int>, flags);
    QFETCH(QVector<double>, errors);
    QFETCH(QString, expected);

    Series s(flags, errors);
    statusRunIndex x;
    const QVector<Mark> marks = x.feed(s.times, s.flags, s.errors, flags.size());
    QCOMPARE(describe(x, marks), expected);
}

// Fed as a measurement runs: each error-1 answer arrives before the sample after it.
void TestStatusRunIndex::chunksGiveTheSame_data()
{
    QTest::addColumn<QVector<int>>("flags");
    QTest::addColumn<QVector<double>>("errors");
    QTest::addColumn<QVector<int>>("cuts");  // sample counts of the feeds before the last

    // The mixed flags contain every kind, with runs that cross the cut points of the rows below.
    const QVector<int> mixed{0, UR, UR, OR, 0, SD, SD, 0, 0, UR, SD, SD, OR, 0, 0, 0};
    QTest::newRow("statuses, sample by sample")
        << mixed << QVector<double>{} << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    QTest::newRow("statuses, uneven chunks")
        << mixed << QVector<double>{} << QVector<int>{3, 6, 11};
    QTest::newRow("gaps inside chunks")
        << mixed << QVector<double>{1.5, 5.5, 5.7, 10.5} << QVector<int>{4, 9, 14};
    QTest::newRow("gaps, sample by sample")
        << mixed << QVector<double>{1.5, 5.5, 5.7, 10.5}
        << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Cuts 0,0,5 make two feeds with no samples; only answers earlier than the first sample may go
    // into those.
    QTest::newRow("answers before any sample")
        << mixed << QVector<double>{-3.0, -1.0} << QVector<int>{0, 0, 5};
}

void TestStatusRunIndex::chunksGiveTheSame()
{
    QFETCH(QVector<int>, flags);
    QFETCH(QVector<double>, errors);
    QFETCH(QVector<int>, cuts);

    Series all(flags, errors);
    statusRunIndex whole;
    // The reference result comes from one feed of the complete series.
    const QVector<Mark> wholeMarks = whole.feed(all.times, all.flags, all.errors, flags.size());

    // The growing series: samples and the answers that came before the cut's next sample.
    statusRunIndex x;
    QVector<Mark> marks;
    // The series starts empty and only grows, both samples and answers, as a live measurement
    // would.
    Series s({});
    int e = 0;
    // The final cut is the full size, so the last feed covers every sample.
    cuts.append(flags.size());
    for (int n : cuts) {
        // Only the samples added since the previous cut are appended.
        for (int i = s.times.size(); i < n; ++i) {
            s.times.append(all.times[i]);
            s.flags.append(all.flags[i]);
        }
        // next is the time of the first sample not yet fed; on the last feed it is infinity, so
        // all remaining answers go in.
        const double next = n < flags.size() ? all.times[n] : std::numeric_limits<double>::infinity();
        // With cuts {4,9,14} and an answer at 1.5, next is 4.0, so 1.5 goes into the first feed.
        // While n is 0, only answers before the first sample are allowed.
        while (e < errors.size() && errors[e] < next && (n > 0 || errors[e] < all.times[0]))
            s.errors.append(errors[e++]);
        // The marks of all feeds are joined, so the comparison also catches a mark that is
        // repeated or lost across feeds.
        marks += x.feed(s.times, s.flags, s.errors, n);
    }
    QCOMPARE(describe(x, marks), describe(whole, wholeMarks));
}

// A closed range includes its ends and an open one excludes them. A single-point range contains
// its point only when closed.
void TestStatusRunIndex::containsHonoursBorders()
{
    const Range closed{1.0, 2.0, true};
    const Range open{1.0, 2.0, false};
    QVERIFY(closed.contains(1.0) && closed.contains(2.0) && closed.contains(1.5));
    QVERIFY(!open.contains(1.0) && !open.contains(2.0) && open.contains(1.5));
    QVERIFY(!closed.contains(0.9) && !closed.contains(2.1));
    QVERIFY(Range({3.0, 3.0, true}).contains(3.0));
    QVERIFY(!Range({3.0, 3.0, false}).contains(3.0));
}

// Nothing here needs widgets or the event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestStatusRunIndex)
#include "test_statusrunindex.moc"
