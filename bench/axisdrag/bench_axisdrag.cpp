// Dragging the axis range slider over a plot of 4 long curves: how many redraws happen and
// how long each slider step takes, for 4 x 3,000,000 against 4 x 30,000 samples. The mouse
// is emulated at 250 moves per second; a drag that keeps up takes 4 ms per step whatever the
// data, a drag that redraws on every step falls behind as the curves grow.
#include "axisrangedialog.h"
#include "device.h"
#include "measuredata.h"
#include "plot.h"
#include "plotcurve.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <qwt_plot_canvas.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// The constructor points md.device at this struct's own dev member, so a copy would still point at
// the original's dev; drag keeps each Channel behind a unique_ptr so its address stays fixed while
// the vector grows.
struct Channel
{
    Channel() { md.device = &dev; }
    device dev;
    measureData md;
};

struct Result
{
    // steps is the number of slider positions visited, and replots counts the plotReploted signals
    // during the drag only.
    int steps = 0;
    int replots = 0;
    // Wall time per step includes the paced waits, so it can't fall below kMoveIntervalMs;
    // handlerPerStepUs counts only the time inside setValue.
    double wallPerStepMs = 0;
    double handlerPerStepUs = 0;
    // This is the mean of a doReplot plus a forced canvas repaint, measured before the dialog
    // opens.
    double replotMs = 0;
};

// Step k is due (k+1) * 4 ms after the drag starts, so an early step waits and a late one never
// catches up; the wall time per step stays at 4 ms only while the work fits.
const int kMoveIntervalMs = 4;

Result drag(int samples, bool logarithmic)
{
    // The fixed seed gives every run and both axis modes the same data.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 0.03);
    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<std::unique_ptr<PlotCurve>> curves;
    Plot plot;
    plot.setLogarithmicAxisY(logarithmic);
    plot.resize(1535, 873);
    plot.show();
    for (int c = 0; c < 4; ++c) {
        channels.emplace_back(new Channel);
        measureData& md = channels.back()->md;
        for (int i = 0; i < samples; ++i) {
            const double x = double(i) / samples;
            // The values decay from about 1000 down to a floor: for c = 0 at x near 1, 1000 *
            // e^-20 is about 2.06e-6, and adding 1e-6 gives about 3.06e-6, then a multiplicative
            // noise factor near 1 is applied. The 1e-7 lower bound of the log axis therefore keeps
            // every curve inside.
            const double v = (1000.0 * std::exp(-20.0 * x) + 1e-6 * (1 + c)) * std::exp(noise(rng));
            md.times.append(i * 0.1);
            md.values.append(v);
            md.flags.append(0);
            // The check i == 0 seeds minimum and maximum from the first sample, whatever their
            // defaults are.
            if (i == 0 || v < md.minimum)
                md.minimum = v;
            if (i == 0 || v > md.maximum)
                md.maximum = v;
        }
        curves.emplace_back(new PlotCurve(QStringLiteral("Gauge %1").arg(c + 1)));
        curves.back()->setDataPointer(&md);
        curves.back()->attachToPlot(&plot);
        curves.back()->newCurveData();
    }
    // Times are i * 0.1, so the x axis spans exactly the series.
    plot.setAxisScale(QwtPlot::xBottom, 0, samples * 0.1);
    // A logarithmic scale cannot start at 0, so that mode starts at 1e-7.
    plot.setAxisScale(QwtPlot::yLeft, logarithmic ? 1e-7 : 0.0, 1000.0);
    plot.doReplot();
    QApplication::processEvents();

    Result r;
    QElapsedTimer t;
    t.start();
    const int probes = 3;
    // Three probes are averaged into replotMs.
    for (int i = 0; i < probes; ++i) {
        plot.doReplot();
        plot.canvas()->repaint();  // the redraw proper happens at the paint
    }
    r.replotMs = double(t.nsecsElapsed()) / 1e6 / probes;

    ui_plotaxes dialog(&plot);
    dialog.setScaleFactor(1.0);
    dialog.setPlot(&plot);
    dialog.show();
    QApplication::processEvents();
    auto* slider = dialog.findChild<QSlider*>(QStringLiteral("horizontalSliderMax"));
    int replots = 0;
    // The counter is connected only after setup, so the replots made while building the plot are
    // not counted.
    QObject::connect(&plot, &Plot::plotReploted, [&replots] { ++replots; });

    // Down across the whole range and back up again.
    std::vector<int> path;
    // The path goes from maximum down to minimum and back up, both ends inclusive, so the minimum
    // is visited twice in a row; a range of 0..100 gives 202 steps.
    for (int v = slider->maximum(); v >= slider->minimum(); --v)
        path.push_back(v);
    for (int v = slider->minimum(); v <= slider->maximum(); ++v)
        path.push_back(v);

    qint64 handlerNs = 0;
    QElapsedTimer wall;
    wall.start();
    for (size_t k = 0; k < path.size(); ++k) {
        QElapsedTimer h;
        h.start();
        slider->setValue(path[k]);
        handlerNs += h.nsecsElapsed();
        const qint64 due = qint64(k + 1) * kMoveIntervalMs;
        // Events run in 1 ms slices until the step is due, so queued replots and paints land in
        // the wall time but not in the handler time.
        while (wall.elapsed() < due)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    dialog.done(QDialog::Accepted);
    r.steps = int(path.size());
    r.replots = replots;
    r.wallPerStepMs = double(wall.nsecsElapsed()) / 1e6 / r.steps;
    r.handlerPerStepUs = double(handlerNs) / 1e3 / r.steps;
    // The plot is declared after the curves and is destroyed before them, so the curves leave it
    // first.
    for (auto& c : curves)
        c->detachFromPlot();
    return r;
}

void print(const char* name, int samples, const Result& r)
{
    std::printf("%-6s 4 x %8d samples: %5d slider steps, %5d replots, %7.3f ms per step (wall), "
                "%8.1f us per step (handler), %7.2f ms per full replot\n",
                name, samples, r.steps, r.replots, r.wallPerStepMs, r.handlerPerStepUs, r.replotMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("mouse moves every %d ms\n", kMoveIntervalMs);
    const Result logSmall = drag(30000, true);
    print("log", 30000, logSmall);
    const Result logLarge = drag(3000000, true);
    print("log", 3000000, logLarge);
    const Result linSmall = drag(30000, false);
    print("linear", 30000, linSmall);
    const Result linLarge = drag(3000000, false);
    print("linear", 3000000, linLarge);
    // Per-step wall time is averaged over both axis modes, weighted by step count; if every step
    // takes 4 ms, the ratio is 1.00.
    const double steps = linSmall.steps + logSmall.steps;
    const double small = (linSmall.wallPerStepMs * linSmall.steps + logSmall.wallPerStepMs * logSmall.steps) / steps;
    const double large = (linLarge.wallPerStepMs * linLarge.steps + logLarge.wallPerStepMs * logLarge.steps) / steps;
    std::printf("ratio axis_drag_3m_vs_30k: %.2f\n", large / small);
    return 0;
}
