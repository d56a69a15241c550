// Shows each plot and curve dialog over a live-looking plot with three curves and saves a
// picture of the screen per dialog: plotdialogs_showcase <output folder>.
#include "axisrangedialog.h"
#include "fakeservices.h"
#include "curvecomparedialog.h"
#include "curvesettingsdialog.h"
#include "device.h"
#include "lmconf.h"
#include "lmwdata.h"
#include "measuredata.h"
#include "plotcurve.h"
#include "plotpressure.h"
#include "plotsettingsdialog.h"
#include "settingsmanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <vector>

namespace {
// Spins the event loop until at least ms milliseconds have passed, handling events for up to 10 ms
// per pass, so layouts, repaints and window-manager moves land before a grab.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Window id 0 makes grabWindow take the whole primary screen rather than the dialog alone, so the
// plot behind it is in the picture. The dialog is hidden afterwards, so the next shot shows only
// the next dialog over the plot.
void shoot(QWidget* dialog, const QString& file)
{
    dialog->show();
    dialog->raise();
    settle(400);
    QApplication::primaryScreen()->grabWindow(0).save(file);
    dialog->hide();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Without an argument the pictures go to /tmp.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    QTemporaryDir dir;
    lmConf conf;
    // The store lives in a temporary directory that is removed when dir goes out of scope, so a
    // run leaves no settings behind.
    QSettings store(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    settingsManager manager(&store, &conf);
    FakeServices services;
    services.settings = &manager;

    // The plot sits at the screen's top-left corner, so dialogs moved to around (250, 150) overlap
    // it in every shot.
    PlotPressure plot;
    plot.setLogarithmicAxisY(true);
    plot.resize(1000, 700);
    plot.move(0, 0);
    // Each channel is held through unique_ptr, so its address stays fixed when the vector grows.
    // This matters because md.device points at dev and each curve keeps a pointer to md.
    struct Channel
    {
        Channel() { md.device = &dev; }
        device dev;
        measureData md;
    };
    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<std::unique_ptr<PlotCurve>> curves;
    const QColor colours[] = {QColor(0xda, 0x44, 0x53), QColor(0x29, 0x80, 0xb9), QColor(0x27, 0xae, 0x60)};
    for (int c = 0; c < 3; ++c) {
        channels.emplace_back(new Channel);
        for (int i = 0; i < 600; ++i) {
            // Exponential decay from 1000 with a time constant of 40, 65 or 90 samples for c = 0,
            // 1, 2, above a floor of 2e-6 * (c + 1) with a 5 % sine ripple. For example, c = 0 and
            // i = 0 give 1000.000002.
            const double v = 1000.0 * std::exp(-i / (40.0 + 25 * c)) + 2e-6 * (c + 1) * (1 + 0.05 * std::sin(i / 7.0));
            channels.back()->md.times.append(i);
            channels.back()->md.values.append(v);
            channels.back()->md.flags.append(0);
        }
        // Minimum and maximum are set by hand to the round decade bounds that the axis below
        // spans, not to the exact extremes of the samples.
        channels.back()->md.minimum = 1e-6;
        channels.back()->md.maximum = 1000;
        curves.emplace_back(new PlotCurve(QStringLiteral("Chamber gauge %1").arg(c + 1)));
        curves.back()->setDataPointer(&channels.back()->md);
        curves.back()->attachToPlot(&plot);
        curves.back()->newCurveData();
        curves.back()->setColor(colours[c]);
    }
    PlotSettings look = plot.getPlotSettings();
    look.title.enabled = true;
    look.title.text = QStringLiteral("Pump-down of chamber 2");
    plot.setPlotSettings(look);
    plot.setAxisScale(QwtPlot::yLeft, 1e-6, 2e3);
    plot.show();
    plot.doReplot();
    settle(300);

    ui_plot_settings settings;
    settings.setWindowTitle(QObject::tr("Current Plot Settings"));
    // Current-plot mode is given the plot to edit. The defaults dialog below gets false and no
    // plot.
    settings.setCurrentPlotMode(true);
    settings.setPointerPressurePlot(&plot);
    settings.move(250, 150);
    auto* tabs = settings.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    // One picture per tab, for indices 0 to 2.
    for (int t = 0; t < 3; ++t) {
        tabs->setCurrentIndex(t);
        shoot(&settings, out + QStringLiteral("/plotdlg-plotsettings-%1.png").arg(t));
    }

    ui_plot_settings defaults;
    defaults.setWindowTitle(QObject::tr("Default Plot Settings"));
    defaults.setCurrentPlotMode(false);
    defaults.move(250, 150);
    shoot(&defaults, out + QStringLiteral("/plotdlg-defaultsettings.png"));

    ui_curve_settings curve;
    curve.setNumOfSamples(600);
    curve.setCurvePointer(curves[1].get());
    curve.move(300, 100);
    shoot(&curve, out + QStringLiteral("/plotdlg-curvesettings.png"));

    // The plot is still logarithmic here, so this dialog shows its logarithmic page.
    ui_plotaxes logAxes(&plot);
    logAxes.setScaleFactor(1.0);
    logAxes.setPlot(&plot);
    logAxes.move(300, 200);
    shoot(&logAxes, out + QStringLiteral("/plotdlg-axislog.png"));
    logAxes.done(QDialog::Accepted);

    // Switching the plot to linear makes the next axis dialog show its linear page.
    plot.setLogarithmicAxisY(false);
    plot.setAxisScale(QwtPlot::yLeft, 0, 1000);
    plot.doReplot();
    ui_plotaxes linAxes(&plot);
    linAxes.setScaleFactor(1.0);
    linAxes.setPlot(&plot);
    linAxes.move(300, 200);
    shoot(&linAxes, out + QStringLiteral("/plotdlg-axislin.png"));
    linAxes.done(QDialog::Accepted);

    // first offers three curves, each with two values. second has a curve with no values, which
    // the compare dialog offers but disables, and a curve with one value. empty has no curves, so
    // it gets no group.
    lmwPlot first, second, empty;
    for (const char* n : {"Chamber gauge 1", "Chamber gauge 2", "Fore-vacuum"}) {
        auto* c = new lmwCurve;
        c->name = QString::fromLatin1(n);
        c->values = {1.0, 2.0};
        first.curves.append(c);
    }
    auto* unused = new lmwCurve;
    unused->name = QStringLiteral("Gauge without readings");
    second.curves.append(unused);
    auto* other = new lmwCurve;
    other->name = QStringLiteral("Load lock");
    other->values = {3.0};
    second.curves.append(other);
    ui_curve_compare compare({{QStringLiteral("Measurement 1"), &first},
                              {QStringLiteral("Empty window"), &empty},
                              {QStringLiteral("Measurement 2"), &second}});
    compare.move(300, 150);
    shoot(&compare, out + QStringLiteral("/plotdlg-compare.png"));

    // Curves are detached before returning, so none is still attached while the vectors and the
    // plot are torn down.
    for (auto& c : curves)
        c->detachFromPlot();
    return 0;
}
