// Vector export of long curves (raw points against the per-pixel-column drawing) and the CSV
// writer against writing the same text with a plain QFile.

#include "csvformat.h"
#include "fakeservices.h"
#include "plotunits.h"
#include "device.h"
#include "lmconf.h"
#include "measuredata.h"
#include "plot.h"
#include "plotcurve.h"
#include "plotrenderer.h"
#include "settingsmanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <memory>
#include <qwt_plot_curve.h>

namespace {

// The stream is flushed after each section, so its figures appear while the next section runs.
QTextStream out(stdout);

constexpr int Curves = 4;
constexpr int Samples = 1000000;

// The value is 10^(2 - 6t - k) with a ripple of ±30%. For k = 0 at i = 0 it is 100 and it falls
// towards 1e-4 at the end; k = 1 starts at 10 * (1 + 0.3 sin 1), about 12.5.
double valueAt(int k, int i)
{
    // Noisy pump-down curves, one decade apart.
    const double t = i / double(Samples);
    return std::pow(10.0, 2.0 - 6.0 * t - k) * (1.0 + 0.3 * std::sin(i * 0.37 + k));
}

// There is no constructor here; vectorBench sets md.device itself.
struct Channel
{
    device dev;
    measureData md;
};

struct Document
{
    QString path;
    qint64 bytes = 0;
    double ms = 0;
};

// Both plots get the same discard and layout flags, so only their curves differ. The time covers
// rendering and writing the file.
Document exportOnce(Plot& plot, const QString& path, const QString& format)
{
    PlotRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardLegend, true);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, true);
    renderer.setLayoutFlag(QwtPlotRenderer::FrameWithScales, true);
    QElapsedTimer timer;
    timer.start();
    const bool ok = renderer.renderDocument(&plot, path, format, QSizeF(224, 126), 85);
    Document d;
    d.ms = timer.nsecsElapsed() / 1e6;
    d.path = path;
    // A failed render reports -1 bytes, which keeps it apart from an empty file.
    d.bytes = ok ? QFileInfo(path).size() : -1;
    return d;
}

// Both SVGs are rasterised at the same fixed size on white, so differingShare can compare them
// pixel by pixel with no background taken from the plot.
QImage rasteriseSvg(const QString& path)
{
    QSvgRenderer svg(path);
    QImage image(1500, 844, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    svg.render(&p);
    return image;
}

// Share of pixels that differ by more than a faint anti-aliasing shade.
double differingShare(const QImage& a, const QImage& b)
{
    qint64 diff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64)
                ++diff;
    return double(diff) / (qint64(a.width()) * a.height());
}

