/*
 * Tests the curve settings dialog, ui_curve_settings, against a PlotCurve attached to a Plot. Each
 * test builds a Rig, which fills a FakeChannel with samples and points the curve at them. Opening
 * the Rig's dialog hands it the sample count and then the curve. Tests drive the dialog's child
 * widgets by object name and check both the curve and the dialog's dataReduced and curvePenChanged
 * signals.
 */
#include "curvesettingsdialog.h"
#include "dialogtestsupport.h"
#include "plotcurve.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QtTest>
#include <memory>
#include <qwt_symbol.h>

class CurveSettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void reductionFactorsBySampleCount_data();
    void reductionFactorsBySampleCount();
    void reductionFollowsTheCurve();
    void symbolDefaults();
    void penSignals_data();
    void penSignals();
    void automaticInterval();
    void cancelRestoresSnapshot();
    void cancelAfterRestoreDefaultsKeepsDefaults();
    void noCurveLeavesEverythingAlone();
    void keys();

private:
    // Members are destroyed in reverse order of declaration, so the dialog, which holds the curve
    // pointer, goes before the curve, and the channel data the curve points at outlives the curve.
    // The destructor body runs before all of them, so the curve is detached while the plot still
    // exists.
    struct Rig
    {
        // Sample i gets the value 1e-3 times (1 + i % 7). The sample count later decides which
        // reduction factors the dialog offers. The dark green, width 2, solid pen is the state
        // that later checks compare against.
        explicit Rig(int samples = 100)
        {
            plot.resize(400, 300);
            for (int i = 0; i < samples; ++i)
                channel.add(i, 1e-3 * (1 + i % 7));
            curve.setDataPointer(&channel.md);
            curve.attachToPlot(&plot);
            curve.newCurveData();
            curve.setPen(QPen(QBrush(Qt::darkGreen), 2, Qt::SolidLine));
        }
        ~Rig() { curve.detachFromPlot(); }
        // Calling this again replaces the earlier dialog. The count given is the size of the data
        // the curve plots, so the offered factors match the curve.
        void open()
        {
            dialog.reset(new ui_curve_settings);
            dialog->setNumOfSamples(channel.md.values.size());
            dialog->setCurvePointer(&curve);
        }
        // findChild returns null when no widget has that object name, so a renamed widget makes
        // the test crash at its first use.
        template <typename T>
        T* child(const char* name)
        {
            return dialog->findChild<T*>(QLatin1String(name));
        }
        Plot plot;
        FakeChannel channel;
        PlotCurve curve{QStringLiteral("Gauge 1")};
        std::unique_ptr<ui_curve_settings> dialog;
    };
    std::unique_ptr<TestEnvironment> env;
};

// Qt Test calls init before each test function and cleanup after it, so no help count or chooser
// setting carries over from one test to the next.
void CurveSettingsTest::init()
{
    env.reset(new TestEnvironment);
}

void CurveSettingsTest::cleanup()
{
    env.reset();
}

// Each row lists the reduction factors left enabled for a sample count. The boundaries fit factor
// f becoming selectable at 2f + 2 samples: 6 first enables 2, 20 enables 9, and 22 enables 10
// while 21 does not.
void CurveSettingsTest::reductionFactorsBySampleCount_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<QList<int>>("selectable");
    QTest::newRow("1") << 1 << QList<int>{1};
    QTest::newRow("5") << 5 << QList<int>{1};
    QTest::newRow("6") << 6 << QList<int>{1, 2};
    QTest::newRow("7") << 7 << QList<int>{1, 2};
    QTest::newRow("20") << 20 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("21") << 21 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("22") << 22 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

// Factors that cannot be chosen stay in the combo with Qt::ItemIsEnabled cleared, so the loop
// reads each model item's flags instead of counting items. A second dialog with zero samples
// checks that the reduction switch itself is disabled.
void CurveSettingsTest::reductionFactorsBySampleCount()
{
    QFETCH(int, samples);
    ui_curve_settings dialog;
    dialog.setNumOfSamples(samples);
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboBoxDataReduction"));
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    QList<int> selectable;
    for (int i = 0; i < combo->count(); ++i)
        if (model->item(i)->flags() & Qt::ItemIsEnabled)
            selectable.append(combo->itemData(i).toInt());
    QTEST(selectable, "selectable");
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxDataReduction"))->isEnabled());

    ui_curve_settings empty;
    empty.setNumOfSamples(0);
    QVERIFY(!empty.findChild<QCheckBox*>(QStringLiteral("checkBoxDataReduction"))->isEnabled());
}

