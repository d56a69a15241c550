// The analog-output wizard's recomputation after one spin-box change, linear mode, 0-2000 mbar:
// shown in mTorr (about 1.5 million samples) against mbar. Recomputation = samples, outputs and
// value dots (dots by arithmetic, not by searching); the curve hand-over and one render of the
// plot are reported beside it.

#include "aowizardplot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
struct Figures
{
    double recompute = 0;  // ms, median
    double render = 0;     // ms, one render of the curve
    int samples = 0;
    int dots = 0;
};

Figures measure(double factor)
{
    AnalogOutputParameter p;
    p.scaleType = 1;
    p.rangeMin = 0;
    p.rangeMax = 2000;
    p.gain = 0.005;
    p.offset = 0.0;
    std::vector<double> times;
    Figures f;
    QVector<double> x, y;
    for (int run = 0; run < 7; ++run) {
        p.gain = 0.005 + run * 1e-4;  // one spin-box change per run
        QElapsedTimer t;
        t.start();
        x = aoPlot::pressureSamples(p, factor);
        y = aoPlot::outputSamples(p, x, factor);
        const auto dots = aoPlot::valueDots(p, factor);
        times.push_back(t.nsecsElapsed() / 1e6);
        f.samples = x.size();
        f.dots = dots.size();
    }
    std::sort(times.begin(), times.end());
    f.recompute = times[times.size() / 2];

    QwtPlot plot;
    plot.resize(700, 450);
    auto* curve = new QwtPlotCurve("Analog Out");
    curve->setStyle(QwtPlotCurve::Steps);
    curve->attach(&plot);
    QElapsedTimer t;
    t.start();
    curve->setSamples(x, y);
    QImage img(700, 450, QImage::Format_ARGB32);
    QPainter painter(&img);
    QwtPlotRenderer().render(&plot, &painter, QRectF(0, 0, 700, 450));
    f.render = t.nsecsElapsed() / 1e6;
    return f;
}
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const Figures mbar = measure(1.0);
    const Figures mtorr = measure(750.061683);
    std::printf("mbar : %d samples, %d dots, recompute %.3f ms, curve render %.1f ms\n", mbar.samples, mbar.dots,
                mbar.recompute, mbar.render);
    std::printf("mTorr: %d samples, %d dots, recompute %.3f ms, curve render %.1f ms\n", mtorr.samples, mtorr.dots,
                mtorr.recompute, mtorr.render);
    std::printf("ratio wizard_mtorr_vs_mbar: %.1f\n", mtorr.recompute / std::max(mbar.recompute, 1e-6));
    return 0;
}
