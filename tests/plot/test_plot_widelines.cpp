#include "curvepainters.h"
#include "plot.h"
#include "plotcurve.h"
#include "plotpressure.h"
#include "plottestsupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QSvgGenerator>
#include <QPaintEngine>
#include <QtTest>
#include <qwt_plot_canvas.h>

#include <cmath>
#include <functional>

// A line of a pen wider than one pixel, drawn on a raster device in filled pieces, shows the
// pixels the ordinary stroke shows; every other device keeps the ordinary stroke.
class WideLinesTest : public QObject
{
    Q_OBJECT
private slots:
    void piecesMatchStroke_data();
    void piecesMatchStroke();
    void curveMatchesStroke_data();
    void curveMatchesStroke();
    void onlyAliasedRasterDrawsInPieces_data();
    void onlyAliasedRasterDrawsInPieces();
    void otherEnginesGetPolylines();
};

namespace {
constexpr int W = 420, H = 300;

QImage blank()
{
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

QPen penOf(double width, Qt::PenCapStyle cap = Qt::SquareCap)
{
    return QPen(QBrush(QColor(20, 40, 200)), width, Qt::SolidLine, cap, Qt::BevelJoin);
}

// What a decimated curve hands the painter: per pixel column first, lowest, highest and last.
QPolygon columns(int x0, int x1, const std::function<int(int, int)>& y)
{
    QPolygon line;
    for (int x = x0; x <= x1; ++x)
        for (int k = 0; k < 4; ++k) {
            const QPoint p(x, y(x, k));
            if (line.isEmpty() || line.last() != p)
                line << p;
        }
    return line;
}

// Pixels that differ, and the pixels inked in a.
struct Difference
{
    int count = 0;
    int ink = 0;
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            d.ink += a.pixel(x, y) != qRgb(255, 255, 255);
            d.count += a.pixel(x, y) != b.pixel(x, y);
        }
    return d;
}
}

void WideLinesTest::piecesMatchStroke_data()
{
    QTest::addColumn<QPolygon>("line");
    QTest::addColumn<QPen>("pen");

    const QPolygon spikes = columns(10, 400, [](int x, int k) {
        const bool spike = x % 37 == 0;
        return k == 1 && spike ? 20 + x % 50 : k == 2 && x % 53 == 0 ? 280 : 150 + (x % 7) - 3;
    });
    const QPolygon flat = columns(10, 400, [](int x, int) { return x < 200 ? 100 : 101; });
    const QPolygon steepEdges = columns(10, 400, [](int x, int k) {
        return (x / 40) % 2 ? (k < 2 ? 40 : 260) : (k < 2 ? 260 : 40) + (x % 3);
    });
    // Noisy columns whose first and last points lie inside their vertical run.
    QPolygon noise = columns(10, 400, [](int x, int k) {
        const int h = (x * 7919 + k * 104729) % 97;
        return 100 + (k == 1 ? -h / 2 : k == 2 ? h : h / 4);
    });
    // A gap: the readings go on further right and far lower, joined by a long slanted line.
    QPolygon gap = columns(10, 150, [](int x, int) { return 60 + x / 10; });
    gap += columns(290, 400, [](int x, int k) { return 240 - (x % 5) * k; });
    const QPolygon reversal(QVector<QPoint>{{50, 50}, {50, 250}, {50, 60}, {51, 60}, {51, 240}, {300, 239}, {301, 20}});
    const QPolygon diagonals(
        QVector<QPoint>{{10, 290}, {60, 10}, {110, 289}, {113, 11}, {400, 12}, {402, 280}, {30, 281}});
    const QPolygon oneSegment(QVector<QPoint>{{30, 30}, {200, 31}});
    const QPolygon stairs = columns(10, 400, [](int x, int k) { return 20 + (x / 9) * 2 + (k > 1 ? 1 : 0); });
    // Lines that end where the readings stop (a gap or an underrange sample follows): on a flat
    // run, on a step down, on a short rise.
    const QPolygon endsOnRun(QVector<QPoint>{{20, 200}, {20, 150}, {180, 150}, {181, 150}, {250, 150}});
    const QPolygon endsOnStep(QVector<QPoint>{{20, 100}, {200, 100}, {200, 160}, {201, 160}, {201, 230}});
    const QPolygon endsOnRise(QVector<QPoint>{{20, 100}, {200, 100}, {203, 97}});
    // Square steps: 90-degree corners turning both ways.
    const QPolygon corners(QVector<QPoint>{{20, 250}, {20, 50}, {120, 50}, {120, 200}, {220, 200}, {220, 60},
                                           {400, 60}});
    // Slow drifts: joins of only a few degrees, between runs and slanted segments.
    const QPolygon shallow(QVector<QPoint>{{10, 150}, {120, 150}, {250, 147}, {400, 146}, {400, 145},
                                           {260, 120}, {20, 118}});

    struct Shape
    {
        const char* name;
        QPolygon line;
    } shapes[] = {{"spikes", spikes},       {"flat run", flat},       {"steep edges", steepEdges},
                  {"noisy columns", noise}, {"gap", gap},             {"reversals", reversal},
                  {"diagonals", diagonals}, {"stairs", stairs},       {"one segment", oneSegment},
                  {"ends on a run", endsOnRun}, {"ends on a step", endsOnStep}, {"ends on a rise", endsOnRise},
                  {"90-degree corners", corners}, {"shallow joins", shallow}};
    for (const Shape& s : shapes) {
        // The pen of the window's rows, then other widths the curve dialog offers.
        QTest::addRow("%s, 2 px", s.name) << s.line << penOf(2);
        QTest::addRow("%s, 2 px flat cap", s.name) << s.line << penOf(2, Qt::FlatCap);
        QTest::addRow("%s, 3 px", s.name) << s.line << penOf(3);
        QTest::addRow("%s, 5 px", s.name) << s.line << penOf(5);
    }
}

