/*
 * Builds a titled plot with two coloured curves, each reading its own FakeChannel filled with 200
 * samples, sized and replotted so export tests have something drawn to render. inkShare measures
 * how much of an image is drawn, and rasterisePdf turns an exported PDF into an image for it,
 * giving a null image that inkShare counts as 0.
 */
#pragma once
// A measurement plot with two curves on a throw-away settings store, for the export tests.

#include "../plot/plottestsupport.h"
#include "plot.h"
#include "plotcurve.h"

#include <QDateTime>
#include <QImage>
#include <cmath>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

struct ExportFixture
{
    ExportFixture()
    {
        plot.setTitle(QStringLiteral("Chamber A"));
        plot.setStartTime(QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)).toMSecsSinceEpoch());
        for (int k = 0; k < 2; ++k) {
            auto* c = new PlotCurve(k == 0 ? QStringLiteral("Gauge A") : QStringLiteral("Gauge B"));
            // The curve reads the channel's data through this pointer, so channels must outlive
            // curves, which the destructor deletes first.
            c->setDataPointer(&channels[k].md);
            c->setColor(k == 0 ? Qt::red : Qt::blue);
            c->attachToPlot(&plot);
            curves[k] = c;
        }
        for (int i = 0; i < 200; ++i) {
            // Channel 0 falls one decade every 25 samples, from 1000 at i = 0 to about 1.1e-5 at i
            // = 199; channel 1 swings between 1e-3 and 3e-3.
            channels[0].add(i, 1000.0 * std::pow(10.0, -i / 25.0));
            channels[1].add(i, 2e-3 * (1.0 + 0.5 * std::sin(i / 10.0)));
        }
        plot.resize(800, 600);
        plot.replot();
    }
    ~ExportFixture()
    {
        for (PlotCurve* c : curves) {
            // Each curve is detached before it is deleted, while the plot is still alive.
            c->detachFromPlot();
            delete c;
        }
    }

    TestUnits units;
    FakeChannel channels[2];
    Plot plot;
    PlotCurve* curves[2] = {};
};

// Share of pixels that are clearly not white.
inline double inkShare(const QImage& image)
{
    if (image.isNull())
        return 0;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    qint64 ink = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(line[x]) < 200)
                ++ink;
    }
    // For example, 48000 dark pixels in an 800 by 600 image give 0.1.
    return double(ink) / (qint64(img.width()) * img.height());
}

// Rasterises the first page of a PDF with pdftoppm; a null image when that is not possible.
inline QImage rasterisePdf(const QString& pdf, int dpi, const QString& outBase)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return QImage();
    QProcess p;
    p.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, outBase});
    // A run longer than 60 s or a nonzero exit code yields a null image.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QImage();
    // With -singlefile, pdftoppm writes the page to outBase with ".png" appended.
    return QImage(outBase + QStringLiteral(".png"));
}
