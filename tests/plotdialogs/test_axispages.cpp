/*
 * Checks the axis range dialog's logarithmic and linear pages against a real Plot. Each test
 * builds a Rig, sets the left axis and opens ui_plotaxes on the plot, then drives the sliders,
 * spin boxes, keys and buttons. It checks both the widgets and the bounds the plot ends up
 * holding. init gives every test a fresh TestEnvironment, so the settings store and the help
 * counter start empty; cleanup drops it. The expected numbers come from the default ranges: 1e-10
 * to 2000 for the logarithmic page, and 0 to 2000 or -2000 to 2000 for the linear one. Both are
 * scaled by the unit factor.
 */
#include "axisrangedialog.h"
#include "fakeservices.h"
#include "dialogtestsupport.h"
#include "linaxispage.h"
#include "logaxispage.h"
#include "plot.h"
#include "plotdialogs.h"

#include <QDoubleSpinBox>
#include <QSlider>
#include <QtTest>
#include <memory>
#include <qwt_scale_div.h>

class AxisPagesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void logOpening_data();
    void logOpening();
    void logLowerSliderWalksBack_data();
    void logLowerSliderWalksBack();
    void logUpperSliderWalksUp();
    void logTypedBoundMovesSlider();
    void logRestoreDefaultsWithUnitFactor();
    void linOpening_data();
    void linOpening();
    void linSliders_data();
    void linSliders();
    void linSliderEndKeyJumps();
    void linTypedBoundsLimitEachOther();
    void linRestoreDefaultsWithUnitFactor();
    void dialogChoosesPageByEngine_data();
    void dialogChoosesPageByEngine();
    void dialogFromDoubleClick_data();
    void dialogFromDoubleClick();
    void dialogRestoreDefaultsStaysOpen();
    void dialogKeys();

private:
    // plot is declared before dialog, so the dialog, which holds a pointer to the plot, is
    // destroyed first.
    struct Rig
    {
        explicit Rig(bool logarithmic, bool relative = false)
        {
            plot.setLogarithmicAxisY(logarithmic);
            plot.setRelativePressureMode(relative);
            plot.resize(600, 400);
        }
        void setAxis(double lo, double hi)
        {
            // A step of 0 lets Qwt pick its own major step. The replot makes the plot's bounds
            // current before the dialog reads them.
            plot.setAxisScale(QwtPlot::yLeft, lo, hi, 0);
            plot.doReplot();
        }
        // Opens the dialog on the plot, as the plot's double click does.
        void open(double factor = 1.0)
        {
            // Replaces any earlier dialog. The factor is set before setPlot, and the tests read
            // the page's ranges straight after setPlot, so the layout is already scaled by then.
            dialog.reset(new ui_plotaxes(&plot));
            dialog->setScaleFactor(factor);
            dialog->setPlot(&plot);
        }
        template <typename T>
        T* child(const char* name)
        {
            return dialog->findChild<T*>(QLatin1String(name));
        }
        QSlider* slider(const char* name) { return child<QSlider>(name); }
        QDoubleSpinBox* spin(const char* name) { return child<QDoubleSpinBox>(name); }
        // These read the plot itself, which is how the tests see what the page wrote back.
        double lower() { return plot.getAxisYMin(); }
        double upper() { return plot.getAxisYMax(); }

        Plot plot;
        std::unique_ptr<ui_plotaxes> dialog;
    };

    std::unique_ptr<TestEnvironment> env;
};

void AxisPagesTest::init()
{
    env.reset(new TestEnvironment);
}

void AxisPagesTest::cleanup()
{
    env.reset();
}

void AxisPagesTest::logOpening_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("shownLo");
    QTest::addColumn<double>("shownHi");
    QTest::addColumn<int>("sliderMin");
    QTest::addColumn<int>("sliderMax");
    // The slider ends are decade exponents: the default 1e-10 to 2000 gives -10 and 3, and 1e-12
    // and 5e4 stretch them to -12 and 4. The rows also check rounding to four digits (1.23456e-5
    // becomes 1.235e-5) and widening: 1.05e-3 is less than one 0.1 step above 1.0e-3, so the upper
    // bound becomes 1.1e-3.
    QTest::newRow("inside the default") << 1e-6 << 1e2 << 1e-6 << 1e2 << -10 << 3;
    QTest::newRow("rounded to four digits") << 1.23456e-5 << 87.6543 << 1.235e-5 << 87.65 << -10 << 3;
    QTest::newRow("narrower than one step is widened") << 1.0e-3 << 1.05e-3 << 1.0e-3 << 1.1e-3 << -10 << 3;
    QTest::newRow("beyond the default") << 1e-12 << 5e4 << 1e-12 << 5e4 << -12 << 4;
}

