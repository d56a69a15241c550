// The analog-output wizard: plot samples and dots, predefined rows (filter, apply, clear),
// Reset, and its use from the characteristic page.

#include "aowizardplot.h"
#include "fakeservices.h"
#include "page_aoc.h"
#include "page_aowizard.h"
#include "pagetestkit.h"
#include "../support/eventqueue.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_shapeitem.h>
#include <qwt_scale_draw.h>

// Exercises the analog-output wizard, ui_device_settings_analog_output, which is built from an
// AnalogOutputParameter record and a unit name. It checks the wizard's plot (tick labels, pressure
// and output samples, value dots), its layout against the screen height, its predefined-parameter
// combo box, the choose, edit and Reset cycle, and its use through the characteristic page's
// wizard button. initTestCase appends four transmitter descriptions to a shared lmConf and hands
// that configuration to a FakeServices kept for the whole run. Tests that need mTorr or another
// screen height make their own FakeServices before building a wizard. The wizards are local
// objects, so no widget state passes between tests.
class TestAoWizard : public QObject
{
    Q_OBJECT
    lmConf* conf = nullptr;
    // Holds conf for the wizards; it is reset in cleanupTestCase before conf is deleted, so it
    // never refers to a freed configuration.
    std::unique_ptr<FakeServices> services;

    // Builds the record the wizards start from: sensor type 1, which the descriptions with id "1"
    // match, a pressure range of min to max, and an output top of 10.5.
    static AnalogOutputParameter record(bool log, double min, double max)
    {
        AnalogOutputParameter p;
        p.name = "NDA208";
        p.sensorTypes = {1};
        // 0 is the logarithmic scale and 1 the linear one, as applyClearReset checks against the
        // two scale check boxes.
        p.scaleType = log ? 0 : 1;
        p.rangeMin = min;
        p.rangeMax = max;
        p.outputMax = 10.5;
        // In the linear case 0.005 per mbar takes 2000 mbar to 10, the value samplesAndDots
        // expects on the last dot; Reset in applyClearReset must bring back the 1.286 of the log
        // case.
        p.gain = log ? 1.286 : 0.005;
        p.offset = log ? 6.143 : 0.0;
        return p;
    }

    // The 0-2000 mbar wizard made while mTorr is the unit (its axis keeps mTorr), shown at a
    // desktop size; the unit goes back to mbar afterwards.
    static std::unique_ptr<ui_device_settings_analog_output> shownInMTorr(FakeServices& units)
    {
        // The unit is mTorr only while the wizard is constructed. Switching back to mbar before
        // returning shows that the axis keeps the unit it was made with.
        units.fixPressureUnit(QStringLiteral("mTorr"), 750.061683);
        auto w = std::make_unique<ui_device_settings_analog_output>("V", record(false, 0, 2000), nullptr);
        units.fixPressureUnit(QStringLiteral("mbar"), 1.0);
        // A fixed size makes the canvas width, and so the tick spacing and the dots drawn apart,
        // the same on every run.
        w->resize(1092, 691);
        w->show();
        return w;
    }
    void addDescription(const QString& id, const QString& vendor, const QString& device, const QString& type,
                        QChar kind = 'U')
    {
        // Each description is allocated here, owned by conf->aocDescriptions and freed with
        // qDeleteAll in cleanupTestCase. All of them share range, gain 2, offset 3 and the 0.5
        // that applyClearReset reads back as lowerBound; only id, names, type text and output kind
        // differ.
        auto* d = new aocDescription_t;
        d->id = id;
        d->vendor = vendor;
        d->deviceName = device;
        d->type = type;
        d->rangeMin = 1e-3;
        d->rangeMax = 1000;
        d->gain = 2.0;
        d->offset = 3.0;
        d->vMin = 0.5;
        d->vMax = 9.5;
        d->error = 0.2;
        d->underrange = 0.3;
        d->overrange = 9.8;
        // 'U' marks a voltage output; the single 'I' description is left out of the voltage
        // wizard's list in predefinedFilter.
        d->outputType = kind;
        conf->aocDescriptions.append(d);
    }
    // findChild returns null if the wizard has no such combo box, and every caller dereferences
    // the result at once.
    static QComboBox* combo(QWidget* w) { return w->findChild<QComboBox*>("comboBoxDevices"); }

private Q_SLOTS:
    void initTestCase()
    {
        conf = new lmConf(QStringList{});
        fillTestConfig(*conf);
        // Two descriptions for sensor type 1 with the type texts "Log" and "lin", one with the id
        // "2;3", and one current output for id 1. predefinedFilter and applyClearReset depend on
        // exactly these four.
        addDescription("1", "Acme", "PG 10", "Log");
        addDescription("1", "Acme", "PG 9", "lin");
        addDescription("2;3", "Coldco", "CC 1", "Log");
        addDescription("1", "Currentco", "I 4", "Lin", 'I');
        // services keeps conf and mbar for every test that does not bring its own FakeServices.
        services = std::make_unique<FakeServices>();
        services->conf = conf;
        services->fixPressureUnit(QStringLiteral("mbar"), 1.0);
    }
    void cleanupTestCase()
    {
        services.reset();
        // The descriptions were allocated with new in addDescription, so they are freed and the
        // list is cleared before conf itself is deleted.
        qDeleteAll(conf->aocDescriptions);
        conf->aocDescriptions.clear();
        delete conf;
    }

