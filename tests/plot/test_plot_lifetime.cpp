// A plot that goes away while curves, their status markers, a leakage-rate marking, user
// markers and tools are still on it: nothing is deleted twice and the curves, owned by
// their device rows, stay usable.

#include "curvemover.h"
#include "fakeservices.h"
#include "curvepicker.h"
#include "device.h"
#include "leakageratepicker.h"
#include "markercurve.h"
#include "measuredata.h"
#include "plotcurve.h"
#include "plotpressure.h"
#include "plotunits.h"
#include "recordingprompts.h"

#include <qwt_plot_shapeitem.h>

#include <QPointer>
#include <QtTest>
#include <memory>

namespace
{
struct Channel
{
    device dev;
    measureData md;
    Channel() { md.device = &dev; }
    // 0..29 s at rising pressure with an underrange run, an overrange sample, a sensor-off
    // sample and an error-1 reply, so every marker curve holds points.
    void fill()
    {
        for (int i = 0; i < 30; ++i) {
            int flag = 0;
            if (i >= 5 && i <= 7)
                flag = 2;
            else if (i == 12)
                flag = 4;
            else if (i == 20)
                flag = 16;
            const double v = 1e-3 + 1e-5 * i;
            md.flags.append(flag);
            md.values.append(v);
            md.times.append(i);
            if (i == 0 || v < md.minimum)
                md.minimum = v;
            if (i == 0 || v > md.maximum)
                md.maximum = v;
            if (i == 15)
                md.errorTimes.append(15.5);
        }
        emit md.new_data_available();
    }
};
}

class TestPlotLifetime : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void plotDeletedWithLiveCurves_data();
    void plotDeletedWithLiveCurves();
    void curvesDeletedBeforePlot();

private:
    RecordingUserPrompt prompt;
    std::unique_ptr<FakeServices> services;
};

void TestPlotLifetime::init()
{
    services = std::make_unique<FakeServices>();
    services->userPrompt = &prompt;
    PlotUnits::setRateUnitsSource([] { return RateUnits(); });
}

void TestPlotLifetime::cleanup()
{
    services.reset();
    PlotUnits::setRateUnitsSource({});
}

void TestPlotLifetime::plotDeletedWithLiveCurves_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("tracker") << QStringLiteral("tracker");
    QTest::newRow("restored marking") << QStringLiteral("restored");
    QTest::newRow("marking picked") << QStringLiteral("leakage");
    QTest::newRow("curve picked for moving") << QStringLiteral("mover");
    QTest::newRow("curve picker") << QStringLiteral("picker");
    QTest::newRow("zoomer") << QStringLiteral("zoomer");
}