void AxisPagesTest::logOpening()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    Rig rig(true);
    rig.setAxis(lo, hi);
    rig.open();
    QVERIFY(rig.dialog->isLogPageShown());
    QTEST(rig.slider("horizontalSliderMin")->minimum(), "sliderMin");
    QTEST(rig.slider("horizontalSliderMax")->maximum(), "sliderMax");
    QCOMPARE(rig.slider("horizontalSliderMin")->tickInterval(), 1);
    // The spin boxes span the union of the axis and the default range.
    QCOMPARE(rig.spin("doubleSpinBoxMin")->minimum(), qMin(lo, 1e-10));
    QCOMPARE(rig.spin("doubleSpinBoxMax")->maximum(), qMax(hi, 2000.0));
    // The plot holds the page's bounds as soon as the dialog is there.
    QTEST(rig.lower(), "shownLo");
    QTEST(rig.upper(), "shownHi");
}

void AxisPagesTest::logLowerSliderWalksBack_data()
{
    QTest::addColumn<int>("decade");
    QTest::addColumn<int>("endDecade");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upperMinimum");
    // The lower bound starts at 2.5e-6 and keeps its mantissa 2.5. Decade -3 gives 2.5e-3, and the
    // upper box may go no lower than one step above, 2.6e-3. Decade 2 would give 250, above the
    // upper bound of 100, so the slider walks back to decade 1 and gives 25. The same happens from
    // decade 3.
    QTest::newRow("free decade") << -3 << -3 << 2.5e-3 << 2.6e-3;
    QTest::newRow("would cross the upper bound") << 2 << 1 << 25.0 << 26.0;
    QTest::newRow("top of the range") << 3 << 1 << 25.0 << 26.0;
}

void AxisPagesTest::logLowerSliderWalksBack()
{
    Rig rig(true);
    rig.setAxis(2.5e-6, 1e2);
    rig.open();
    QSlider* s = rig.slider("horizontalSliderMin");
    QFETCH(int, decade);
    s->setValue(decade);
    QTEST(s->value(), "endDecade");
    QTEST(rig.spin("doubleSpinBoxMin")->value(), "lower");
    QTEST(rig.spin("doubleSpinBoxMax")->minimum(), "upperMinimum");
    QTEST(rig.lower(), "lower");
    QCOMPARE(rig.upper(), 1e2);
    QCOMPARE(s->toolTip(), QStringLiteral("E%1").arg(s->value()));
}

void AxisPagesTest::logUpperSliderWalksUp()
{
    Rig rig(true);
    rig.setAxis(1e-3, 1e2);
    rig.open();
    QSlider* s = rig.slider("horizontalSliderMax");
    // Decade -5 would put the upper bound at 1e-5, below the lower bound of 1e-3. The slider walks
    // up until it is above, to decade -2, which gives 1e-2 with mantissa 1.
    s->setValue(-5);
    QCOMPARE(s->value(), -2);
    QCOMPARE(rig.upper(), 1e-2);
    // A slider at its end that cannot go further stays and changes nothing.
    QSlider* lowSlider = rig.slider("horizontalSliderMin");
    lowSlider->setValue(-10);
    QCOMPARE(rig.lower(), 1e-10);
    lowSlider->setValue(lowSlider->minimum());
    QCOMPARE(rig.lower(), 1e-10);
}

void AxisPagesTest::logTypedBoundMovesSlider()
{
    Rig rig(true);
    rig.setAxis(1e-3, 1e2);
    rig.open();
    // A typed upper bound of 5e-3 moves its slider to decade -3. It also caps the lower box one
    // step below, at 4.9e-3. A typed lower bound reaches the plot rounded to four digits.
    rig.spin("doubleSpinBoxMax")->setValue(5e-3);
    QCOMPARE(rig.slider("horizontalSliderMax")->value(), -3);
    QCOMPARE(rig.upper(), 5e-3);
    QCOMPARE(rig.spin("doubleSpinBoxMin")->maximum(), 4.9e-3);
    rig.spin("doubleSpinBoxMin")->setValue(1.23456e-4);
    QCOMPARE(rig.lower(), 1.235e-4);
}

void AxisPagesTest::logRestoreDefaultsWithUnitFactor()
{
    Rig rig(true);
    rig.setAxis(1e-4, 1e4);
    // Factor 100 scales the defaults to 1e-8 and 2e5, which are decades -8 and 5.
    rig.open(100.0);
    rig.dialog->logPage()->restoreDefaults();
    QCOMPARE(rig.lower(), 1e-8);
    QCOMPARE(rig.upper(), 2e5);
    QCOMPARE(rig.slider("horizontalSliderMin")->value(), -8);
    QCOMPARE(rig.slider("horizontalSliderMax")->value(), 5);
}

