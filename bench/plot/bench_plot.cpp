// Live-curve append cost at growing series lengths, plain and while the gauge stays under
// range, over range or sensor-disabled; the redraw cost of long curves against short ones at
// the same widget size, with long flagged runs, and after a curve was moved. The 16-curve
// figures are taken with the default 1-px pen and with the 2-px pen of the measurement
// window's rows, so they compare with the window's own benchmark.
// Arguments: the pictures' paths, in order 4 x 3M, 4 x 30k, 4 x 3M flagged, 16 x 3M 2-px pen.
#include "device.h"
#include "measuredata.h"
#include "markercurve.h"
#include "plot.h"
#include "plotcurve.h"
#include "plotpressure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTextStream>
#include <qwt_plot_canvas.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Channel
{
    Channel() { md.device = &dev; }
    void reserve(int n)
    {
    }
    void add(double t, double v, int flag, bool announce)
    {
        const bool first = md.values.isEmpty();
        md.flags.append(flag);
        md.values.append(v);
        md.times.append(t);
        if (!std::isnan(v)) {
            if (first || v < md.minimum) md.minimum = v;
            if (first || v > md.maximum) md.maximum = v;
        }
        if (announce)
            Q_EMIT md.new_data_available();
    }
    device dev;
    measureData md;
};

// A pump-down: 1000 mbar falling to about 1e-6 mbar with noise, a venting spike,
// one sensor fault (error-1 gap) and a few lost readings (NaN).
double pressureAt(int i, int n, std::mt19937& rng, int curve)
{
    std::normal_distribution<double> noise(0.0, 0.03);
    const double x = double(i) / n;
    double p = 1000.0 * std::exp(-20.0 * x) + 1e-6 * (1 + curve);
    if (x > 0.6 && x < 0.62)
        p += 5e-2;  // a real venting step
    return p * std::exp(noise(rng));
}

void fill(Channel& ch, int n, int curve)
{
    std::mt19937 rng(1234 + curve);
    ch.reserve(n + 30000);
    for (int i = 0; i < n; ++i) {
        double v = pressureAt(i, n, rng, curve);
        if (i % 700001 == 500000)
            v = std::nan("");
        ch.add(i * 0.1, v, 0, false);
        if (i == n / 3)
            ch.md.errorTimes.append(i * 0.1 + 0.05);
    }
}

// Appends at the end of a series of `size` samples whose second half already sits in the
// status `flag` (0: normal readings); the appended samples carry the same flag.
double appendCost(int size, int flag)
{
    PlotPressure plot;
    Channel ch;
    PlotCurve curve(QStringLiteral("append"));
    curve.setDataPointer(&ch.md);
    curve.attachToPlot(&plot);
    fill(ch, size, 0);
    for (int i = size / 2; i < size; ++i)
        ch.md.flags.set(i, flag);
    curve.newCurveData();
    std::mt19937 rng(7);
    const int appends = 20000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < appends; ++i)
        ch.add((size + i) * 0.1, pressureAt(size, size + appends, rng, 0), flag, true);
    const double ns = double(timer.nsecsElapsed()) / appends;
    curve.detachFromPlot();
    return ns;
}

