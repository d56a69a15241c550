// The summary tree only lets a redraw skip work: the decimated lines must be exactly the
// ones a point-by-point walk gives, and must paint the pixels the raw points paint.
#include "curvedecimator.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <qwt_scale_map.h>
#include <qwt_transform.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// A series of about 300k readings (one summary node of 262144 values at the top level).
QVector<double> series(const QString& kind, int n)
{
    QVector<double> y(n);
    quint32 seed = 99;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = double((seed >> 8) % 1000) / 1000.0;
        y[i] = 1e-3 * std::exp(-4.0 * i / n) * (1.0 + noise);
    }
    QVector<int> borders;
    for (int b : {63, 64, 511, 512, 4095, 4096, 32767, 32768, 262143, 262144})
        if (b < n)
            borders.append(b);
    if (kind == QLatin1String("nan gaps")) {
        for (int b : borders)
            y[b] = nan;
        for (int i = 100000; i < 140000; ++i)
            y[i] = nan;
        for (int i = 150000; i < 150000 + 4096; ++i)  // exactly one node wide
            y[i] = nan;
        for (int i = 200000; i < n; i += 997)
            y[i] = nan;
    } else if (kind == QLatin1String("not positive")) {
        for (int b : borders)
            y[b] = 0.0;
        for (int i = 90000; i < 170000; ++i)
            y[i] = -y[i];
        for (int i = 200000; i < n; i += 1001)
            y[i] = -1e-9;
    } else if (kind == QLatin1String("spikes")) {
        for (int b : borders)
            y[b] = (b & 1) ? 500.0 : 1e-9;
        if (n > 123457) {
            y[123456] = inf;
            y[123457] = -inf;
        }
    } else if (kind == QLatin1String("ties")) {
        for (int i = 0; i < n; ++i)
            y[i] = (i / 3000) % 2 ? 1e-3 : 1e-5;  // equal extremes everywhere
    }
    return y;
}

QwtScaleMap xMapFor(double x0, double x1, int width)
{
    QwtScaleMap m;
    m.setPaintInterval(0, width);
    m.setScaleInterval(x0, x1);
    return m;
}

QwtScaleMap yMapFor(bool logY)
{
    QwtScaleMap m;
    if (logY)
        m.setTransformation(new QwtLogTransform);
    m.setPaintInterval(300, 0);
    m.setScaleInterval(logY ? 1e-10 : -1e-3, logY ? 1e3 : 2e-3);
    return m;
}

} // namespace

class DecimatorTest : public QObject
{
    Q_OBJECT
private slots:
    void summaryWalkMatchesPointWalk_data();
    void summaryWalkMatchesPointWalk();
    void summaryGrowsLikeOneBuilt();
    void grownWalkMatchesFreshWalk_data();
    void grownWalkMatchesFreshWalk();
};

void DecimatorTest::summaryWalkMatchesPointWalk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("logY");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<int>("width");
    const QStringList kinds = {QStringLiteral("noise"), QStringLiteral("nan gaps"), QStringLiteral("not positive"),
                               QStringLiteral("spikes"), QStringLiteral("ties")};
    const struct {
        const char* name;
        double x0, x1;
        int width;
    } views[] = {{"whole", -10, 300100, 700},      {"whole, narrow", 0, 300037, 53},
                 {"top border", 262000.5, 262300.5, 700}, {"level borders", 4000.3, 40000.7, 97},
                 {"beyond end", 299000, 400000, 300},     {"last points", 299990, 300036.5, 700}};
    for (const QString& kind : kinds) {
        for (const auto& v : views) {
            for (bool logY : {true, false}) {
                // 300037: a partial last leaf and partial nodes on every level.
                QTest::addRow("%s, %s, %s", qPrintable(kind), v.name, logY ? "log" : "lin")
                    << kind << 300037 << logY << 1.0 << v.x0 << v.x1 << v.width;
            }
        }
        QTest::addRow("%s, factor 100", qPrintable(kind)) << kind << 300037 << true << 100.0 << -10.0
                                                          << 300100.0 << 700;
    }
}