void WideLinesTest::piecesMatchStroke()
{
    QFETCH(QPolygon, line);
    QFETCH(QPen, pen);

    QImage stroked = blank(), pieces = blank();
    {
        QPainter p(&stroked);
        p.setPen(pen);
        p.drawPolyline(line);
    }
    {
        QPainter p(&pieces);
        p.setPen(pen);
        QVERIFY(WidePolyline::drawsInPieces(&p, pen));
        WidePolyline::draw(&p, line);
        // The painter is left as it was found.
        QCOMPARE(p.pen(), pen);
        QCOMPARE(p.brush().style(), Qt::NoBrush);
    }
    const Difference d = compare(stroked, pieces);
    QVERIFY(d.ink > 0);
    QCOMPARE(d.count, 0);
}

void WideLinesTest::curveMatchesStroke_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("painting");

    for (double width : {2.0, 3.0, 5.0}) {
        const QByteArray w = QByteArray::number(width);
        QTest::newRow(w + " px") << width << "plain";
        // Stroked, not in pieces: the lines still reach the painter whole, with their joins.
        QTest::newRow(w + " px, antialiased") << width << "antialiased";
        QTest::newRow(w + " px, old rounding") << width << "qt4";
    }
}

// A whole curve with wide pens: lost readings, a sensor fault, spikes, flat runs and steep
// edges on the logarithmic axis. A picture records the ordinary strokes of whole lines;
// played back on an image it must show what the curve draws on the image directly.
void WideLinesTest::curveMatchesStroke()
{
    QFETCH(double, width);
    QFETCH(QString, painting);
    auto prepare = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, painting == QLatin1String("antialiased"));
        p.setRenderHint(QPainter::Qt4CompatiblePainting, painting == QLatin1String("qt4"));
    };
    TestUnits units;
    PlotPressure plot;
    plot.setLegendVisible(false);
    FakeChannel channel;
    PlotCurve curve(QStringLiteral("A"));
    curve.setDataPointer(&channel.md);
    curve.setPen(QColor(Qt::black), width, Qt::SolidLine);
    curve.setColor(QColor(200, 30, 30));
    curve.attachToPlot(&plot);
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        double v = 1e-3 * (1.0 + 0.5 * ((i / 1000) % 10));
        if (i % 20011 == 0)
            v = 900.0;  // a spike
        if (i > 60000 && i < 70000)
            v = 2e-6;  // a flat run far down
        if (i % 30011 == 5 || (i > 140000 && i < 150000))
            v = std::nan("");  // lost readings, one long stretch of them
        channel.add(i * 0.1, v, 0, false);
        if (i == 120000)
            channel.addError(i * 0.1 + 0.05, false);
    }
    Q_EMIT channel.md.new_data_available();
    plot.resize(W + 100, H + 100);
    plot.show();
    plot.setAxisScale(QwtPlot::xBottom, -100, n * 0.1 + 100);
    plot.setAxisScale(QwtPlot::yLeft, 1e-7, 1e4);
    plot.replot();

    const QRectF canvas = plot.canvas()->contentsRect();
    const QwtScaleMap xMap = plot.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap yMap = plot.canvasMap(QwtPlot::yLeft);
    QImage direct(canvas.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::white);
    QImage replayed = direct;
    {
        QPainter p(&direct);
        prepare(p);
        curve.draw(&p, xMap, yMap, canvas);
    }
    QPicture picture;
    {
        QPainter p(&picture);
        curve.draw(&p, xMap, yMap, canvas);
    }
    {
        QPainter p(&replayed);
        prepare(p);
        picture.play(&p);
    }
    const Difference d = compare(replayed, direct);
    QVERIFY2(d.ink > 1000, qPrintable(QString::number(d.ink)));
    QCOMPARE(d.count, 0);
}