double vectorBench(const QString& dir)
{
    // Decimated: the program's curves drawing per pixel column.
    Channel channels[Curves];
    Plot decimatedPlot;
    std::vector<std::unique_ptr<PlotCurve>> curves;
    for (int k = 0; k < Curves; ++k) {
        measureData& md = channels[k].md;
        md.device = &channels[k].dev;
        // Extreme starting values let the first sample set both minimum and maximum.
        md.minimum = 1e300;
        md.maximum = -1e300;
        for (int i = 0; i < Samples; ++i) {
            const double v = valueAt(k, i);
            md.times.append(i * 0.1);
            md.values.append(v);
            md.flags.append(0);
            md.minimum = std::min(md.minimum, v);
            md.maximum = std::max(md.maximum, v);
        }
        auto c = std::make_unique<PlotCurve>(QStringLiteral("Gauge %1").arg(k + 1));
        c->setDataPointer(&md);
        c->attachToPlot(&decimatedPlot);
        // The signal is emitted once the series is complete, so each curve picks up all its
        // samples.
        Q_EMIT md.new_data_available();
        curves.push_back(std::move(c));
    }
    decimatedPlot.resize(1200, 700);
    decimatedPlot.replot();

    // Full: the same points handed to the library's plain curve.
    Plot fullPlot;
    std::vector<std::unique_ptr<QwtPlotCurve>> plain;
    for (int k = 0; k < Curves; ++k) {
        QVector<QPointF> pts;
        pts.reserve(Samples);
        for (int i = 0; i < Samples; ++i)
            pts.append(QPointF(i * 0.1, valueAt(k, i) * PlotUnits::pressureFactor()));
        auto c = std::make_unique<QwtPlotCurve>(QStringLiteral("Gauge %1").arg(k + 1));
        // The same pen means the raster comparison measures where lines go, not their colour.
        c->setPen(curves[size_t(k)]->pen());
        c->setSamples(pts);
        c->attach(&fullPlot);
        plain.push_back(std::move(c));
    }
    fullPlot.resize(1200, 700);
    // The decimated plot's scale divisions are copied, so both plots map every point to the same
    // place.
    fullPlot.setAxisScaleDiv(QwtPlot::xBottom, decimatedPlot.axisScaleDiv(QwtPlot::xBottom));
    fullPlot.setAxisScaleDiv(QwtPlot::yLeft, decimatedPlot.axisScaleDiv(QwtPlot::yLeft));
    fullPlot.replot();

    double fullMs = 0;
    double decMs = 0;
    // Times for PDF and SVG are summed into the returned ratio.
    for (const QString format : {QStringLiteral("pdf"), QStringLiteral("svg")}) {
        const Document full = exportOnce(fullPlot, dir + "/full." + format, format);
        const Document dec = exportOnce(decimatedPlot, dir + "/decimated." + format, format);
        fullMs += full.ms;
        decMs += dec.ms;
        out << QStringLiteral("%1 full (4 x 1e6 raw points): %2 ms, %3 MB\n")
                   .arg(format)
                   .arg(full.ms, 0, 'f', 1)
                   .arg(full.bytes / 1e6, 0, 'f', 2);
        out << QStringLiteral("%1 decimated per pixel column: %2 ms, %3 MB (size ratio %4)\n")
                   .arg(format)
                   .arg(dec.ms, 0, 'f', 1)
                   .arg(dec.bytes / 1e6, 0, 'f', 3)
                   .arg(double(full.bytes) / qMax<qint64>(1, dec.bytes), 0, 'f', 1);
        // Only SVG is rasterised, since QSvgRenderer reads that format.
        if (format == QLatin1String("svg"))
            out << QStringLiteral("svg pixels differing (1500 x 844 raster): %1 %\n")
                       .arg(100.0 * differingShare(rasteriseSvg(full.path), rasteriseSvg(dec.path)), 0, 'f', 3);
        out.flush();
    }
    for (auto& c : curves)
        c->detachFromPlot();
    // The denominator is kept at 0.001 ms or more.
    return fullMs / qMax(0.001, decMs);
}