struct ReplotRig
{
    // flagged: each curve spends long stretches under range, over range and sensor-disabled.
    explicit ReplotRig(int n, bool flagged = false, int curveCount = 4)
    {
        plot.resize(1535, 873);
        plot.show();
        const QColor colours[] = {Qt::red, Qt::blue, Qt::darkGreen, Qt::magenta};
        for (int c = 0; c < curveCount; ++c) {
            channels.emplace_back(new Channel);
            curves.emplace_back(new PlotCurve(QStringLiteral("Gauge %1").arg(c + 1)));
            fill(*channels.back(), n, c);
            if (flagged) {
                const int flags[] = {device::UR, device::OR, device::SEDIS};
                auto& f = channels.back()->md.flags;
                for (int k = 0; k < 3; ++k)
                    for (int i = n / 10 + k * n / 4; i < n / 10 + k * n / 4 + n / 5; ++i)
                        f.set(i, flags[(k + c) % 3]);
            }
            curves.back()->setDataPointer(&channels.back()->md);
            curves.back()->setColor(colours[c % 4]);
            curves.back()->attachToPlot(&plot);
            curves.back()->newCurveData();
        }
        plot.setAxisScale(QwtPlot::xBottom, 0, n * 0.1);
        plot.setAxisScale(QwtPlot::yLeft, 1e-7, 1e4);
        plot.replot();
    }
    ~ReplotRig()
    {
        for (auto& c : curves)
            c->detachFromPlot();
    }
    double replotMs(int rounds, double* longest = nullptr)
    {
        std::vector<double> t;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer timer;
            timer.start();
            plot.replot();
            const QPixmap canvasPixels = plot.canvas()->grab();
            t.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(t.begin(), t.end());
        if (longest)
            *longest = t.back();
        return t[t.size() / 2];
    }
    // A view update of a running measurement: one new reading per curve, then what the
    // window's timer does.
    double liveUpdateMs(int rounds, double* longest = nullptr)
    {
        std::vector<double> t;
        std::mt19937 rng(99);
        // Room on the right for the new readings, drawn once before timing.
        const int n0 = channels.front()->md.values.size();
        plot.setAxisScale(QwtPlot::xBottom, 0, n0 * 0.1 * 1.001);
        plot.updateView();
        plot.canvas()->grab();
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer timer;
            timer.start();
            for (auto& ch : channels) {
                const int n = ch->md.values.size();
                ch->add(n * 0.1, pressureAt(n, n + 1, rng, 0), 0, true);
            }
            plot.updateView();
            const QPixmap canvasPixels = plot.canvas()->grab();
            t.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(t.begin(), t.end());
        if (longest)
            *longest = t.back();
        return t[t.size() / 2];
    }
    // The pen a measurement window's row gives its curve is this wide.
    void setPenWidth(double width)
    {
        for (auto& c : curves) {
            QPen pen = c->pen();
            pen.setWidthF(width);
            c->setPen(pen);
        }
        plot.replot();
    }
    // What the curve mover does on release: the series takes the shift, the curve follows.
    void moveFirstCurve(double dx)
    {
        Channel& ch = *channels.front();
        PlotCurve& curve = *curves.front();
        curve.setDragOffset(dx);
        plot.replot();
        ch.md.times.transform([dx](double& t) { t += dx; });
        ch.md.errorTimes.transform([dx](double& t) { t += dx; });
        curve.setDragOffset(0.0);
        curve.setTimeOffset(dx);
        curve.newCurveData();
    }
    PlotPressure plot;
    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<std::unique_ptr<PlotCurve>> curves;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}"));
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const int sizes[] = {1000, 100000, 1000000, 3000000};
    const struct {
        int flag;
        const char* name;
    } kinds[] = {{0, "normal"}, {device::UR, "under range"}, {device::OR, "over range"},
                 {device::SEDIS, "sensor disabled"}};
    double worstFlagged = 0;
    // LM_BENCH_REPLOT_ONLY=1 leaves out the append figures (for profiling redraws).
    const bool replotOnly = qEnvironmentVariableIsSet("LM_BENCH_REPLOT_ONLY");
    for (const auto& kind : kinds) {
        if (replotOnly)
            break;
        double first = 0, last = 0;
        for (int n : sizes) {
            const double ns = appendCost(n, kind.flag);
            out << QStringLiteral("append to live curve (%1) at %2 samples: %3 ns/sample\n")
                       .arg(QLatin1String(kind.name)).arg(n).arg(ns, 0, 'f', 0);
            out.flush();
            if (n == sizes[0])
                first = ns;
            last = ns;
        }
        out << QStringLiteral("append flatness (%1) 3M/1k: %2\n").arg(QLatin1String(kind.name)).arg(last / first, 0, 'f', 2);
        if (kind.flag != 0)
            worstFlagged = std::max(worstFlagged, last / first);
    }

    double big = 0, small = 0, flagged = 0, moved = 0, sixteen = 0, sixteenMax = 0, live = 0, liveMax = 0;
    double wide = 0, wideMax = 0, wideLive = 0, wideLiveMax = 0;
    {
        // The measurement window's worst case: 16 gauges of 3M samples all in view, with the
        // default pen and then, on the same curves, with the 2-px pen of the window's rows.
        ReplotRig rig(3000000, false, 16);
        sixteen = rig.replotMs(7, &sixteenMax);
        live = rig.liveUpdateMs(50, &liveMax);
        rig.setPenWidth(2.0);
        wide = rig.replotMs(7, &wideMax);
        wideLive = rig.liveUpdateMs(50, &wideLiveMax);
        const QString png = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("/tmp/bench_plot_16x3M_2px.png");
        rig.plot.grab().save(png);
        out << QStringLiteral("rendered 16 x 3000000 samples with the 2-px pen to %1\n").arg(png);
    }
    {
        ReplotRig rig(3000000);
        big = rig.replotMs(7);
        const QString png = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/bench_plot_3M.png");
        rig.plot.grab().save(png);
        out << QStringLiteral("rendered 4 x 3000000 samples to %1\n").arg(png);
        rig.moveFirstCurve(3600.0);
        moved = rig.replotMs(7);
    }
    {
        ReplotRig rig(3000000, true);
        flagged = rig.replotMs(7);
        const QString png = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("/tmp/bench_plot_3M_flagged.png");
        rig.plot.grab().save(png);
        out << QStringLiteral("rendered 4 x 3000000 samples with flagged runs to %1\n").arg(png);
    }
    {
        ReplotRig rig(30000);
        small = rig.replotMs(7);
        const QString png = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/bench_plot_30k.png");
        rig.plot.grab().save(png);
    }
    out << QStringLiteral("replot 4 x 3000000 samples, 1535x873: %1 ms\n").arg(big, 0, 'f', 2);
    out << QStringLiteral("replot 4 x 3000000 samples after moving one curve: %1 ms\n").arg(moved, 0, 'f', 2);
    out << QStringLiteral("replot 4 x 3000000 samples with flagged runs: %1 ms\n").arg(flagged, 0, 'f', 2);
    out << QStringLiteral("replot 4 x 30000 samples, 1535x873: %1 ms\n").arg(small, 0, 'f', 2);
    out << QStringLiteral("replot 16 x 3000000 samples, 1535x873: %1 ms median, %2 ms longest\n")
               .arg(sixteen, 0, 'f', 2).arg(sixteenMax, 0, 'f', 2);
    out << QStringLiteral("view update 16 x 3000000 samples after one new reading each: %1 ms median, %2 ms longest\n")
               .arg(live, 0, 'f', 2).arg(liveMax, 0, 'f', 2);
    out << QStringLiteral("replot 16 x 3000000 samples, 2-px pen: %1 ms median, %2 ms longest\n")
               .arg(wide, 0, 'f', 2).arg(wideMax, 0, 'f', 2);
    out << QStringLiteral("view update 16 x 3000000 samples after one new reading each, 2-px pen: %1 ms median, %2 ms longest\n")
               .arg(wideLive, 0, 'f', 2).arg(wideLiveMax, 0, 'f', 2);
    out << QStringLiteral("ratio view_update_16x3M_2px_vs_1px: %1\n").arg(wideLive / live, 0, 'f', 2);
    out << QStringLiteral("ratio replot_16x3M_vs_4x30k: %1\n").arg(sixteen / small, 0, 'f', 2);
    out << QStringLiteral("ratio replot_3M_vs_30k: %1\n").arg(big / small, 0, 'f', 2);
    out << QStringLiteral("ratio replot_3M_moved_vs_unmoved: %1\n").arg(moved / big, 0, 'f', 2);
    out << QStringLiteral("ratio flagged_append_3M_vs_1k: %1\n").arg(worstFlagged, 0, 'f', 2);
    return 0;
}