    // One label format per linear pressure axis, with the decimals its ticks need.
    void linearTickLabels_data()
    {
        QTest::addColumn<QList<double>>("ticks");
        QTest::addColumn<QStringList>("labels");
        // Whole steps print with no decimals and half steps with one. The mTorr, Pa and tiny rows
        // print in scientific form, and a single uneven mantissa such as 1.25 gives every label of
        // that axis two decimals.
        QTest::newRow("0-2000 mbar") << QList<double>{0, 500, 1000, 1500, 2000}
                                     << QStringList{"0", "500", "1000", "1500", "2000"};
        QTest::newRow("half steps") << QList<double>{0, 0.5, 1, 1.5} << QStringList{"0.0", "0.5", "1.0", "1.5"};
        QTest::newRow("0-2000 mbar in mTorr")
            << QList<double>{0, 2e5, 4e5, 6e5, 8e5, 1e6, 1.2e6, 1.4e6}
            << QStringList{"0.0E+00", "2.0E+05", "4.0E+05", "6.0E+05", "8.0E+05", "1.0E+06", "1.2E+06", "1.4E+06"};
        QTest::newRow("0-2000 mbar in Pa") << QList<double>{0, 5e4, 1e5, 1.5e5, 2e5}
                                           << QStringList{"0.0E+00", "5.0E+04", "1.0E+05", "1.5E+05", "2.0E+05"};
        QTest::newRow("below zero") << QList<double>{-50, 0, 50, 100} << QStringList{"-50", "0", "50", "100"};
        QTest::newRow("tiny") << QList<double>{0, 2e-4, 4e-4, 6e-4}
                              << QStringList{"0E+00", "2E-04", "4E-04", "6E-04"};
        QTest::newRow("uneven mantissas") << QList<double>{1e6, 1.25e6, 1.5e6}
                                          << QStringList{"1.00E+06", "1.25E+06", "1.50E+06"};
    }
    void linearTickLabels()
    {
        QFETCH(QList<double>, ticks);
        QFETCH(QStringList, labels);
        // The format is derived once from the whole tick list and then applied to each tick, which
        // gives all labels of an axis the same number of decimals. The C locale keeps the decimal
        // point a dot.
        const aoPlot::TickFormat f = aoPlot::linearTickFormat(ticks);
        QStringList out;
        for (double t : ticks)
            out << aoPlot::tickLabel(t, f, QLocale::c());
        QCOMPARE(out, labels);
        // Never a group separator, in any locale.
        QVERIFY(!aoPlot::tickLabel(800000, {'f', 0}, QLocale(QLocale::English)).contains(','));
    }