void DecimatorTest::summaryWalkMatchesPointWalk()
{
    QFETCH(QString, kind);
    QFETCH(int, n);
    QFETCH(bool, logY);
    QFETCH(double, factor);
    QFETCH(double, x0);
    QFETCH(double, x1);
    QFETCH(int, width);
    const QVector<double> y = series(kind, n);
    QVector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = i + (i % 7) * 0.1;  // not evenly spaced
    // Block-stored as the channels store them: the ranges cross block borders.
    const sampleSeries<double> xs(x), ys(y);
    ValueSummary summary;
    // Grown in uneven steps, as a live curve grows.
    for (int m = 1; m < n; m = m * 3 + 17)
        summary.extend(ys, m);
    summary.extend(ys, n);

    const QwtScaleMap xm = xMapFor(x0, x1, width);
    const QwtScaleMap ym = yMapFor(logY);
    for (bool round : {true, false}) {
        for (const auto& range : {qMakePair(0, n - 1), qMakePair(4096, 262144), qMakePair(777, n - 2)}) {
            QVector<QPolygonF> fast, walked;
            CurveDecimator::decimate(xs, ys, factor, range.first, range.second, xm, ym,
                                     logY, &summary, fast, round);
            CurveDecimator::decimate(xs, ys, factor, range.first, range.second, xm, ym,
                                     logY, nullptr, walked, round);
            QCOMPARE(fast.size(), walked.size());
            for (int k = 0; k < fast.size(); ++k)
                QCOMPARE(fast[k], walked[k]);
        }
    }

    // The raw points, broken where a reading cannot be drawn, paint the same pixels.
    auto paint = [&](const QVector<QPolygonF>& lines) {
        QImage img(width + 20, 320, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 0));
        for (const QPolygonF& line : lines)
            p.drawPolyline(line.toPolygon());
        return img;
    };
    QVector<QPolygonF> fast;
    CurveDecimator::decimate(xs, ys, factor, 0, n - 1, xm, ym, logY, &summary, fast, true);
    // Like the decimator: the visible points and one beyond each edge.
    const int first = std::max(0, int(std::lower_bound(x.begin(), x.end(), x0) - x.begin()) - 1);
    const int last = std::min(n - 1, int(std::upper_bound(x.begin(), x.end(), x1) - x.begin()));
    QVector<QPolygonF> raw(1);
    for (int i = first; i <= last; ++i) {
        if (!CurveDecimator::isDrawable(y[i] * factor, logY)) {
            if (!raw.last().isEmpty())
                raw.append(QPolygonF());
            continue;
        }
        raw.last().append(QPointF(qRound(xm.transform(x[i])), qRound(ym.transform(y[i] * factor))));
    }
    const QImage mine = paint(fast);
    const QImage theirs = paint(raw);
    int inked = 0, differ = 0;
    for (int r = 0; r < mine.height(); ++r) {
        for (int c = 0; c < mine.width(); ++c) {
            const bool a = mine.pixel(c, r) != qRgb(255, 255, 255);
            const bool b = theirs.pixel(c, r) != qRgb(255, 255, 255);
            inked += b;
            differ += a != b;
        }
    }
    if (qEnvironmentVariableIsSet("LM_DUMP"))
        mine.save(QStringLiteral("/tmp/dec-mine.png")), theirs.save(QStringLiteral("/tmp/dec-raw.png"));
    QVERIFY(inked > 0);
    // A line's end pixel can fall either side of a column: a few pixels may differ.
    QVERIFY2(differ * 500 <= inked, qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differ).arg(inked)));
}

// Appending in any steps gives the nodes a summary built in one go has, and each node
// holds the first lowest and highest finite value of its span.
void DecimatorTest::summaryGrowsLikeOneBuilt()
{
    const int n = 300037;
    QVector<double> y = series(QStringLiteral("nan gaps"), n);
    for (int i = 0; i < n; i += 5)
        y[i] = std::floor(y[i] * 1e4) / 1e4;  // ties
    const sampleSeries<double> ys(y);
    ValueSummary once, grown;
    once.extend(ys, n);
    for (int m = 0; m <= n; m += 1 + m % 13)
        grown.extend(ys, m);
    grown.extend(ys, n);
    QCOMPARE(grown.levelCount(), once.levelCount());
    QCOMPARE(once.levelCount(), 5);  // 64, 512, 4096, 32768 and 262144 values per node
    for (int l = 0; l < once.levelCount(); ++l) {
        QCOMPARE(grown.nodeCount(l), n >> ValueSummary::shift(l));
        QCOMPARE(once.nodeCount(l), n >> ValueSummary::shift(l));
        for (int b = 0; b < once.nodeCount(l); ++b) {
            const int a = b << ValueSummary::shift(l);
            const int e = a + (1 << ValueSummary::shift(l));
            int mi = -1, ma = -1;
            bool all = true;
            for (int i = a; i < e; ++i) {
                if (!std::isfinite(y[i])) {
                    all = false;
                    continue;
                }
                if (mi < 0 || y[i] < y[mi])
                    mi = i;
                if (ma < 0 || y[i] > y[ma])
                    ma = i;
            }
            for (const ValueSummary* s : {&once, &grown}) {
                QCOMPARE(bool(s->flags(l, b) & ValueSummary::AllFinite), all);
                QCOMPARE(bool(s->flags(l, b) & ValueSummary::AnyFinite), mi >= 0);
                if (mi >= 0) {
                    QCOMPARE(s->minIndex(l, b), mi);
                    QCOMPARE(s->maxIndex(l, b), ma);
                    QCOMPARE(s->minValue(l, b), y[mi]);
                    QCOMPARE(s->maxValue(l, b), y[ma]);
                }
            }
        }
    }
    // A shorter series (replaced data) starts over.
    grown.extend(ys, 100);
    QCOMPARE(grown.covered(), 100);
    QCOMPARE(grown.nodeCount(0), 1);
    QCOMPARE(grown.levelCount(), 1);
}

