#include "markercurve.h"
#include "plot.h"
#include "plotcurve.h"
#include "plotpictures.h"
#include "plottestsupport.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <qwt_plot_canvas.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_renderer.h>

#include <cmath>

// A curve and its status symbols run to their last sample on whatever device they are drawn:
// the canvas, a picture of another size than the widget, a printer.
class RenderingTest : public QObject
{
    Q_OBJECT
private slots:
    void curvesReachLastSample_data();
    void curvesReachLastSample();
    void statusSymbolsOnEveryDevice_data();
    void statusSymbolsOnEveryDevice();
};

namespace {
// Two curves over 200 s: one falling over decades, one wobbling around 2e-3.
struct TwoCurves
{
    explicit TwoCurves(int n)
    {
        plot.setTitle(QStringLiteral("Chamber A"));
        plot.setStartTime(QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)).toMSecsSinceEpoch());
        // The legend box sits in the canvas over the lines; these checks are about the lines.
        plot.setLegendVisible(false);
        for (int k = 0; k < 2; ++k) {
            curves[k] = new PlotCurve(k == 0 ? QStringLiteral("A") : QStringLiteral("B"));
            curves[k]->setDataPointer(&channels[k].md);
            curves[k]->setColor(k == 0 ? Qt::red : Qt::blue);
            curves[k]->attachToPlot(&plot);
        }
        const double dt = 199.0 / (n - 1);
        for (int i = 0; i < n; ++i) {
            channels[0].add(i * dt, 1000.0 * std::pow(10.0, -i * dt / 25.0), 0, false);
            channels[1].add(i * dt, 2e-3 * (1.0 + 0.5 * std::sin(i * dt / 10.0)), 0, false);
        }
        for (FakeChannel& c : channels)
            Q_EMIT c.md.new_data_available();
        // The place the drawing must reach, drawn by the library over everything.
        edge.setLineStyle(QwtPlotMarker::VLine);
        edge.setLinePen(QColor(0, 200, 0), 0);
        edge.setZ(1000);
        edge.attach(&plot);
        plot.resize(800, 600);
        plot.replot();
    }
    ~TwoCurves()
    {
        edge.detach();
        for (PlotCurve* c : curves) {
            c->detachFromPlot();
            delete c;
        }
    }
    // Only curve k (and its status symbols) is drawn.
    void showOnly(int k, bool line = true)
    {
        for (int i = 0; i < 2; ++i) {
            curves[i]->setVisible(i == k && line);
            curves[i]->setMarkerCurvesVisible(i == k);
        }
    }

    TestUnits units;
    FakeChannel channels[2];
    Plot plot;
    PlotCurve* curves[2] = {};
    QwtPlotMarker edge;
};

bool dominated(QRgb p, int channel)
{
    const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
    return c[channel] > 100 && c[channel] - c[(channel + 1) % 3] > 60
           && c[channel] - c[(channel + 2) % 3] > 60;
}

// Rightmost column with a pixel mostly of channel 0 (red), 1 (green) or 2 (blue).
int lastColumn(const QImage& image, int channel)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int x = img.width() - 1; x >= 0; --x) {
        for (int y = 0; y < img.height(); ++y) {
            if (dominated(img.pixel(x, y), channel))
                return x;
        }
    }
    return -1;
}

void addDeviceRows(bool withPoints)
{
    struct Device { const char* name; QSize size; };
    const Device devices[] = {{"canvas", QSize(800, 600)}, {"canvas", QSize(260, 200)},
                              {"image", QSize(800, 600)},  {"image", QSize(600, 400)},
                              {"image", QSize(1600, 1200)}, {"image", QSize(200, 150)},
                              {"pdf", QSize(600, 400)}};
    for (bool log : {true, false}) {
        for (const Device& d : devices) {
            for (int n : withPoints ? QVector<int>{200, 20000} : QVector<int>{200}) {
                const QByteArray tag = QByteArray(log ? "log " : "linear ") + d.name + ' '
                                       + QByteArray::number(d.size.width()) + 'x'
                                       + QByteArray::number(d.size.height()) + ' '
                                       + QByteArray::number(n);
                QTest::newRow(tag.constData()) << log << QString::fromLatin1(d.name) << d.size << n;
            }
        }
    }
}
}

