// A file opened through the load task comes with its curves scanned off the GUI thread. The
// window it opens in must show exactly what it showed when it scanned the samples itself: the
// same extremes, status runs, gaps, marks, value summary and axis range, for samples with errors,
// under range, over range, a disabled sensor, NaN and values at or below zero.

#include <QTemporaryDir>
#include <QtTest>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

#include "deviceitem.h"
#include "documentloader.h"
#include "graphwindow.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "markercurve.h"
#include "measuredata.h"
#include "plotcurve.h"
#include "plotpressure.h"
#include "windowtestkit.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Sample
{
    double value;
    int flag;
};

// A curve whose samples come one a second, with error times (no reading) at the given times.
lmwCurve* curveOf(int k, const QVector<Sample>& samples, const QVector<double>& errorTimes)
{
    lmwCurve* c = storedCurve(QStringLiteral("Curve %1").arg(k + 1), QStringLiteral("TPR"), k, 1000,
                              QColor(Qt::darkGreen), 1e-4, 1000.0);
    for (int i = 0; i < samples.size(); ++i) {
        c->values.append(samples.at(i).value);
        c->timestamps.append(double(i));
        c->flags.append(samples.at(i).flag);
    }
    for (double t : errorTimes)
        c->errorTimes.append(t);
    return c;
}

lmwPlot* mixedPlot()
{
    auto* p = new lmwPlot;
    p->intervalMs = 1000;
    // errors before the first sample, between samples and after the last; under range runs,
    // over range, a disabled sensor across a gap, a NaN (a flag the file cannot keep)
    p->curves.append(curveOf(0,
                             {{2e-3, 0}, {0, device::UR}, {0, device::UR}, {5e-3, 0}, {0, device::OR},
                              {0, device::SEDIS}, {0, device::SEDIS}, {7e-3, 0}, {0, device::NoData},
                              {1e-2, 0}, {0, device::UR}, {3e-3, 0}},
                             {-2.0, -1.5, 3.5, 3.7, 5.5, 11.5, 12.0}));
    // readings at and below zero; the last two samples close to an error
    QVector<Sample> relative;
    for (int i = 0; i < 300; ++i)
        relative.append({i % 7 == 0 ? 0.0 : (i % 11 == 0 ? -0.25 * i : 1e-3 * (i % 13 + 1)),
                         i % 50 == 49 ? int(device::OR) : 0});
    p->curves.append(curveOf(1, relative, {10.5, 100.25, 298.5, 299.5}));
    return p;
}

// What the curve shows of its series' status at time t.
QVector<bool> statusAt(const PlotCurve* c, double t)
{
    return {c->isUnderrangeAt(t), c->isOverrangeAt(t), c->isSEDISAt(t), c->isError1At(t)};
}

QVector<QPointF> pointsOf(const MarkerCurve* m)
{
    QVector<QPointF> points;
    for (size_t i = 0; i < m->dataSize(); ++i)
        points.append(m->sample(int(i)));
    return points;
}

void compareSummaries(const ValueSummary& a, const ValueSummary& b)
{
    QCOMPARE(a.covered(), b.covered());
    QCOMPARE(a.levelCount(), b.levelCount());
    for (int level = 0; level < a.levelCount(); ++level) {
        QCOMPARE(a.nodeCount(level), b.nodeCount(level));
        for (int node = 0; node < a.nodeCount(level); ++node) {
            QCOMPARE(a.flags(level, node), b.flags(level, node));
            QCOMPARE(a.minIndex(level, node), b.minIndex(level, node));
            QCOMPARE(a.maxIndex(level, node), b.maxIndex(level, node));
            if (a.flags(level, node) & ValueSummary::AnyFinite) {
                QCOMPARE(a.minValue(level, node), b.minValue(level, node));
                QCOMPARE(a.maxValue(level, node), b.maxValue(level, node));
            }
        }
    }
}

} // namespace

class LoadedScanTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadedWindowShowsWhatItsOwnScanShows()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("mixed.lmw"));
        {
            lmwData tree;
            tree.plots.append(mixedPlot());
            QCOMPARE(lmwFileFormat::write(file, &tree), QString());
        }

        // The program's own road: read and scanned in the load task, then a window.
        DocumentLoader docs(nullptr);
        std::unique_ptr<lmwPlot> loaded;
        connect(&docs, &DocumentLoader::plotLoaded, this, [&](lmwPlot* p) { loaded.reset(p); });
        docs.loadFile(file, false);
        QTRY_COMPARE_WITH_TIMEOUT(docs.runningLoads(), 0, 20000);
        QVERIFY(loaded);
        QCOMPARE(loaded->curves.size(), 2);
        for (const QPointer<lmwCurve>& c : loaded->curves)
            QVERIFY2(c->scan, "the load task scans every curve");
        ui_graph_window w;
        w.loadLmwPlot(loaded.get());
        PlotPressure* plot = w.getPressurePlot();
        QCOMPARE(w.document()->channels().size(), 2);

        for (MeasurementChannel* channel : w.document()->channels()) {
            const measureData* md = channel->data();
            QVERIFY(md && !md->values.isEmpty());
            PlotCurve* shown = w.rowOf(channel)->getPlotCurve();
            QVERIFY(shown);

            // The extremes the stored series always had: every value but NaN.
            double lo = DBL_MAX;
            double hi = -DBL_MAX;
            for (double v : md->values) {
                if (!std::isnan(v)) {
                    lo = qMin(lo, v);
                    hi = qMax(hi, v);
                }
            }
            QCOMPARE(md->minimum, lo);
            QCOMPARE(md->maximum, hi);

            // The same series scanned by a curve of its own, on the same plot.
            measureData copy;
            copy.values = md->values;
            copy.times = md->times;
            copy.flags = md->flags;
            copy.errorTimes = md->errorTimes;
            copy.minimum = md->minimum;
            copy.maximum = md->maximum;
            copy.device = md->device;
            PlotCurve own(QStringLiteral("reference"));
            own.attachToPlot(plot);
            own.setDataPointer(&copy);
            copy.announceStoredSamples();

            QCOMPARE(shown->segmentStarts(), own.segmentStarts());
            QCOMPARE(shown->segmentStops(), own.segmentStops());
            QCOMPARE(shown->error1Starts(), own.error1Starts());
            QCOMPARE(shown->error1Stops(), own.error1Stops());
            QCOMPARE(shown->hasUnderrange(), own.hasUnderrange());
            QCOMPARE(shown->hasOverrange(), own.hasOverrange());
            QCOMPARE(shown->hasSEDIS(), own.hasSEDIS());
            QCOMPARE(shown->hasError1(), own.hasError1());
            QVector<double> times;
            for (double t : md->times)
                times << t << t + 0.5 << t - 0.25;
            for (double t : md->errorTimes)
                times << t;
            for (double t : qAsConst(times))
                QVERIFY2(statusAt(shown, t) == statusAt(&own, t), qPrintable(QStringLiteral("status at %1 s").arg(t)));
            for (int type = 0; type < 4; ++type)
                QCOMPARE(pointsOf(shown->markerCurve(type)), pointsOf(own.markerCurve(type)));
            compareSummaries(shown->summary(), own.summary());
            // On a logarithmic axis the range starts at the lowest reading above 0.
            for (bool logarithmic : {false, true}) {
                plot->setLogarithmicAxisY(logarithmic);
                QCOMPARE(shown->boundingRect(), own.boundingRect());
            }
            own.detachFromPlot();
        }
    }
};

QTEST_MAIN(LoadedScanTest)
#include "test_loadedscan.moc"