void CurveSettingsTest::reductionFollowsTheCurve()
{
    Rig rig(8);  // factors 1..3 offered
    // Factor 7 is beyond what 8 samples allow, yet the combo is expected to show the curve's own
    // value.
    rig.curve.setDataReductionFactor(7);
    rig.open();
    auto* combo = rig.child<QComboBox>("comboBoxDataReduction");
    QVERIFY(!combo->isEnabled());
    QCOMPARE(combo->currentData().toInt(), 7);  // shown although not offered
    QSignalSpy reduced(rig.dialog.get(), &ui_curve_settings::dataReduced);
    // Checking the switch alone turns reduction on in the curve and emits dataReduced once. Index
    // 1 holds factor 2, and choosing it emits a second time.
    rig.child<QCheckBox>("checkBoxDataReduction")->setChecked(true);
    QVERIFY(combo->isEnabled());
    QVERIFY(rig.curve.isDataReductionEnabled());
    QCOMPARE(reduced.count(), 1);
    combo->setCurrentIndex(1);
    QCOMPARE(rig.curve.getDataReductionFactor(), 2);
    QCOMPARE(reduced.count(), 2);
}

// Size, width and shape chosen while the symbol group is off take effect once it is switched on.
// The diamond takes its brush from the curve pen colour and its outline width from the line width
// spin box. Unchecking the group returns the curve to NoSymbol.
void CurveSettingsTest::symbolDefaults()
{
    Rig rig;
    QCOMPARE(rig.curve.symbol()->style(), QwtSymbol::NoSymbol);
    rig.open();
    auto* group = rig.child<QGroupBox>("groupBoxSymbol");
    QVERIFY(!group->isChecked());
    rig.child<QSpinBox>("sBoxLineWidth")->setValue(3);
    rig.child<QSpinBox>("spinBoxSymbolSize")->setValue(11);
    rig.child<QComboBox>("comboBoxSymbol")->setCurrentIndex(2);  // diamond, still switched off
    group->setChecked(true);
    const QwtSymbol* s = rig.curve.symbol();
    QCOMPARE(s->style(), QwtSymbol::Diamond);
    QCOMPARE(s->brush().color(), QColor(Qt::darkGreen));
    QCOMPARE(s->pen().width(), 3);
    QCOMPARE(s->size(), QSize(11, 11));
    group->setChecked(false);
    QCOMPARE(rig.curve.symbol()->style(), QwtSymbol::NoSymbol);
}

// Only the line style change is expected to emit curvePenChanged. A width change still reaches the
// pen without the signal. Curve style index 1 leaves the pen alone and switches the curve to
// Steps.
void CurveSettingsTest::penSignals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("style");
    QTest::newRow("width only") << "width" << 0 << 4 << int(Qt::SolidLine);
    QTest::newRow("line style") << "style" << 1 << 2 << int(Qt::DotLine);
    QTest::newRow("curve style") << "curve" << 0 << 2 << int(Qt::SolidLine);
}

void CurveSettingsTest::penSignals()
{
    QFETCH(QString, change);
    Rig rig;
    rig.open();
    QSignalSpy pens(rig.dialog.get(), &ui_curve_settings::curvePenChanged);
    if (change == QLatin1String("width"))
        rig.child<QSpinBox>("sBoxLineWidth")->setValue(4);
    else if (change == QLatin1String("style"))
        rig.child<QComboBox>("comboBoxLineStyle")->setCurrentIndex(2);
    else
        rig.child<QComboBox>("comboBoxCurveStyle")->setCurrentIndex(1);
    QTEST(pens.count(), "emitted");
    QTEST(rig.curve.pen().width(), "width");
    QTEST(int(rig.curve.pen().style()), "style");
    QCOMPARE(rig.curve.pen().color(), QColor(Qt::darkGreen));
    if (change == QLatin1String("curve"))
        QCOMPARE(rig.curve.style(), QwtPlotCurve::Steps);
}

// With 200 samples the automatic interval is 200 / 10 = 20, applied to the curve and shown in the
// disabled spin box. Leaving automatic mode does not bring back the earlier 5; the interval is
// reset to 1.
void CurveSettingsTest::automaticInterval()
{
    Rig rig(200);
    rig.open();
    rig.child<QGroupBox>("groupBoxSymbol")->setChecked(true);
    auto* interval = rig.child<QSpinBox>("spinBoxSymbolInterval");
    auto* automatic = rig.child<QCheckBox>("checkBoxSymbolAutomatic");
    interval->setValue(5);
    QCOMPARE(rig.curve.getCurrentSymbolInterval(), 5);
    automatic->setChecked(true);
    QVERIFY(!interval->isEnabled());
    QCOMPARE(interval->value(), 20);  // 200 points / 10
    QCOMPARE(rig.curve.getCurrentSymbolInterval(), 20);
    automatic->setChecked(false);
    QVERIFY(interval->isEnabled());
    QCOMPARE(interval->value(), 1);
    QCOMPARE(rig.curve.getCurrentSymbolInterval(), 1);
}

