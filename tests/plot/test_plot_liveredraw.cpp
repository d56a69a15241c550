// A live plot redraws from the lines it kept and skips view updates that would show
// nothing new. What it shows must stay, pixel for pixel, what a plot drawing the same
// samples from scratch shows.
#include "plotcanvas.h"
#include "plotcurve.h"
#include "plotpressure.h"
#include "plottestsupport.h"

#include <QImage>
#include <QtTest>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>

#include <cmath>
#include <memory>

namespace {

constexpr int curveCount = 3;

// Pump-downs with noise, one per curve; i is the sample number.
double pressure(int curve, int i)
{
    const double noise = 1.0 + 0.2 * std::sin(i * 0.37 + curve) * std::cos(i * 0.011);
    return (1000.0 / (curve + 1) * std::exp(-i / (3000.0 * (curve + 1))) + 1e-5 * (curve + 1)) * noise;
}

PlotPressure* newPlot()
{
    auto* plot = new PlotPressure;
    plot->resize(720, 460);
    plot->show();
    return plot;
}

// The plot of a running measurement, drawn at every view update.
class LiveRig
{
public:
    LiveRig()
    {
        plot.reset(newPlot());
        const QColor colours[] = {Qt::red, Qt::blue, Qt::darkGreen};
        for (int k = 0; k < curveCount; ++k) {
            curves[k] = std::make_unique<PlotCurve>(QStringLiteral("Gauge %1").arg(k + 1));
            curves[k]->setDataPointer(&channels[k].md);
            curves[k]->setColor(colours[k]);
            curves[k]->attachToPlot(plot.get());
        }
    }
    ~LiveRig()
    {
        for (auto& c : curves)
            c->detachFromPlot();
    }

    void append(int count, double step = 1.0)
    {
        for (int k = 0; k < curveCount; ++k) {
            FakeChannel& ch = channels[k];
            for (int i = 0; i < count; ++i) {
                const int s = ch.md.values.size();
                const double t = s == 0 ? 0.0 : ch.md.times.last() + step;
                ch.add(t, pressure(k, s), 0, false);
            }
            Q_EMIT ch.md.new_data_available();
        }
    }
    // The legend lists a curve shown again after the others, a fresh plot in its own order.
    void setLegendVisible(bool on)
    {
        legend = on;
        plot->setLegendVisible(on);
    }
    void setScales(double x0, double x1, double y0, double y1)
    {
        plot->setAxisScale(QwtPlot::xBottom, x0, x1);
        plot->setAxisScale(QwtPlot::yLeft, y0, y1);
    }
    // What the window shows after its view update.
    QImage shown()
    {
        plot->updateView();
        return plot->grab().toImage();
    }
    // The same samples, look and axes drawn by a plot that never drew before.
    QImage drawnFromScratch()
    {
        std::unique_ptr<PlotPressure> fresh(newPlot());
        fresh->resize(plot->size());
        fresh->setLegendVisible(legend);
        if (fresh->isLogarithmicAxisY() != plot->isLogarithmicAxisY())
            fresh->setLogarithmicAxisY(plot->isLogarithmicAxisY());
        std::unique_ptr<PlotCurve> copies[curveCount];
        for (int k = 0; k < curveCount; ++k) {
            copies[k] = std::make_unique<PlotCurve>(curves[k]->title().text());
            copies[k]->setDataPointer(&channels[k].md);
            copies[k]->setColor(curves[k]->pen().color());
            copies[k]->attachToPlot(fresh.get());
            copies[k]->newCurveData();
            copies[k]->setCurveVisible(curves[k]->isVisible());
        }
        for (int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft)}) {
            const QwtScaleDiv& div = plot->axisScaleDiv(axis);
            fresh->setAxisScale(axis, div.lowerBound(), div.upperBound());
        }
        fresh->replot();
        const QImage image = fresh->grab().toImage();
        for (auto& c : copies)
            c->detachFromPlot();
        return image;
    }

    TestUnits units;
    FakeChannel channels[curveCount];
    std::unique_ptr<PlotPressure> plot;
    std::unique_ptr<PlotCurve> curves[curveCount];
    bool legend = true;
};

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

class LiveRedrawTest : public QObject
{
    Q_OBJECT
private slots:
    void sameAsDrawnFromScratch_data();
    void sameAsDrawnFromScratch();
    void viewUpdateSkipsWhatShowsNothingNew();
    void canvasKeepsItsPicture_data();
    void canvasKeepsItsPicture();
};