void AxisPagesTest::linOpening_data()
{
    QTest::addColumn<bool>("relative");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("sliderMin");
    QTest::addColumn<int>("sliderMax");
    QTest::addColumn<int>("tick");
    QTest::addColumn<double>("shownLo");
    QTest::addColumn<double>("shownHi");
    // In each row the tick is a twentieth of the slider span: 2000 / 20 = 100 and 4000 / 20 = 200.
    // In the last row an upper bound of 10.4 opens as 11.0, one whole unit above the lower bound.
    QTest::newRow("absolute") << false << 0.0 << 1000.0 << 0 << 2000 << 100 << 0.0 << 1000.0;
    QTest::newRow("relative") << true << -500.0 << 500.0 << -2000 << 2000 << 200 << -500.0 << 500.0;
    QTest::newRow("fractions open as whole numbers") << false << 10.0 << 10.4 << 0 << 2000 << 100 << 10.0 << 11.0;
}

void AxisPagesTest::linOpening()
{
    QFETCH(bool, relative);
    QFETCH(double, lo);
    QFETCH(double, hi);
    Rig rig(false, relative);
    rig.setAxis(lo, hi);
    rig.open();
    QVERIFY(rig.dialog->isLinPageShown());
    QVERIFY(!rig.dialog->isLogPageShown());
    QTEST(rig.slider("horizontalSliderMin")->minimum(), "sliderMin");
    QTEST(rig.slider("horizontalSliderMax")->maximum(), "sliderMax");
    QTEST(rig.slider("horizontalSliderMax")->tickInterval(), "tick");
    QTEST(rig.lower(), "shownLo");
    QTEST(rig.upper(), "shownHi");
}

void AxisPagesTest::linSliders_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<double>("startLower");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("endsAt");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // The two bounds always stay at least 1 apart. So the lower slider stops at 749 below an upper
    // bound of 750, and the upper slider stops at 601 above a lower bound of 600.
    QTest::newRow("lower within") << "horizontalSliderMin" << 100.0 << 200 << 200 << 200.0 << 750.0;
    QTest::newRow("lower past the upper") << "horizontalSliderMin" << 100.0 << 800 << 749 << 749.0 << 750.0;
    QTest::newRow("upper within") << "horizontalSliderMax" << 600.0 << 1500 << 1500 << 600.0 << 1500.0;
    QTest::newRow("upper below the lower") << "horizontalSliderMax" << 600.0 << 200 << 601 << 600.0 << 601.0;
}

void AxisPagesTest::linSliders()
{
    QFETCH(QString, slider);
    Rig rig(false);
    QFETCH(double, startLower);
    rig.setAxis(startLower, 750);
    rig.open();
    QSlider* s = rig.dialog->findChild<QSlider*>(slider);
    QFETCH(int, moveTo);
    s->setValue(moveTo);
    QTEST(s->value(), "endsAt");
    QTEST(rig.lower(), "lower");
    QTEST(rig.upper(), "upper");
}

void AxisPagesTest::linSliderEndKeyJumps()
{
    Rig rig(false);
    rig.setAxis(0, 750);
    // End would jump to 200000, but the lower bound stops at 749. The spy allows at most three
    // valueChanged signals, so the slider must not step through each value.
    rig.open(100.0);  // sliders from 0 to 200000
    QSlider* s = rig.slider("horizontalSliderMin");
    QCOMPARE(s->maximum(), 200000);
    QSignalSpy steps(s, &QSlider::valueChanged);
    QTest::keyClick(s, Qt::Key_End);
    QCOMPARE(s->value(), 749);
    QCOMPARE(rig.lower(), 749.0);
    QVERIFY(steps.count() <= 3);  // a jump, not a walk through every value
}

void AxisPagesTest::linTypedBoundsLimitEachOther()
{
    Rig rig(false);
    rig.setAxis(0, 1000);
    rig.open();
    QDoubleSpinBox* lo = rig.spin("doubleSpinBoxMin");
    QDoubleSpinBox* hi = rig.spin("doubleSpinBoxMax");
    lo->setValue(300);
    QCOMPARE(hi->minimum(), 301.0);
    // QDoubleSpinBox clamps setValue to its range, so 200 becomes the minimum of 301. The lower
    // box's maximum then follows at 301 - 1 = 300.
    hi->setValue(200);  // refused below the lower bound + 1
    QCOMPARE(hi->value(), 301.0);
    QCOMPARE(lo->maximum(), 300.0);
    QCOMPARE(rig.slider("horizontalSliderMax")->value(), 301);
    QCOMPARE(rig.upper(), 301.0);
}

void AxisPagesTest::linRestoreDefaultsWithUnitFactor()
{
    Rig rig(false);
    rig.setAxis(10, 50);
    rig.open(100.0);
    // The linear defaults, 0 to 2000, are scaled by 100.
    rig.dialog->linPage()->restoreDefaults();
    QCOMPARE(rig.lower(), 0.0);
    QCOMPARE(rig.upper(), 200000.0);
}