// Cancel is expected to put back the style, pen, symbol and interval the curve had when the dialog
// opened, and to leave reduction off. The spies are cleared just before Cancel so the counts show
// only what Cancel emits: one pen change and no dataReduced.
void CurveSettingsTest::cancelRestoresSnapshot()
{
    Rig rig;
    rig.curve.setSymbol(new QwtSymbol(QwtSymbol::Rect, QBrush(Qt::red), QPen(Qt::blue), QSize(6, 6)));
    rig.curve.setSymbolInterval(3);
    rig.open();
    QSignalSpy pens(rig.dialog.get(), &ui_curve_settings::curvePenChanged);
    QSignalSpy reduced(rig.dialog.get(), &ui_curve_settings::dataReduced);
    rig.child<QComboBox>("comboBoxCurveStyle")->setCurrentIndex(1);
    rig.child<QSpinBox>("sBoxLineWidth")->setValue(5);
    rig.child<QComboBox>("comboBoxSymbol")->setCurrentIndex(0);
    rig.child<QSpinBox>("spinBoxSymbolSize")->setValue(15);
    rig.child<QSpinBox>("spinBoxSymbolInterval")->setValue(9);
    rig.child<QCheckBox>("checkBoxDataReduction")->setChecked(true);
    pens.clear();
    reduced.clear();
    clickButton(rig.dialog.get(), QDialogButtonBox::Cancel);
    QCOMPARE(pens.count(), 1);
    QCOMPARE(reduced.count(), 0);
    QCOMPARE(rig.curve.style(), QwtPlotCurve::Lines);
    QCOMPARE(rig.curve.pen(), QPen(QBrush(Qt::darkGreen), 2, Qt::SolidLine));
    QCOMPARE(rig.curve.symbol()->style(), QwtSymbol::Rect);
    QCOMPARE(rig.curve.symbol()->size(), QSize(6, 6));
    QCOMPARE(rig.curve.symbol()->brush().color(), QColor(Qt::red));
    QCOMPARE(rig.curve.getSymbolInterval(), 3);
    QVERIFY(!rig.curve.isDataReductionEnabled());
}

// Restore Defaults emits one pen change, switches the symbol group off and sets the width to 2.
// The Cancel after it does not bring back the Steps, dashed, Rect state from opening; the defaults
// stay.
void CurveSettingsTest::cancelAfterRestoreDefaultsKeepsDefaults()
{
    Rig rig;
    rig.curve.setStyle(QwtPlotCurve::Steps);
    rig.curve.setPen(QPen(QBrush(Qt::darkGreen), 4, Qt::DashLine));
    rig.curve.setSymbol(new QwtSymbol(QwtSymbol::Rect, QBrush(Qt::red), QPen(Qt::blue), QSize(6, 6)));
    rig.open();
    QSignalSpy pens(rig.dialog.get(), &ui_curve_settings::curvePenChanged);
    clickButton(rig.dialog.get(), QDialogButtonBox::RestoreDefaults);
    QCOMPARE(pens.count(), 1);
    QVERIFY(!rig.child<QGroupBox>("groupBoxSymbol")->isChecked());
    QCOMPARE(rig.child<QSpinBox>("sBoxLineWidth")->value(), 2);
    clickButton(rig.dialog.get(), QDialogButtonBox::Cancel);
    QCOMPARE(rig.curve.style(), QwtPlotCurve::Lines);
    QCOMPARE(rig.curve.pen(), QPen(QBrush(Qt::darkGreen), 2, Qt::SolidLine));
    QCOMPARE(rig.curve.symbol()->style(), QwtSymbol::NoSymbol);
}

// With no curve, the reduction switch still toggles the factor combo but dataReduced is never
// emitted. Restore Defaults and Cancel only have to run through without a curve to write to.
void CurveSettingsTest::noCurveLeavesEverythingAlone()
{
    ui_curve_settings dialog;
    dialog.setNumOfSamples(50);
    dialog.setCurvePointer(nullptr);
    auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxDataReduction"));
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboBoxDataReduction"));
    QSignalSpy reduced(&dialog, &ui_curve_settings::dataReduced);
    check->setChecked(true);
    QVERIFY(combo->isEnabled());
    check->setChecked(false);
    QVERIFY(!combo->isEnabled());
    QCOMPARE(reduced.count(), 0);
    clickButton(&dialog, QDialogButtonBox::RestoreDefaults);
    clickButton(&dialog, QDialogButtonBox::Cancel);
}

// Escape must leave the dialog open, while F1 opens help once, as counted by the environment.
void CurveSettingsTest::keys()
{
    Rig rig;
    rig.open();
    rig.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog.get()));
    QTest::keyClick(rig.dialog.get(), Qt::Key_Escape);
    QVERIFY(rig.dialog->isVisible());
    QTest::keyClick(rig.dialog.get(), Qt::Key_F1);
    QCOMPARE(env->helpOpened, 1);
}

QTEST_MAIN(CurveSettingsTest)
#include "test_curvesettings.moc"