// A live series grows in uneven steps between redraws: the kept lines, walked on from their
// last column, are at every step the lines a fresh walk over the whole range gives.
void DecimatorTest::grownWalkMatchesFreshWalk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("logY");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("from");
    const QStringList kinds = {QStringLiteral("noise"), QStringLiteral("nan gaps"), QStringLiteral("not positive"),
                               QStringLiteral("ties"), QStringLiteral("time steps back")};
    const struct {
        const char* name;
        double x0, x1;
        int width;
        int from;
    } views[] = {{"whole", -10, 40100, 700, 0},
                 {"narrow", 0, 40037, 53, 0},
                 {"sparse", 0, 3000, 700, 0},
                 {"grows past right edge", 100, 25000.5, 300, 0},
                 {"starts left of the view", 30000, 39000, 500, 0},
                 {"piece from 777", -10, 40100, 700, 777}};
    for (const QString& kind : kinds) {
        for (const auto& v : views)
            QTest::addRow("%s, %s", qPrintable(kind), v.name) << kind << true << v.x0 << v.x1 << v.width << v.from;
        QTest::addRow("%s, linear", qPrintable(kind)) << kind << false << -10.0 << 40100.0 << 700 << 0;
    }
}

void DecimatorTest::grownWalkMatchesFreshWalk()
{
    QFETCH(QString, kind);
    QFETCH(bool, logY);
    QFETCH(double, x0);
    QFETCH(double, x1);
    QFETCH(int, width);
    QFETCH(int, from);
    const int n = 40000;
    const bool backwards = kind == QLatin1String("time steps back");
    // Every 7th reading of the long series: its gaps and borders shrink with it.
    const QVector<double> longSeries = series(backwards ? QStringLiteral("nan gaps") : kind, 7 * n);
    QVector<double> y(n);
    for (int i = 0; i < n; ++i)
        y[i] = longSeries[7 * i];
    QVector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = i + (i % 7) * 0.1;
    if (backwards) {
        // A clock set back: times are not sorted everywhere.
        for (int i = 12000; i < 12040; ++i)
            x[i] -= 30.0;
        for (int i = 33000; i < n; i += 2000)
            x[i] = x[i - 1] - 0.5;
    }
    const QwtScaleMap xm = xMapFor(x0, x1, width);
    const QwtScaleMap ym = yMapFor(logY);

    for (bool round : {true, false}) {
        sampleSeries<double> xs, ys;
        ValueSummary summary;
        DecimatedLines kept;
        QVector<QPolygonF> previous;
        int m = 0;
        int steps = 0;
        quint32 seed = 7;
        while (m < n) {
            seed = seed * 1103515245u + 12345u;
            // Mostly a sample or a few per redraw, now and then a burst.
            const int add = (seed >> 16) % 10 == 0 ? int((seed >> 8) % 300) + 1 : int((seed >> 12) % 4) + 1;
            const int upTo = std::min(n, m + add);
            for (; m < upTo; ++m) {
                xs.append(x[m]);
                ys.append(y[m]);
            }
            summary.extend(ys, m);
            const bool changed = CurveDecimator::update(xs, ys, 1.0, from, m - 1, xm, ym, logY, &summary, kept, round);
            QVector<QPolygonF> fresh;
            CurveDecimator::decimate(xs, ys, 1.0, from, m - 1, xm, ym, logY, &summary, fresh, round);
            QCOMPARE(kept.lines.size(), fresh.size());
            for (int k = 0; k < fresh.size(); ++k)
                QCOMPARE(kept.lines[k], fresh[k]);
            // The first walk has nothing to compare with: it always counts as a change.
            QCOMPARE(changed, steps == 0 || kept.lines != previous);
            previous = kept.lines;
            ++steps;
        }
        QVERIFY(steps > 1000);
    }
}

QTEST_MAIN(DecimatorTest)
#include "test_plot_decimator.moc"