void AxisPagesTest::dialogChoosesPageByEngine_data()
{
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<QString>("title");
    QTest::newRow("log") << true << "Logarithmic Axis Range";
    QTest::newRow("linear") << false << "Linear Axis Range";
}

void AxisPagesTest::dialogChoosesPageByEngine()
{
    QFETCH(bool, logarithmic);
    Rig rig(logarithmic);
    // A logarithmic axis needs a positive lower bound, so it starts at 1e-3 rather than 0.
    rig.setAxis(logarithmic ? 1e-3 : 0.0, 100.0);
    rig.open();
    QTEST(rig.dialog->windowTitle(), "title");
    QCOMPARE(rig.dialog->isLogPageShown(), logarithmic);
    QCOMPARE(rig.dialog->isLinPageShown(), !logarithmic);
    // The logarithmic page is parented to the dialog only when the plot is logarithmic.
    QCOMPARE(rig.dialog->logPage()->parent() == rig.dialog.get(), logarithmic);

    // Without a plot, no page is chosen and the title stays "Dialog".
    ui_plotaxes empty(&rig.plot);
    empty.setPlot(nullptr);
    QCOMPARE(empty.windowTitle(), QStringLiteral("Dialog"));
}

void AxisPagesTest::dialogFromDoubleClick_data()
{
    QTest::addColumn<int>("how");  // 0 Ok, 1 Cancel, 2 window closed
    QTest::addColumn<bool>("kept");
    QTest::newRow("ok keeps") << 0 << true;
    QTest::newRow("cancel restores") << 1 << false;
    QTest::newRow("closing restores") << 2 << false;
}

void AxisPagesTest::dialogFromDoubleClick()
{
    QFETCH(int, how);
    QFETCH(bool, kept);
    FakeServices services;
    // With axisDialog set to plotdialogs::runAxisDialog, showAxisDialog below blocks in the modal
    // dialog that whenModal drives.
    services.axisDialog = &plotdialogs::runAxisDialog;
    Rig rig(true);
    // Bounds the page will round: Cancel must give back exactly these, not the rounded ones.
    const double lo = 1.234567e-6, hi = 87.65432;
    rig.setAxis(lo, hi);
    // The bottom axis gets its own range, so the check at the end can show that the dialog never
    // touches it.
    rig.plot.setAxisScale(QwtPlot::xBottom, 3.3, 77.7);
    rig.plot.doReplot();
    // The action must be armed before showAxisDialog, because that call blocks in the modal loop,
    // and the timer fires from inside it. Decade -3 keeps the rounded mantissa 1.235, which gives
    // 1.235e-3.
    whenModal([how](QDialog* d) {
        d->findChild<QSlider*>(QStringLiteral("horizontalSliderMin"))->setValue(-3);
        if (how == 0)
            clickButton(d, QDialogButtonBox::Ok);
        else if (how == 1)
            clickButton(d, QDialogButtonBox::Cancel);
        else
            d->close();
    });
    rig.plot.showAxisDialog();
    if (kept) {
        // Ok keeps the page's rounded bounds. Cancel and closing the window give back the exact
        // bounds the axis had before.
        QCOMPARE(rig.lower(), 1.235e-3);
        QCOMPARE(rig.upper(), 87.65);
    } else {
        QCOMPARE(rig.lower(), lo);
        QCOMPARE(rig.upper(), hi);
    }
    QCOMPARE(rig.plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 3.3);
}

void AxisPagesTest::dialogRestoreDefaultsStaysOpen()
{
    Rig rig(true);
    rig.setAxis(1e-3, 1);
    rig.open();
    rig.dialog->show();
    // Restore Defaults leaves the dialog open and sets the logarithmic defaults, 1e-10 to 2000.
    clickButton(rig.dialog.get(), QDialogButtonBox::RestoreDefaults);
    QVERIFY(rig.dialog->isVisible());
    QCOMPARE(rig.lower(), 1e-10);
    QCOMPARE(rig.upper(), 2000.0);
}

void AxisPagesTest::dialogKeys()
{
    Rig rig(true);
    rig.setAxis(1e-3, 1);
    rig.open();
    rig.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog.get()));
    // Escape does not close the dialog. F1 reaches the help opener that TestEnvironment installs,
    // which counts each call.
    QTest::keyClick(rig.dialog.get(), Qt::Key_Escape);
    QVERIFY(rig.dialog->isVisible());
    QCOMPARE(env->helpOpened, 0);
    QTest::keyClick(rig.dialog.get(), Qt::Key_F1);
    QCOMPARE(env->helpOpened, 1);
}

QTEST_MAIN(AxisPagesTest)
#include "test_axispages.moc"