// Three million lines at 0.5 s apart; the values cycle through valueAt(0, i % Samples), so the
// curve repeats three times.
double csvBench(const QString& dir)
{
    constexpr int Lines = 3000000;
    CsvExportInput in;
    in.settings.decimal = CSVSettings::decimalPoint;
    in.settings.codec = CSVSettings::codecUTF8;
    in.locale = QLocale::c();
    in.startMs = QDateTime(QDate(2026, 12, 13), QTime(10, 0)).toMSecsSinceEpoch();
    in.dateFormat = QStringLiteral("dd.MM.yy");
    in.timeFormat = QStringLiteral("HH:mm:ss.zzz");
    in.unitText = QStringLiteral("mbar");
    CsvCurveData c;
    c.title = QStringLiteral("Gauge A");
    c.count = Lines;
    c.sample = [](int i) { return QPointF(i * 0.5, valueAt(0, i % Samples)); };
    in.curves << c;

    QElapsedTimer timer;
    timer.start();
    qint64 last = 0;
    qint64 longestGap = 0;
    int calls = 0;
    // The callback records the longest gap in ms between progress calls and runs pending events,
    // as a GUI would between updates.
    const CsvResult r = writeCsvFile(dir + "/export.csv", in, [&](int) {
        const qint64 now = timer.elapsed();
        longestGap = qMax(longestGap, now - last);
        last = now;
        ++calls;
        QCoreApplication::processEvents();
        return true;
    });
    const double exportMs = timer.nsecsElapsed() / 1e6;

    // The same text, formatted the plain way and written with a QFile: once with the local
    // time looked up per line (what a naive writer does), once with a fixed offset.
    auto plainWrite = [&](bool fixedOffset) {
        QElapsedTimer t0;
        t0.start();
        QFile f(dir + "/plain.csv");
        f.open(QIODevice::WriteOnly);
        const QLocale loc = QLocale::c();
        // The UTC offset is taken once from the start time; the fixed-offset pass reuses it for
        // every line instead of a lookup per line.
        const int offset = QDateTime::fromMSecsSinceEpoch(in.startMs).offsetFromUtc();
        f.write("\"Gauge A\"; ; ; ;\r\n\"Date\";\"Time\";\"Relative Time\";\"Pressure\";\r\n"
                "\"[dd.MM.yy]\";\"[HH:mm:ss.zzz]\";\"[sec.]\";\"[mbar]\";\r\n");
        for (int i = 0; i < Lines; ++i) {
            const double t = i * 0.5;
            const qint64 ms = in.startMs + qint64(t * 1000);
            const QDateTime when = fixedOffset ? QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset)
                                               : QDateTime::fromMSecsSinceEpoch(ms);
            const QString line = loc.toString(when, in.dateFormat) + ';' + loc.toString(when, in.timeFormat)
                                 + ';' + QString::number(t, 'f', 3) + ';'
                                 + QString::number(valueAt(0, i % Samples), 'e', 3) + ";\r\n";
            f.write(line.toUtf8());
        }
        return t0.nsecsElapsed() / 1e6;
    };
    // Both passes write plain.csv, so the size read below comes from the fixed-offset pass, which
    // is also the ratio's denominator.
    const double naiveMs = plainWrite(false);
    const double plainMs = plainWrite(true);
    const qint64 a = QFileInfo(dir + "/export.csv").size();
    const qint64 b = QFileInfo(dir + "/plain.csv").size();
    out << QStringLiteral("csv 3,000,000 lines: export %1 ms (%2 MB, result %3), plain QFile %4 ms (%5 MB)\n")
               .arg(exportMs, 0, 'f', 0)
               .arg(a / 1e6, 0, 'f', 1)
               .arg(r == CsvResult::Ok ? "ok" : "failed")
               .arg(plainMs, 0, 'f', 0)
               .arg(b / 1e6, 0, 'f', 1);
    out << QStringLiteral("csv plain QFile with a local-time lookup per line: %1 ms\n").arg(naiveMs, 0, 'f', 0);
    out << QStringLiteral("csv progress: %1 updates, longest gap %2 ms\n").arg(calls).arg(longestGap);
    out.flush();
    return exportMs / plainMs;
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set unconditionally here, unlike the other benches.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    lmConf conf;
    // The settings are kept in an INI file inside the temporary directory, which goes away with
    // it.
    QSettings store(dir.filePath("s.ini"), QSettings::IniFormat);
    settingsManager manager(&store, &conf);
    FakeServices services;
    services.settings = &manager;

    // The argument "csv" skips the vector bench; its ratio then stays 0 and is not printed.
    const bool csvOnly = argc > 1 && QByteArray(argv[1]) == "csv";
    const double vector = csvOnly ? 0.0 : vectorBench(dir.path());
    const double csvRatio = csvBench(dir.path());
    out << QStringLiteral("ratio csv_vs_plain: %1\n").arg(csvRatio, 0, 'f', 2);
    if (!csvOnly)
        out << QStringLiteral("ratio vector_export_full_vs_decimated: %1\n").arg(vector, 0, 'f', 1);
    return 0;
}