void TestPlotLifetime::plotDeletedWithLiveCurves()
{
    QFETCH(QString, tool);
    Channel a, b;
    // The curves outlive the plot, as a device row's curve may.
    PlotCurve first(QStringLiteral("first"));
    PlotCurve second(QStringLiteral("second"));
    QPointer<PlotPressure> plot = new PlotPressure;
    plot->resize(800, 600);
    first.setDataPointer(&a.md);
    second.setDataPointer(&b.md);
    first.attachToPlot(plot);
    second.attachToPlot(plot);
    first.setColor(Qt::darkBlue);
    second.setColor(Qt::darkRed);
    a.fill();
    b.fill();
    plot->setAxisScale(QwtPlot::xBottom, 0.0, 30.0);
    plot->setAxisScale(QwtPlot::yLeft, 0.5e-3, 2e-3);
    plot->show();
    plot->replot();
    QVERIFY(first.markerCurve(MarkerCurve::Underrange)->dataSize() > 0);
    QVERIFY(first.markerCurve(MarkerCurve::Error1)->dataSize() > 0);

    // user markers on the plot
    lmwMarker m;
    m.pointX = 10.0;
    m.pointY = a.md.values.at(10);
    plot->setMarkerData({m});
    QCOMPARE(plot->getMarkerData().size(), 1);

    const QPoint onFirst(qRound(plot->transform(QwtPlot::xBottom, 25.0)),
                         qRound(plot->transform(QwtPlot::yLeft, a.md.values.at(25))));
    auto click = [&](QPoint at) {
        QTest::mousePress(plot->canvas(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(plot->canvas(), Qt::LeftButton, Qt::NoModifier, at);
    };
    if (tool == QLatin1String("tracker")) {
        plot->setTrackerEnabled(true);
    } else if (tool == QLatin1String("restored")) {
        first.setLeakageRate(QRectF(2.0, 1.02e-3, 10.0, 0.1e-3), 5.0);
        QVERIFY(first.getLeackageRateShapeItemPointer()->plot() == plot);
    } else if (tool == QLatin1String("leakage")) {
        plot->getLeakageRatePicker()->setVolumeInput([](QWidget*, double, double* v) {
            *v = 10.0;
            return true;
        });
        plot->setLeakageRatePickerEnabled(true);
        click(onFirst);
        QVERIFY(first.hasLeakageRate());
    } else if (tool == QLatin1String("mover")) {
        plot->setCurveMoverEnabled(true);
        click(onFirst);
        QCOMPARE(plot->getCurveMover()->getSelectedCurve(), &first);
    } else if (tool == QLatin1String("picker")) {
        plot->setCurvePickerEnabled(true);
        click(onFirst);
        QCOMPARE(plot->getCurvePicker()->getSelectedCurve(), &first);
    } else if (tool == QLatin1String("zoomer")) {
        plot->setZoomerEnabled(true);
    }

    delete plot;
    QVERIFY(plot.isNull());

    // The curves and their marker curves are off the plot; a marking the plot deleted is
    // no longer named by the curve.
    for (PlotCurve* curve : {&first, &second}) {
        QVERIFY(!curve->plot());
        for (int type = MarkerCurve::Underrange; type <= MarkerCurve::SEDIS; ++type)
            QVERIFY(!curve->markerCurve(type)->plot());
        QVERIFY(!curve->hasLeakageRate());
    }
    // Still usable by their owner: new data without a plot is ignored, not a crash.
    a.md.flags.append(0);
    a.md.values.append(1e-3);
    a.md.times.append(30.0);
    first.newCurveData();
    first.setCurveVisible(false);
    first.setColor(Qt::green);
}

// The device rows usually go first: the tools must not touch the deleted curves when the
// plot follows.
void TestPlotLifetime::curvesDeletedBeforePlot()
{
    Channel a;
    std::unique_ptr<PlotPressure> plot(new PlotPressure);
    plot->resize(800, 600);
    auto* curve = new PlotCurve(QStringLiteral("first"));
    curve->setDataPointer(&a.md);
    curve->attachToPlot(plot.get());
    a.fill();
    plot->setAxisScale(QwtPlot::xBottom, 0.0, 30.0);
    plot->setAxisScale(QwtPlot::yLeft, 0.5e-3, 2e-3);
    plot->show();
    plot->replot();
    curve->setLeakageRate(QRectF(2.0, 1.02e-3, 10.0, 0.1e-3), 5.0);
    plot->setCurveMoverEnabled(true);
    const QPoint at(qRound(plot->transform(QwtPlot::xBottom, 25.0)),
                    qRound(plot->transform(QwtPlot::yLeft, a.md.values.at(25))));
    QTest::mousePress(plot->canvas(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(plot->canvas(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(plot->getCurveMover()->getSelectedCurve(), curve);

    delete curve;
    QVERIFY(!plot->getCurveMover()->getSelectedCurve());
    QVERIFY(!plot->getCurvePicker()->getSelectedCurve());
    // Only the grids, the legend and the marking the plot owns are left.
    for (QwtPlotItem* item : plot->itemList())
        QVERIFY(item->rtti() != QwtPlotItem::Rtti_PlotCurve && item->rtti() != 1000);
    plot->replot();
    plot.reset();
}

QTEST_MAIN(TestPlotLifetime)
#include "test_plot_lifetime.moc"