void LiveRedrawTest::sameAsDrawnFromScratch_data()
{
    QTest::addColumn<QString>("change");
    for (const char* c : {"samples appended", "samples beyond the right edge", "axis rescaled", "canvas resized",
                          "curve hidden", "line leaves the canvas", "error-1 gap", "curve moved",
                          "readings lost"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

// Each case draws the live plot between changes, so its kept lines have a history; after
// every change the picture is compared with one drawn from nothing.
void LiveRedrawTest::sameAsDrawnFromScratch()
{
    QFETCH(QString, change);
    LiveRig rig;
    rig.append(20000, 0.5);
    rig.setScales(-100, 12000, 1e-6, 1e4);
    QImage before = rig.shown();

    int compared = 0;
    auto check = [&](const char* step) {
        const QImage live = rig.shown();
        const QImage fresh = rig.drawnFromScratch();
        const int differ = differingPixels(live, fresh);
        if (differ != 0 && qEnvironmentVariableIsSet("LM_DUMP")) {
            live.save(QStringLiteral("/tmp/liveredraw-live.png"));
            fresh.save(QStringLiteral("/tmp/liveredraw-fresh.png"));
        }
        QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1: %2 pixels differ").arg(QLatin1String(step)).arg(differ)));
        ++compared;
    };

    // Growth in the small steps of a view update and now and then a burst, in every case.
    auto grow = [&](const char* step) {
        for (int count : {1, 1, 2, 1, 7, 400, 1, 3}) {
            rig.append(count, 0.5);
            check(step);
            if (QTest::currentTestFailed())
                return;
        }
    };

    if (change == QLatin1String("samples appended")) {
        grow("appended");
    } else if (change == QLatin1String("samples beyond the right edge")) {
        rig.setScales(-100, 10001, 1e-6, 1e4);
        check("right edge set");
        grow("beyond the edge");
    } else if (change == QLatin1String("axis rescaled")) {
        grow("before");
        rig.setScales(-100, 12000, 1e-3, 10);
        check("pressure axis narrowed");
        grow("after the pressure axis");
        rig.setScales(2000, 9000, 1e-3, 10);
        check("time axis zoomed");
        grow("after the time axis");
        rig.plot->setLogarithmicAxisY(false);
        rig.setScales(2000, 11000, 0, 20);
        check("linear pressure axis");
        grow("linear");
    } else if (change == QLatin1String("canvas resized")) {
        grow("before");
        rig.plot->resize(900, 380);
        check("wider");
        grow("after widening");
        rig.plot->resize(500, 520);
        check("narrower");
        grow("after narrowing");
    } else if (change == QLatin1String("curve hidden")) {
        rig.setLegendVisible(false);
        grow("before");
        rig.curves[1]->setCurveVisible(false);
        check("hidden");
        grow("while hidden");
        rig.curves[1]->setCurveVisible(true);
        check("shown again");
        grow("after showing");
    } else if (change == QLatin1String("line leaves the canvas")) {
        rig.setScales(-100, 12000, 1e-1, 1e2);
        check("clipped at both edges");
        grow("clipped");
        for (int k = 0; k < curveCount; ++k) {
            FakeChannel& ch = rig.channels[k];
            ch.add(ch.md.times.last() + 0.5, 1e5, 0, false);
            ch.add(ch.md.times.last() + 0.5, 1e-9, 0, false);
            ch.add(ch.md.times.last() + 30, 2.0, 0, true);
        }
        check("out at the top and the bottom and back");
        grow("after leaving");
    } else if (change == QLatin1String("error-1 gap")) {
        grow("before");
        for (FakeChannel& ch : rig.channels)
            ch.addError(ch.md.times.last() + 0.25);
        rig.append(1, 0.5);
        check("gap");
        grow("after the gap");
    } else if (change == QLatin1String("curve moved")) {
        grow("before");
        // What the curve mover does on release: the series takes the shift, the curve follows.
        FakeChannel& ch = rig.channels[0];
        ch.md.times.transform([](double& t) { t += 1500.0; });
        rig.curves[0]->setTimeOffset(1500.0);
        rig.curves[0]->newCurveData();
        check("moved");
        grow("after moving");
    } else if (change == QLatin1String("readings lost")) {
        grow("before");
        for (int k = 0; k < curveCount; ++k) {
            FakeChannel& ch = rig.channels[k];
            ch.add(ch.md.times.last() + 0.5, std::nan(""), 0, false);
            ch.add(ch.md.times.last() + 0.5, 0.0, 0, false);
            ch.add(ch.md.times.last() + 0.5, 3.0, 0, true);
        }
        check("lost readings");
        grow("after the lost readings");
    }
    if (QTest::currentTestFailed())
        return;
    QVERIFY(compared >= 8);
    QVERIFY(rig.shown() != before);
}

// A view update draws the canvas only when its picture would change.
void LiveRedrawTest::viewUpdateSkipsWhatShowsNothingNew()
{
    LiveRig rig;
    rig.append(3000, 1.0);
    rig.setScales(0, 6000, 1e-6, 1e4);
    auto* canvas = qobject_cast<PlotCanvas*>(rig.plot->canvas());
    QVERIFY(canvas);
    rig.shown();
    int draws = canvas->pictureDrawCount();

    auto drawsAfterUpdate = [&] {
        rig.shown();
        const int n = canvas->pictureDrawCount() - draws;
        draws = canvas->pictureDrawCount();
        return n;
    };
    QCOMPARE(drawsAfterUpdate(), 0);

    // A reading equal to the last one, in the same pixel column: nothing moves.
    FakeChannel& ch = rig.channels[0];
    ch.add(ch.md.times.last() + 0.01, ch.md.values.last(), 0, true);
    QCOMPARE(drawsAfterUpdate(), 0);

    // A jump does.
    ch.add(ch.md.times.last() + 0.01, 5e-5, 0, true);
    QCOMPARE(drawsAfterUpdate(), 1);
    QCOMPARE(drawsAfterUpdate(), 0);

    // So do a hidden curve (hiding does not replot by itself), a rescaled axis, a new colour.
    rig.curves[2]->setCurveVisible(false);
    QCOMPARE(drawsAfterUpdate(), 1);
    rig.setScales(0, 6000, 1e-5, 1e3);
    QCOMPARE(drawsAfterUpdate(), 1);
    rig.curves[1]->setPen(QPen(Qt::magenta, 2));
    QCOMPARE(drawsAfterUpdate(), 1);
    QCOMPARE(drawsAfterUpdate(), 0);
}

// The kept picture is drawn as the library draws its own backing store, and drawn again
// only on a replot or a new size.
void LiveRedrawTest::canvasKeepsItsPicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(600, 400);
    // a picture of several megabytes is held in memory of its own
    QTest::newRow("large") << QSize(1300, 820);
}

void LiveRedrawTest::canvasKeepsItsPicture()
{
    QFETCH(QSize, size);
    QwtPlot mine, library;
    auto* own = new PlotCanvas;
    mine.setCanvas(own);
    QVector<QPointF> points;
    for (int i = 0; i < 500; ++i)
        points.append(QPointF(i, std::sin(i / 20.0) * 100.0));
    for (QwtPlot* p : {&mine, &library}) {
        auto* c = qobject_cast<QwtPlotCanvas*>(p->canvas());
        c->setLineWidth(1);
        c->setFrameStyle(QFrame::Box | QFrame::Plain);
        p->setCanvasBackground(QBrush(Qt::white));
        auto* curve = new QwtPlotCurve;
        curve->setPen(QPen(Qt::blue, 2));
        curve->setSamples(points);
        curve->attach(p);
        auto* grid = new QwtPlotGrid;
        grid->setMajorPen(QPen(Qt::gray, 0, Qt::DotLine));
        grid->attach(p);
        p->resize(size);
        p->show();
        p->replot();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&mine));
    QVERIFY(QTest::qWaitForWindowExposed(&library));
    const QImage a = mine.canvas()->grab().toImage();
    const QImage b = library.canvas()->grab().toImage();
    QCOMPARE(differingPixels(a, b), 0);

    const int draws = own->pictureDrawCount();
    QVERIFY(draws >= 1);
    mine.canvas()->grab();
    mine.canvas()->repaint();
    QCOMPARE(own->pictureDrawCount(), draws);
    mine.replot();
    mine.canvas()->grab();
    QCOMPARE(own->pictureDrawCount(), draws + 1);
    mine.resize(size + QSize(40, 20));
    library.resize(size + QSize(40, 20));
    library.replot();
    QCOMPARE(differingPixels(mine.canvas()->grab().toImage(), library.canvas()->grab().toImage()), 0);
    QCOMPARE(own->pictureDrawCount(), draws + 2);
}

QTEST_MAIN(LiveRedrawTest)
#include "test_plot_liveredraw.moc"