    // A linear range shown in mTorr reaches 1.5 million: every tick label has one format.
    void mTorrAxisInOneFormat()
    {
        FakeServices units;
        const auto shown = shownInMTorr(units);
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        ui_device_settings_analog_output& w = *shown;
        auto* plot = w.findChild<QwtPlot*>();
        // replot makes the plot compute its scale division for the laid-out canvas before the
        // ticks are read.
        plot->replot();
        const QList<double> ticks = plot->axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick);
        QVERIFY(ticks.size() >= 3);
        QVERIFY(ticks.last() >= 1e6);
        // One leading digit, optional decimals, E, a sign and two exponent digits, as in 1.2E+06.
        const QRegularExpression scientific(QStringLiteral("^-?\\d(\\.\\d+)?E[+-]\\d\\d$"));
        QSet<int> lengths;
        for (double t : ticks) {
            const QString text = plot->axisScaleDraw(QwtPlot::xBottom)->label(t).text();
            QVERIFY2(scientific.match(text).hasMatch(), qPrintable(text));
            // A leading minus is not counted, so a negative tick still has the length of the
            // positive ones. One length in the set means one number of mantissa decimals.
            lengths << text.size() - text.startsWith('-');
        }
        QCOMPARE(lengths.size(), 1);
    }

    // The right column stays whole where the screen has the height for it: in one piece, or in two
    // columns side by side; only a screen too small for both gets a scroll area.
    void rightColumnFitsTheScreen_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<int>("columns");
        QTest::newRow("room for the column") << "one" << false << 1;
        QTest::newRow("room for two columns only") << "two" << false << 2;
        QTest::newRow("no room") << "none" << true << 2;
    }
    void rightColumnFitsTheScreen()
    {
        QFETCH(QString, room);
        QFETCH(bool, scrolls);
        QFETCH(int, columns);
        int screenHeight = 2000;
        FakeServices screen;
        // The lambda reads screenHeight by reference, so changing the variable below changes what
        // the next wizard sees.
        screen.screenHeight = [&screenHeight] { return screenHeight; };
        // What one column needs with this style's fonts decides the screens of the other rows.
        const int oneColumn = ui_device_settings_analog_output("V", record(true, 5e-4, 1500), nullptr)
                                  .minimumSizeHint().height();
        // For "two", 85 percent of the screen is 20 px short of one column. With a one-column
        // height of 900, screenHeight is int(880 / 0.85) = 1035, and int(0.85 × 1035) = 879. A 300
        // px screen leaves 255 px.
        if (room == "two")
            screenHeight = int((oneColumn - 20) / 0.85);
        else if (room == "none")
            screenHeight = 300;
        ui_device_settings_analog_output w("V", record(true, 5e-4, 1500), nullptr);
        // Whether a scroll area exists is decided at construction, before the wizard is shown.
        QCOMPARE(!w.findChildren<QScrollArea*>().isEmpty(), scrolls);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSet<int> lefts;
        for (const char* box : {"groupBoxTransmitter", "groupBoxPredefinedParameter", "groupBoxTypeOfScale",
                                "groupBoxFormula", "groupBoxParameters", "groupBoxWarningError", "groupBoxOptions"}) {
            QWidget* g = w.findChild<QWidget*>(box);
            QVERIFY(g);
            // This is each group box's left edge in wizard coordinates: one column gives one
            // distinct x, and two side-by-side columns give two.
            lefts << g->mapTo(&w, QPoint()).x();
        }
        QCOMPARE(lefts.size(), columns);
        if (!scrolls) {
            // Without a scroll area, both the minimum size hint and the shown height must fit
            // within 85 percent of the screen.
            QVERIFY2(w.minimumSizeHint().height() <= int(0.85 * screenHeight),
                     qPrintable(QStringLiteral("%1 on %2").arg(w.minimumSizeHint().height()).arg(screenHeight)));
            QVERIFY(w.height() <= int(0.85 * screenHeight));
        }
    }

    void samplesAndDots()
    {
        ui_device_settings_analog_output logW("V", record(true, 5e-4, 1500), nullptr);
        // The sample and dot counts are pinned for each record; any change to the sampling shows
        // up here.
        QCOMPARE(logW.samplesX().size(), 810);
        QCOMPARE(logW.dots().size(), 7);
        ui_device_settings_analog_output linW("V", record(false, 0, 2000), nullptr);
        QCOMPARE(linW.samplesX().size(), 2053);
        QCOMPARE(linW.dots().size(), 21);
        // The linear record ends at 2000 mbar with gain 0.005, so the last dot sits at (2000, 10).
        QCOMPARE(linW.dots().last()->value(), QPointF(2000, 10));
        // scaleType 1 from record(false, ...) leaves the logarithmic box unchecked.
        QVERIFY(!linW.findChild<QCheckBox*>("checkBoxScaleLogarithmic")->isChecked());
    }

    // Thousands of dots (0-2000 mbar in mTorr): every one is placed, but only those the axis
    // shows apart are drawn and labelled; the last keeps its label on the other side.
    void dotsDrawnApart()
    {
        FakeServices units;
        const auto shown = shownInMTorr(units);
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        ui_device_settings_analog_output& w = *shown;
        auto* plot = w.findChild<QwtPlot*>();
        // Waits until the shown window has laid out a canvas wide enough for the spacing checks.
        QTRY_VERIFY(plot->canvas()->width() > 300);
        QVERIFY(passPostedEvents());  // the plot's layout requests after the resize
        // These are the same dots computed without the wizard, for the record it now holds and the
        // mTorr factor it was built with; the wizard must hold one marker for each.
        const auto placed = aoPlot::valueDots(w.getParameters(), 750.061683);
        QVERIFY(placed.size() > 15000);
        QCOMPARE(w.dots().size(), placed.size());
        QCOMPARE(w.dots().last()->value(), QPointF(placed.last().x, placed.last().y));
        const QwtScaleMap map = plot->canvasMap(QwtPlot::xBottom);
        QList<double> shownPx;
        int labelled = 0;
        for (QwtPlotMarker* m : w.dots()) {
            labelled += !m->label().isEmpty();
            if (m->isVisible()) {
                QVERIFY(!m->label().isEmpty());
                shownPx << map.transform(m->xValue());
            }
        }
        QVERIFY(shownPx.size() >= 5);
        // Visible dots are at least 30 px apart, so a canvas of 900 px can show at most 900 / 30 +
        // 1 = 31 of them.
        QVERIFY(shownPx.size() <= plot->canvas()->width() / 30 + 1);
        for (int i = 1; i < shownPx.size(); ++i)
            QVERIFY(shownPx[i] - shownPx[i - 1] >= 30);
        QVERIFY(w.dots().last()->isVisible());
        // In Qwt, AlignLeft places the label to the left of the marker's point.
        QVERIFY(w.dots().last()->labelAlignment() & Qt::AlignLeft);
        QVERIFY(labelled <= 2 * shownPx.size() + 2);  // hidden dots get no label text
        // switched off, none is drawn
        w.findChild<QCheckBox*>("checkBoxOptionShowMarker")->setChecked(false);
        for (QwtPlotMarker* m : w.dots())
            QVERIFY(!m->isVisible());
    }

    // A change computes only the drawn points, yet the curve, the dots and the outputs asked for
    // are those of the full series; the record gets the edited values.
    void changeDrawsTheFullSeriesReduced()
    {
        const double f = 750.061683;
        FakeServices units;
        // The wizard is made in mTorr and the unit is set back at once. The reference series below
        // are computed with the same factor f, so they match only if the wizard kept it.
        units.fixPressureUnit(QStringLiteral("mTorr"), f);
        ui_device_settings_analog_output w("V", record(false, 0, 2000), nullptr);
        units.fixPressureUnit(QStringLiteral("mbar"), 1.0);
        w.findChild<QDoubleSpinBox*>("doubleSpinBoxGain")->setValue(0.0071);
        w.findChild<QDoubleSpinBox*>("doubleSpinBoxUpperBound")->setValue(9.5);
        // getParameters returns the edited spin box values, while offset stays at the linear
        // record's 0.
        const AnalogOutputParameter p = w.getParameters();
        QCOMPARE(p.gain, 0.0071);
        QCOMPARE(p.upperBound, 9.5);
        QCOMPARE(p.offset, 0.0);

        const QVector<double> x = aoPlot::pressureSamples(p, f);
        QCOMPARE(w.samplesX(), x);
        const QVector<double> y = aoPlot::outputSamples(p, x, f);
        QVector<double> rx, ry;
        // The curve must hold exactly what reduceForDrawing gives for the full series with 4000,
        // compared sample by sample below.
        aoPlot::reduceForDrawing(x, y, 4000, &rx, &ry);
        auto* curve = static_cast<QwtPlotCurve*>(
            w.findChild<QwtPlot*>()->itemList(QwtPlotItem::Rtti_PlotCurve).first());
        QCOMPARE(int(curve->dataSize()), rx.size());
        for (int i = 0; i < rx.size(); ++i)
            QVERIFY2(curve->sample(i) == QPointF(rx[i], ry[i]), qPrintable(QString::number(i)));
        const auto placed = aoPlot::valueDots(p, f);
        QCOMPARE(w.dots().size(), placed.size());
        for (int i = 0; i < placed.size(); ++i)
            QCOMPARE(w.dots()[i]->value(), QPointF(placed[i].x, placed[i].y));
        // samplesY still keeps the full series, not the reduced one.
        QCOMPARE(w.samplesY(), y);
    }

    void naturalOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        // Digit runs compare by value: 9 is less than 10 although "1" sorts before "9" as text.
        // A07 and A7 are equal, so neither is less; a digit sorts before a letter, and the empty
        // string sorts before anything.
        QTest::newRow("9 before 10") << "PG 9" << "PG 10" << true;
        QTest::newRow("10 after 9") << "PG 10" << "PG 9" << false;
        QTest::newRow("07 equals 7") << "A07" << "A7" << false;
        QTest::newRow("digit before letter") << "A1" << "AB" << true;
        QTest::newRow("plain text") << "Acme" << "Beta" << true;
        QTest::newRow("empty") << "" << "A" << true;
    }
    void naturalOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        QCOMPARE(aoPlot::naturalLessThan(a, b), less);
    }

    void predefinedFilter()
    {
        ui_device_settings_analog_output w("V", record(true, 5e-4, 1500), nullptr);
        QStringList texts;
        for (int i = 0; i < combo(&w)->count(); ++i)
            texts << combo(&w)->itemText(i);
        // Sensor type 1 with a voltage output keeps the two matching 'U' descriptions, after the
        // "Select..." row and in natural order, so the name ending in 9 comes before the one
        // ending in 10. The current output is dropped.
        QCOMPARE(texts, (QStringList{"Select...", "Acme PG 9", "Acme PG 10"}));

        auto cathode = record(true, 5e-4, 1500);
        cathode.sensorTypes = {3};
        // Sensor type 3 matches only the description whose id lists "2;3".
        ui_device_settings_analog_output c("V", cathode, nullptr);
        QCOMPARE(combo(&c)->count(), 2);
        QCOMPARE(combo(&c)->itemText(1), QString("Coldco CC 1"));

        auto current = record(true, 5e-4, 1500);
        current.outputType = 73;
        // With this output type and mA as the unit, one description is offered after the first
        // row.
        ui_device_settings_analog_output i("mA", current, nullptr);
        QCOMPARE(combo(&i)->count(), 2);
    }

    void applyClearReset()
    {
        ui_device_settings_analog_output w("V", record(true, 5e-4, 1500), nullptr);
        auto* gain = w.findChild<QDoubleSpinBox*>("doubleSpinBoxGain");
        auto* shape = w.findChildren<QwtPlot*>().first()->itemList(QwtPlotItem::Rtti_PlotShape).first();
        // Picking the row whose type text is "lin" switches the wizard to the linear scale. It
        // takes the row's gain 2 and 0.5 as lower bound, and the row stays selected.
        combo(&w)->setCurrentText("Acme PG 9");  // "lin": switches to linear, selection kept
        QCOMPARE(combo(&w)->currentIndex(), 1);
        QVERIFY(w.findChild<QCheckBox*>("checkBoxScaleLinear")->isChecked());
        QCOMPARE(w.getParameters().scaleType, 1);
        QCOMPARE(w.getParameters().gain, 2.0);
        QCOMPARE(w.getParameters().lowerBound, 0.5);
        // While a predefined row is chosen, the plot's shape item is shown and the
        // minimum-pressure label has text.
        QVERIFY(shape->isVisible());
        QVERIFY(!w.findChild<QLabel*>("labelOutputRangeMinPressure")->text().isEmpty());
        // any edit drops the choice
        gain->setValue(2.5);
        QCOMPARE(combo(&w)->currentIndex(), 0);
        QVERIFY(!shape->isVisible());
        QVERIFY(w.findChild<QLabel*>("labelOutputRangeMinPressure")->text().isEmpty());
        QCOMPARE(w.getParameters().gain, 2.5);
        // Reset restores the record the wizard was opened with
        w.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Reset)->click();
        // Reset brings back the log record: scaleType 0 and gain 1.286.
        QCOMPARE(w.getParameters().scaleType, 0);
        QCOMPARE(w.getParameters().gain, 1.286);
        QVERIFY(w.findChild<QCheckBox*>("checkBoxScaleLogarithmic")->isChecked());
    }

    void rangeReachingZero()
    {
        // A logarithmic scale cannot reach 0, so with rangeMin 0 the log box and the predefined
        // list are disabled, yet samples are still produced.
        ui_device_settings_analog_output w("V", record(true, 0.0, 1000), nullptr);
        QVERIFY(!w.findChild<QCheckBox*>("checkBoxScaleLogarithmic")->isEnabled());
        QVERIFY(!combo(&w)->isEnabled());
        QVERIFY(w.samplesX().size() > 0);
    }

    void fromThePage()
    {
        pageFakeDevice d;
        d.attributes.AOChannelCount = 1;
        d.attributes.aocChannels.resize(1);
        d.attributes.aocChannels[0].valid = true;
        d.attributes.SensorTypeID = {1};
        // One valid channel for sensor type 1; aocType 0 and the first two values, 1.286 and
        // 6.143, match the log record.
        d.aocType[1] = 0;
        d.aocValues[1] = {1.286f, 6.143f, 0, 10.5f, 0.9f, 10.1f, 0.4f};
        ui_device_settings_aoc page(&d, 1, nullptr);
        QSignalSpy reads(&page, &ui_device_settings_baseclass::readStatus);
        // The page reads its channel on construction; the test waits for that first status before
        // opening the wizard.
        QVERIFY(reads.wait(3000));
        // Cancel keeps everything
        page.setDialogRunner([](QDialog& w) {
            w.findChild<QDoubleSpinBox*>("doubleSpinBoxGain")->setValue(3.0);
            return 0;
        });
        page.findChild<QPushButton*>("wizardButton")->click();
        QVERIFY(!page.isChanged());
        // Ok takes the edited record
        page.setDialogRunner([](QDialog& w) {
            w.findChild<QDoubleSpinBox*>("doubleSpinBoxGain")->setValue(3.0);
            // 1 is QDialog::Accepted, so the page takes the wizard's gain into sbGain and counts
            // as changed.
            return 1;
        });
        page.findChild<QPushButton*>("wizardButton")->click();
        QCOMPARE(page.findChild<QDoubleSpinBox*>("sbGain")->value(), 3.0);
        QVERIFY(page.isChanged());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestAoWizard)
#include "test_aowizard.moc"
