// The analog-output wizard after one spin-box change, linear mode, 0-2000 mbar: shown in mTorr
// (about 1.5 million samples) against mbar. Measured on the dialog itself: the change computes
// the drawn curve (a few outputs per bucket, not every sample's) and the dots, and the plot is
// drawn once afterwards. Printed beside it: that computation alone, the full recomputation of
// every sample's output, and the cost of drawing all samples unreduced.

#include "aowizardplot.h"
#include "fakeservices.h"
#include "device_settings_baseclass.h"
#include "page_aowizard.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_renderer.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
struct Figures
{
    double change = 0;     // ms, median: spin-box change in the wizard, then one drawing of its plot
    double recompute = 0;  // ms, median: drawn curve and dots alone, as a change computes them
    double full = 0;       // ms, median: every sample's output, reduced afterwards
    double rawRender = 0;  // ms: drawing every sample without reduction
    int samples = 0;
    int dots = 0;       // value dots placed
    int drawnDots = 0;  // of those, drawn and labelled
    int canvasWidth = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Figures measure(const QString& unit, double factor)
{
    FakeServices services;
    services.fixPressureUnit(unit, factor);
    AnalogOutputParameter p;
    p.scaleType = 1;
    p.rangeMin = 0;
    p.rangeMax = 2000;
    p.gain = 0.005;
    p.offset = 0.0;
    Figures f;

    ui_device_settings_analog_output wizard(QStringLiteral("V"), p, nullptr);
    wizard.resize(1092, 691);
    // Shown, so the plot has its real canvas width (how many dots fit apart depends on it).
    wizard.show();
    QApplication::processEvents();
    auto* gain = wizard.findChild<QDoubleSpinBox*>("doubleSpinBoxGain");
    QwtPlot* plot = wizard.findChild<QwtPlot*>();
    std::vector<double> changes;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        gain->setValue(0.005 + (run + 1) * 1e-4);
        QImage img(plot->size(), QImage::Format_ARGB32);
        QPainter painter(&img);
        QwtPlotRenderer().render(plot, &painter, QRectF(QPointF(0, 0), plot->size()));
        changes.push_back(t.nsecsElapsed() / 1e6);
    }
    f.change = median(changes);
    f.samples = wizard.samplesX().size();
    f.dots = wizard.dots().size();
    for (const QwtPlotMarker* m : wizard.dots())
        f.drawnDots += m->isVisible();
    f.canvasWidth = plot->canvas()->width();

    std::vector<double> pure, full;
    const QVector<double> x = aoPlot::pressureSamples(p, factor);
    const int rising = aoPlot::risingFrom(x);
    QVector<double> y, rx, ry;
    for (int run = 0; run < 7; ++run) {
        p.gain = 0.005 + run * 1e-4;
        QElapsedTimer t;
        t.start();
        aoPlot::reduceCharacteristic(p, x, rising, factor, 4000, &rx, &ry);
        aoPlot::valueDots(p, factor);
        pure.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        y = aoPlot::outputSamples(p, x, factor);
        aoPlot::reduceForDrawing(x, y, 4000, &rx, &ry);
        full.push_back(t.nsecsElapsed() / 1e6);
    }
    f.recompute = median(pure);
    f.full = median(full);

    QwtPlot raw;
    raw.resize(700, 450);
    auto* curve = new QwtPlotCurve;
    curve->setStyle(QwtPlotCurve::Steps);
    curve->attach(&raw);
    QElapsedTimer t;
    t.start();
    curve->setSamples(x, y);
    QImage img(700, 450, QImage::Format_ARGB32);
    QPainter painter(&img);
    QwtPlotRenderer().render(&raw, &painter, QRectF(0, 0, 700, 450));
    f.rawRender = t.nsecsElapsed() / 1e6;
    return f;
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Figures mbar = measure(QStringLiteral("mbar"), 1.0);
    const Figures mtorr = measure(QStringLiteral("mTorr"), 750.061683);
    for (const auto& r : {std::make_pair("mbar ", mbar), std::make_pair("mTorr", mtorr)})
        std::printf("%s: %d samples, %d dots placed, %d drawn on a %d px canvas; wizard change+draw %.2f ms; "
                    "curve and dots alone %.2f ms (every sample's output %.2f ms); drawing all samples unreduced "
                    "%.1f ms\n",
                    r.first, r.second.samples, r.second.dots, r.second.drawnDots, r.second.canvasWidth,
                    r.second.change, r.second.recompute, r.second.full, r.second.rawRender);
    std::fflush(stdout);
    std::printf("ratio wizard_mtorr_vs_mbar: %.1f\n", mtorr.change / std::max(mbar.change, 1e-6));
    return 0;
}