void RenderingTest::curvesReachLastSample_data()
{
    QTest::addColumn<bool>("logAxis");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("points");
    addDeviceRows(true);
}

void RenderingTest::curvesReachLastSample()
{
    QFETCH(bool, logAxis);
    QFETCH(QString, device);
    QFETCH(QSize, size);
    QFETCH(int, points);
    TwoCurves rig(points);
    rig.plot.setLogarithmicAxisY(logAxis);
    const double last = rig.channels[0].md.times.last();
    // The last sample inside the range, at its right edge, beyond it.
    for (double right : {250.0, last + 1.0, 150.0}) {
        rig.plot.setAxisScale(QwtPlot::xBottom, 0, right);
        rig.edge.setXValue(std::min(right, last));
        for (int k = 0; k < 2; ++k) {
            rig.showOnly(k);
            rig.plot.replot();
            const QImage img = renderOn(rig.plot, device, size);
            if (img.isNull())
                QSKIP("no PDF rasteriser");
            const int expected = lastColumn(img, 1);
            const int got = lastColumn(img, k == 0 ? 0 : 2);
            // A line a pixel wide on either side of the edge, and the rasteriser's rounding;
            // a line running on out of the range is cut a few pixels past the canvas.
            const int slack = 2 + img.width() / 800;
            const int overrun = right < last ? 3 * slack : slack;
            QVERIFY2(expected > 0 && got >= expected - slack && got <= expected + overrun,
                     qPrintable(QStringLiteral("curve %1 to %2 s ends at column %3 of %4, the last sample "
                                               "is at %5")
                                    .arg(k).arg(right).arg(got).arg(img.width()).arg(expected)));
        }
    }
}

void RenderingTest::statusSymbolsOnEveryDevice_data()
{
    QTest::addColumn<bool>("logAxis");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("points");
    addDeviceRows(false);
}

// An under-range reading alone at the end of a long series shows its symbol there.
void RenderingTest::statusSymbolsOnEveryDevice()
{
    QFETCH(bool, logAxis);
    QFETCH(QString, device);
    QFETCH(QSize, size);
    TwoCurves rig(2000);
    for (int k = 0; k < 2; ++k) {
        rig.channels[k].add(199.5, rig.channels[k].md.values.last(), 2);
        rig.channels[k].add(199.6, rig.channels[k].md.values.last(), 0);
    }
    rig.plot.setLogarithmicAxisY(logAxis);
    // Room below the lowest reading for the downward arrow.
    rig.plot.setAxisScale(QwtPlot::yLeft, logAxis ? 1e-8 : -500.0, logAxis ? 1e4 : 1500.0);
    rig.plot.setAxisScale(QwtPlot::xBottom, 0, 250);
    rig.edge.setXValue(199.5);
    for (int k = 0; k < 2; ++k) {
        rig.showOnly(k, false);
        rig.plot.replot();
        const QImage img = renderOn(rig.plot, device, size);
        if (img.isNull())
            QSKIP("no PDF rasteriser");
        const int expected = lastColumn(img, 1);
        const int got = lastColumn(img, k == 0 ? 0 : 2);
        // The arrow reaches a few pixels right of its point, more on a finer device.
        const int slack = 6 + 6 * img.width() / 800;
        QVERIFY2(expected > 0 && got >= expected - 1 && got <= expected + slack,
                 qPrintable(QStringLiteral("status symbol of curve %1 ends at column %2 of %3, the "
                                           "reading is at %4")
                                .arg(k).arg(got).arg(img.width()).arg(expected)));
    }
}

QTEST_MAIN(RenderingTest)
#include "test_plot_rendering.moc"