void WideLinesTest::onlyAliasedRasterDrawsInPieces_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<bool>("pieces");

    QPen dashed = penOf(2);
    dashed.setStyle(Qt::DashLine);
    QPen translucent = penOf(2);
    translucent.setColor(QColor(0, 0, 255, 128));
    QPen round = penOf(2);
    round.setJoinStyle(Qt::RoundJoin);
    QPen gradient = penOf(2);
    gradient.setBrush(QLinearGradient(0, 0, 100, 0));

    QTest::newRow("image, 2 px") << "image" << penOf(2) << true;
    QTest::newRow("image moved") << "moved" << penOf(2) << true;
    QTest::newRow("image, 1 px") << "image" << penOf(1) << false;
    QTest::newRow("image, hairline") << "image" << penOf(0) << false;
    QTest::newRow("image, dashed") << "image" << dashed << false;
    QTest::newRow("image, translucent") << "image" << translucent << false;
    QTest::newRow("image, round join") << "image" << round << false;
    QTest::newRow("image, gradient") << "image" << gradient << false;
    QTest::newRow("image, antialiased") << "antialiased" << penOf(2) << false;
    QTest::newRow("image, old rounding") << "qt4" << penOf(2) << false;
    QTest::newRow("image, scaled") << "scaled" << penOf(2) << false;
    QTest::newRow("image, other composition") << "xor" << penOf(2) << false;
    QTest::newRow("picture") << "picture" << penOf(2) << false;
    QTest::newRow("svg") << "svg" << penOf(2) << false;
    QTest::newRow("pdf") << "pdf" << penOf(2) << false;
}

void WideLinesTest::onlyAliasedRasterDrawsInPieces()
{
    QFETCH(QString, device);
    QFETCH(QPen, pen);
    QFETCH(bool, pieces);

    QImage image = blank();
    QPicture picture;
    QBuffer svgOut, pdfOut;
    QSvgGenerator svg;
    svg.setOutputDevice(&svgOut);
    QPdfWriter pdf(&pdfOut);
    QPaintDevice* target = &image;
    if (device == QLatin1String("picture"))
        target = &picture;
    else if (device == QLatin1String("svg"))
        target = &svg;
    else if (device == QLatin1String("pdf"))
        target = &pdf;
    QPainter p(target);
    if (device == QLatin1String("moved"))
        p.translate(12, 7);
    if (device == QLatin1String("scaled"))
        p.scale(2, 2);
    if (device == QLatin1String("antialiased"))
        p.setRenderHint(QPainter::Antialiasing);
    if (device == QLatin1String("qt4"))
        p.setRenderHint(QPainter::Qt4CompatiblePainting);
    if (device == QLatin1String("xor"))
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QCOMPARE(WidePolyline::drawsInPieces(&p, pen), pieces);
}

namespace {
// A device whose engine only counts what it is asked to draw: polylines, or filled shapes.
class CountingEngine : public QPaintEngine
{
public:
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode mode) override
    {
        ++(mode == PolylineMode ? polylines : filled);
    }
    void drawPolygon(const QPoint*, int, PolygonDrawMode mode) override
    {
        ++(mode == PolylineMode ? polylines : filled);
    }
    void drawRects(const QRectF*, int) override { ++filled; }
    void drawRects(const QRect*, int) override { ++filled; }
    void drawPath(const QPainterPath&) override { ++filled; }
    int polylines = 0;
    int filled = 0;
};

class CountingDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return W;
        case PdmHeight: return H;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        default: return QPaintDevice::metric(m);
        }
    }
    mutable CountingEngine engine;
};
}

// Printers, pictures and other engines get the curve as polylines with its pen.
void WideLinesTest::otherEnginesGetPolylines()
{
    TestUnits units;
    PlotPressure plot;
    FakeChannel channel;
    PlotCurve curve(QStringLiteral("A"));
    curve.setDataPointer(&channel.md);
    curve.setPen(QColor(Qt::black), 2.0, Qt::SolidLine);
    curve.attachToPlot(&plot);
    for (int i = 0; i < 20000; ++i)
        channel.add(i * 0.1, 1e-3 * (1.0 + 0.5 * ((i / 100) % 10)), 0, false);
    Q_EMIT channel.md.new_data_available();
    plot.resize(W, H);
    plot.replot();

    CountingDevice device;
    {
        QPainter p(&device);
        curve.draw(&p, plot.canvasMap(QwtPlot::xBottom), plot.canvasMap(QwtPlot::yLeft),
                   plot.canvas()->contentsRect());
    }
    QVERIFY(device.engine.polylines > 0);
    QCOMPARE(device.engine.filled, 0);
}

QTEST_MAIN(WideLinesTest)
#include "test_plot_widelines.moc"
