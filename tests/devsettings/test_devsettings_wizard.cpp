// The set-point wizard and its editors: geometry of the example cycle, label texts and relay
// samples from the editors, scale draw labels, the wizard's Ok, Cancel and Reset, and closing with
// the dialog when the gauge goes.

#include <QComboBox>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <cmath>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_zoneitem.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include "device_settings_hysteresis.h"
#include "fakeservices.h"
#include "device_settings_relay.h"
#include "device_settings_sp_wizard.h"
#include "device_settings_switchpoint.h"
#include "dialogfixture.h"
#include "qsciencespinbox.h"

namespace {
// dataSize() is a size_t while sample() takes an int, hence the cast on each index.
QVector<QPointF> samplesOf(QwtPlotCurve* c)
{
    QVector<QPointF> out;
    for (size_t i = 0; i < c->dataSize(); ++i)
        out << c->sample(int(i));
    return out;
}

// Finds the QLabel with this object name anywhere under w and returns its text.
QString labelText(QWidget* w, const char* name)
{
    return w->findChild<QLabel*>(QLatin1String(name))->text();
}

// The editors' spin boxes in grid order (set point first).
QList<QScienceSpinBox*> boxesOf(QWidget* editor)
{
    return editor->findChildren<QScienceSpinBox*>();
}

// The pressure range 1e-10 to 1000 mbar is set before any editor is added. The geometry expected
// below, such as switch times 269 and 735, follows from this range.
struct wizardFixture
{
    wizardFixture()
    {
        wizard.setPressureRange(1e-10, 1000);
    }
    // `count` editors of one kind ("switch", "2p", else three-point) with their defaults.
    void addEditors(const QString& kind, int count)
    {
        // The loop index goes to the wizard as the editor's index, so the editors are numbered 0
        // to count - 1.
        for (int i = 0; i < count; ++i) {
            if (kind == "switch")
                wizard.addSwitchpoint(i, SwitchpointParameter());
            else if (kind == "2p")
                wizard.addSetpoint2p(i, SetpointParameter2p());
            else
                wizard.addSetpoint3p(i, SetpointParameter3p());
        }
    }
    ui_device_settings_sp_wizard wizard{nullptr};
};
}  // namespace

class TestDevSettingsWizard : public QObject
{
    Q_OBJECT
    FakeServices services;

private Q_SLOTS:
    // An empty lmConf is installed only if no configuration exists; services.keep holds its
    // ownership.
    void initTestCase()
    {
        if (!lmServices().configuration())
            services.conf = services.keep(std::make_unique<lmConf>());
    }

    // Expected sample counts for a cycle from 1e-10 to 1000: a pair inside the cycle gives 4
    // points. A high above the cycle top, a low of 0 or a NaN low give none.
    void traces_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("points");
        QTest::newRow("inside") << 1e-4 << 1.3e-4 << 4;
        QTest::newRow("high above the cycle") << 1e-4 << 2000.0 << 0;
        QTest::newRow("low not above 0") << 0.0 << 1.0 << 0;
        QTest::newRow("not a number") << std::nan("") << 1.0 << 0;
    }

    void traces()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, points);
        const setpointCycle c = setpointCycle::between(1e-10, 1000);
        QCOMPARE(setpointMath::setpoint(c, low, high, 1, true).samples.size(), points);
        // A cycle without height crosses nothing, whatever the pressures.
        QVERIFY(setpointMath::switchpoint(setpointCycle::between(1, 1), 1, 1, 1).samples.isEmpty());
    }

    // Each call without plots must only log the debug messages registered with ignoreMessage.
    // QTest fails the test if a registered message is not emitted.
    void baseWithoutPlotsDrawsNothing()
    {
        QwtPlot plot;
        SetpointSwitchpointBase base;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("\\*pressure == nullptr"));
        // With a null pressure plot, relaisPlot stays unset even though a relay plot is passed.
        base.setPlotPointer(nullptr, &plot);
        QVERIFY(!base.relaisPlot);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("\\*pressurePlot==nullptr, use setPlotPointer first"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("\\*relaisPlot==nullptr, use setPlotPointer first"));
        base.addMarker("x", Qt::red);
        QVERIFY(!base.marker);
        for (const char* m : {"\\*marker==nullptr", "\\*markerLeft==nullptr", "\\*markerRight==nullptr"})
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(m));
        // With no markers, setMarkerValue logs one message for each of its three markers.
        base.setMarkerValue(1.0);
        // Guide lines: a null point clears them, (120, -3) and (800, -2) draw them.
        QwtPlot pressure;
        base.setPlotPointer(&pressure, &plot);
        base.addMarker("SP", Qt::red);
        base.addRelaisCurve(Qt::red);
        // The points' y values are decimal exponents, so markerRight's second sample has y =
        // 10^-2. relaisLeft runs at x = 120 from level 3 (relay 1's on level) up to 100.
        base.setSwitchLines(QPointF(120, -3), QPointF(800, -2), 1);
        QCOMPARE(samplesOf(base.relaisLeft), (QVector<QPointF>{QPointF(120, 3), QPointF(120, 100)}));
        QCOMPARE(samplesOf(base.markerRight)[1].y(), std::pow(10.0, -2.0));
        // A (0, 0) point clears the left and right lines alike, although the right point is valid.
        base.setSwitchLines(QPointF(0, 0), QPointF(800, -2), 1);
        QCOMPARE(base.relaisLeft->dataSize(), size_t(0));
        QCOMPARE(base.markerRight->dataSize(), size_t(0));
    }

    // The default record (1e-4, 30 %) switches on below 1e-4 and off above 1e-4 × 1.3 = 1.3e-4. On
    // the log cycle, 3 down to -10 over 500 units, 1e-4 is passed at 7/13 × 500 ≈ 269 and 1.3e-4
    // at 500 + 6.114/13 × 500 ≈ 735.
    void switchpointEditor()
    {
        wizardFixture fx;
        SwitchpointParameter p;  // 1e-4, 30 %
        fx.wizard.addSwitchpoint(0, p);
        auto* editor = fx.wizard.findChild<ui_switchpoint*>();
        QCOMPARE(labelText(editor, "labelRelaisON"), QStringLiteral("< 1.000E-04"));
        QCOMPARE(labelText(editor, "labelRelaisOFF"), QStringLiteral("> 1.300E-04"));
        QCOMPARE(editor->zone->interval().minValue(), 1e-4);
        QCOMPARE(editor->zone->interval().maxValue(), 1.3e-4);
        const auto s = samplesOf(editor->relais);
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[0], QPointF(0, 1));
        QCOMPARE(s[1].y(), 1.0);
        QCOMPARE(s[2].y(), 3.0);
        QCOMPARE(s[3], QPointF(1000, 1));
        QVERIFY(std::fabs(s[1].x() - 269) < 1);
        QVERIFY(std::fabs(s[2].x() - 735) < 1);
        // Editor index 0 appears as number 1 in the title.
        QCOMPARE(editor->findChild<QGroupBox*>("groupBoxSwitchpoint")->title(), QStringLiteral("Switchpoint 1 (SP1)"));

        // Off pressure above the cycle: on throughout, no guide lines.
        SwitchpointParameter high;
        // With 30 % the off level would be 1170, above the cycle top of 1000. The relay never
        // turns off, so its curve stays flat on relay 2's level 6.
        high.pressure = 900;
        fx.wizard.addSwitchpoint(1, high);
        auto* second = fx.wizard.findChildren<ui_switchpoint*>().last();
        QCOMPARE(samplesOf(second->relais), (QVector<QPointF>{QPointF(0, 6), QPointF(1000, 6)}));
        QCOMPARE(second->relaisLeft->dataSize(), size_t(0));
    }

    // Streams a record out and back and compares the result with the original.
    void switchpointStream()
    {
        SwitchpointParameter p;
        p.relay = 3;
        p.pressure = 2.5e-3;
        p.percentMode = false;
        p.hysteresisEditable = true;
        p.hysteresisAbsolute = 4e-3;
        p.hysteresisPercent = 12;
        QByteArray bytes;
        {
            // The block ends the output stream before the bytes are read back.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << p;
        }
        // QDataStream writes a qint32 as 4 bytes, a double as 8 and a bool as 1, so this 30-byte
        // size fits one int, three doubles and two flags.
        QCOMPARE(bytes.size(), 4 + 8 + 1 + 1 + 8 + 8);
        SwitchpointParameter back;
        QDataStream in(bytes);
        in >> back;
        QVERIFY(back == p);
        // Also checks that the type is registered with the meta-type system under this name.
        QVERIFY(QMetaType::type("SwitchpointParameter") != QMetaType::UnknownType);
    }

    // The default two-point record is set point 10 with hysteresis 1. The labels show off at 10 -
    // 1 = 9 and on at 10 + 1 = 11, and set point 20 moves them to 18 and 22.
    void twoPointEditor()
    {
        wizardFixture fx;
        fx.wizard.addSetpoint2p(1, SetpointParameter2p());
        auto* editor = fx.wizard.findChild<ui_setpoint2p*>();
        QCOMPARE(labelText(editor, "labelRelaisOFFValue"), QStringLiteral("9.000E+00"));
        QCOMPARE(labelText(editor, "labelRelaisONValue"), QStringLiteral("1.100E+01"));
        QCOMPARE(editor->findChild<QGroupBox*>("groupBoxSetpoint")->title(), QStringLiteral("Setpoint 2 (SP2)"));
        // Editor index 1 is relay 2, whose levels are 4 (off) and 6 (on). At pressure 1000 the
        // relay starts on.
        const auto s = samplesOf(editor->relais);  // relay 2: level 4, on-level 6
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[0], QPointF(0, 6));
        QCOMPARE(s[2].y(), 4.0);
        auto boxes = boxesOf(editor);
        // The set-point box is bounded so that set point × 0.9 and × 1.1 stay within 1e-10..1000,
        // the 0.1 being this record's hysteresis ratio (1/10).
        QVERIFY(qFuzzyCompare(boxes[0]->minimum(), 1e-10 / 0.9));
        QVERIFY(qFuzzyCompare(boxes[0]->maximum(), 1000 / 1.1));
        // In automatic mode the ratio 1/10 is kept: a set point of 20 gives hysteresis 2.
        boxes[0]->setValue(20);  // automatic: the hysteresis follows the set point
        QVERIFY(qFuzzyCompare(editor->parameter().hysteresis, 2.0));
        QCOMPARE(labelText(editor, "labelRelaisOFFValue"), QStringLiteral("1.800E+01"));
        QCOMPARE(labelText(editor, "labelRelaisONValue"), QStringLiteral("2.200E+01"));

        auto* mode = editor->findChild<QComboBox*>("comboBoxHysteresisMode");
        mode->setCurrentIndex(1);  // manual
        boxes[1]->setValue(5);
        QCOMPARE(editor->parameter().hysteresis, 5.0);
        // Returning to automatic mode recomputes from the passed-in record's ratio (1/10 × 20 =
        // 2). The manual 5 is dropped.
        mode->setCurrentIndex(0);  // back to the ratio of the record passed in
        QVERIFY(qFuzzyCompare(editor->parameter().hysteresis, 2.0));
    }

    // Records that cannot be drawn as given must still yield a positive set point and finite,
    // ordered box limits.
    void twoPointRefusesUnusableValues()
    {
        wizardFixture fx;
        SetpointParameter2p bad;
        bad.setpoint = 0.0;  // e.g. a page that was never read
        bad.hysteresis = 5.0;
        fx.wizard.addSetpoint2p(0, bad);
        auto* editor = fx.wizard.findChild<ui_setpoint2p*>();
        QVERIFY(editor->parameter().setpoint > 0);
        SetpointParameter2p wide;
        wide.setpoint = 1.0;
        wide.hysteresis = 3.0;  // factor would be 4: kept below 2
        fx.wizard.addSetpoint2p(1, wide);
        auto* second = fx.wizard.findChildren<ui_setpoint2p*>().last();
        const auto boxes = boxesOf(second);
        QVERIFY(boxes[0]->minimum() > 0 && std::isfinite(boxes[0]->minimum()));
        QVERIFY(boxes[0]->minimum() <= boxes[0]->maximum());
    }

    // The default three-point record is set point 10 with hysteresis 1. Relay 1's zone covers
    // 10..11 and relay 2's covers 9..10. Relay 1 starts on (level 3), and relay 2 starts off at 4
    // and rises to 6.
    void threePointEditor()
    {
        wizardFixture fx;
        fx.wizard.addSetpoint3p(0, SetpointParameter3p());
        auto* editor = fx.wizard.findChild<ui_setpoint3p*>();
        QCOMPARE(editor->relay1()->zone->interval().minValue(), 10.0);
        QCOMPARE(editor->relay1()->zone->interval().maxValue(), 11.0);
        QCOMPARE(editor->relay2()->zone->interval().minValue(), 9.0);
        QCOMPARE(editor->relay2()->zone->interval().maxValue(), 10.0);
        const auto s1 = samplesOf(editor->relay1()->relais);
        const auto s2 = samplesOf(editor->relay2()->relais);
        QCOMPARE(s1[0], QPointF(0, 3));
        QCOMPARE(s2[0], QPointF(0, 4));
        QCOMPARE(s2[2].y(), 6.0);
        QCOMPARE(editor->relay1()->relais->pen().color(), QColor("red"));
        QCOMPARE(editor->relay2()->relais->pen().color(), QColor("blue"));
        // Changing the shared set point to 20 keeps each ratio of 1/10, so both hysteresis values
        // become 2.
        boxesOf(editor)[0]->setValue(20);
        QVERIFY(qFuzzyCompare(editor->parameter().hysteresis1, 2.0));
        QVERIFY(qFuzzyCompare(editor->parameter().hysteresis2, 2.0));
        // showSP(false) hides the markers and zones but leaves the relay curves drawn.
        editor->showSP(false);
        QVERIFY(!editor->relay1()->marker->isVisible());
        QVERIFY(!editor->relay2()->zone->isVisible());
        QVERIFY(editor->relay1()->relais->isVisible());
    }

    // Each relay's two levels carry "off" and "on" on the wizard's own axis, for every kind of
    // editor.
    void relayLevelsAreLabelled_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("editors");
        QTest::newRow("switch points") << "switch" << 4;
        QTest::newRow("two-point set points") << "2p" << 2;
        QTest::newRow("three-point set point") << "3p" << 1;
    }
    // Every relay curve must span exactly two levels, labelled off and on on the relay axis, with
    // an SP label on the level between them.
    void relayLevelsAreLabelled()
    {
        QFETCH(QString, kind);
        QFETCH(int, editors);
        wizardFixture fx;
        QList<QwtPlotCurve*> relays;
        for (int i = 0; i < editors; ++i) {
            if (kind == "switch") {
                fx.wizard.addSwitchpoint(i, SwitchpointParameter());
                relays << fx.wizard.findChildren<ui_switchpoint*>().last()->relais;
            } else if (kind == "2p") {
                fx.wizard.addSetpoint2p(i, SetpointParameter2p());
                relays << fx.wizard.findChildren<ui_setpoint2p*>().last()->relais;
            } else {
                fx.wizard.addSetpoint3p(i, SetpointParameter3p());
                auto* e = fx.wizard.findChildren<ui_setpoint3p*>().last();
                relays << e->relay1()->relais << e->relay2()->relais;
            }
        }
        QwtPlot* plot = fx.wizard.relayPlotWidget();
        // The wizard is shown and the plot replotted so the axis scale exists before its labels
        // are read.
        fx.wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.wizard));
        plot->replot();
        const QwtAbstractScaleDraw* draw = plot->axisScaleDraw(QwtPlot::yLeft);
        for (QwtPlotCurve* relay : relays) {
            // Seeds that any sample replaces, so low and high end as the curve's minimum and
            // maximum y.
            double low = 1e9, high = -1e9;
            for (const QPointF& p : samplesOf(relay)) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
            QCOMPARE(high - low, 2.0);  // it switches during the example
            QCOMPARE(draw->label(low).text(), QStringLiteral("off"));
            QCOMPARE(draw->label(high).text(), QStringLiteral("on"));
            QVERIFY(draw->label(low + 1).text().startsWith(QStringLiteral("SP")));
        }
    }

    // Every relay level's label can be read: no two labels of the relay axis overlap, however many
    // relays there are, and the plot keeps its own minimum height.
    void relayLabelsDoNotOverlap_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("editors");
        QTest::addColumn<int>("minimumHeight");
        QTest::newRow("2 switch points") << "switch" << 2 << 150;
        QTest::newRow("4 switch points") << "switch" << 4 << 200;
        QTest::newRow("2 two-point set points") << "2p" << 2 << 150;
        QTest::newRow("1 three-point set point") << "3p" << 1 << 150;
        QTest::newRow("2 three-point set points") << "3p" << 2 << 175;
    }
    // At a 16 px axis font, checks that every non-empty relay-axis label lies inside the axis
    // widget and that no two labels intersect. The plot's minimum height must match the row.
    void relayLabelsDoNotOverlap()
    {
        QFETCH(QString, kind);
        QFETCH(int, editors);
        QFETCH(int, minimumHeight);
        wizardFixture fx;
        // A desktop's axis font: the labels are taller than the levels are apart at the plot's
        // minimum height.
        QwtScaleWidget* axis = fx.wizard.relayPlotWidget()->axisWidget(QwtPlot::yLeft);
        QFont desktop = axis->font();
        desktop.setPixelSize(16);
        axis->setFont(desktop);
        fx.addEditors(kind, editors);
        fx.wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.wizard));
        QwtPlot* plot = fx.wizard.relayPlotWidget();
        // The expected minimum heights per row are 150, 175 or 200, as listed in the data.
        QCOMPARE(plot->minimumHeight(), minimumHeight);
        plot->replot();
        const QwtScaleDraw* draw = axis->scaleDraw();
        QList<QRect> labels;
        QStringList texts;
        // Ticks with empty labels are skipped and their text is removed again, so texts[i] stays
        // paired with labels[i] for the failure message.
        for (double tick : plot->axisScaleDiv(QwtPlot::yLeft).ticks(QwtScaleDiv::MajorTick)) {
            texts << draw->label(tick).text();
            if (texts.last().isEmpty())
                texts.removeLast();
            else
                labels << draw->boundingLabelRect(axis->font(), tick);
        }
        // Each editor has at least one relay, and each relay has three labelled levels (off, SP,
        // on).
        QVERIFY(labels.size() >= 3 * editors);
        for (int i = 0; i < labels.size(); ++i) {
            QVERIFY(axis->rect().contains(labels[i]));
            for (int j = i + 1; j < labels.size(); ++j)
                QVERIFY2(!labels[i].intersects(labels[j]),
                         qPrintable(QStringLiteral("%1 and %2: %3 px apart, %4 px high")
                                        .arg(texts[i], texts[j])
                                        .arg(qAbs(labels[i].center().y() - labels[j].center().y()))
                                        .arg(labels[i].height())));
        }
    }

    // Labels of set-point lines: none overlaps another, all stay inside the canvas, and each stands
    // beside its own line (gap 3) unless the lines are too crowded for that.
    void lineLabelsApart_data()
    {
        QTest::addColumn<QVector<double>>("lines");
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<bool>("besideOwnLine");
        QTest::addColumn<QVector<QRectF>>("expected");  // empty: only the rules above
        const QSizeF canvas(600, 300);
        const QSizeF label(80, 15);
        QTest::newRow("one line: below it at the right edge")
            << QVector<double>{100} << canvas << true << QVector<QRectF>{QRectF(QPointF(600 - 3 - 80, 103), label)};
        QTest::newRow("lines 7 px apart part above and below")
            << QVector<double>{100, 107} << canvas << true
            << QVector<QRectF>{QRectF(QPointF(517, 100 - 3 - 15), label), QRectF(QPointF(517, 110), label)};
        QTest::newRow("far apart: each below its line")
            << QVector<double>{50, 150, 250} << canvas << true
            << QVector<QRectF>{QRectF(QPointF(517, 53), label), QRectF(QPointF(517, 153), label),
                               QRectF(QPointF(517, 253), label)};
        QTest::newRow("line at the bottom edge: above it")
            << QVector<double>{300} << canvas << true << QVector<QRectF>{QRectF(QPointF(517, 282), label)};
        QTest::newRow("three lines within 6 px") << QVector<double>{100, 103, 106} << canvas << true
                                                 << QVector<QRectF>{};
        QTest::newRow("eight equal lines") << QVector<double>(8, 120.0) << canvas << true << QVector<QRectF>{};
        QTest::newRow("eight equal lines, narrow canvas")
            << QVector<double>(8, 120.0) << QSizeF(200, 300) << false << QVector<QRectF>{};
    }
    // With gap 3 and 80×15 labels, a label first goes below its line at the right edge: x = 600 -
    // 3 - 80 = 517, top = y + 3. A line at 300 leaves no room below, so its label bottom sits at
    // 297 (top 282). For lines at 100 and 107, the first label goes above (bottom 97) and the
    // second below (top 110).
    void lineLabelsApart()
    {
        QFETCH(QVector<double>, lines);
        QFETCH(QSizeF, area);
        QFETCH(bool, besideOwnLine);
        QFETCH(QVector<QRectF>, expected);
        QVector<setpointMath::lineLabel> in;
        for (double y : lines)
            in.append({y, QSizeF(80, 15)});
        const QRectF canvas(QPointF(0, 0), area);
        const QVector<QRectF> out = setpointMath::placeLineLabels(in, canvas, 3);
        QCOMPARE(out.size(), lines.size());
        // Crowded rows give no expected rectangles, so only the general rules are checked for
        // them.
        if (!expected.isEmpty())
            QCOMPARE(out, expected);
        for (int i = 0; i < out.size(); ++i) {
            QVERIFY(canvas.contains(out[i]));
            for (int j = i + 1; j < out.size(); ++j)
                QVERIFY2(!out[i].intersects(out[j]), qPrintable(QStringLiteral("labels %1 and %2").arg(i).arg(j)));
            if (besideOwnLine)
                QVERIFY(qFuzzyCompare(out[i].top(), lines[i] + 3) || qFuzzyCompare(out[i].bottom(), lines[i] - 3));
        }
    }

    // At the gauge's own set points (1.0E-3 and 2.0E-3) both switch-point labels can be read, and a
    // three-point set point labels both of its relays' lines.
    void wizardLabelsEverySetPointApart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("switch points") << "switch" << QStringList{"Switchpoint 1", "Switchpoint 2"};
        QTest::newRow("two-point set points") << "2p" << QStringList{"Setpoint 1", "Setpoint 2"};
        QTest::newRow("three-point set point") << "3p" << QStringList{"Setpoint 1", "Setpoint 2"};
    }
    // Adds set points at 1e-3 and 2e-3, paints the pressure plot and compares where each marker's
    // label was drawn.
    void wizardLabelsEverySetPointApart()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, labels);
        wizardFixture fx;
        QList<QwtPlotMarker*> markers;
        if (kind == "switch") {
            for (double p : {1e-3, 2e-3}) {
                SwitchpointParameter r;
                r.pressure = p;
                fx.wizard.addSwitchpoint(markers.size(), r);
                markers << fx.wizard.findChildren<ui_switchpoint*>().last()->marker;
            }
        } else if (kind == "2p") {
            for (double p : {1e-3, 2e-3}) {
                SetpointParameter2p r;
                r.setpoint = p;
                // The hysteresis is a tenth of each set point.
                r.hysteresis = p / 10;
                fx.wizard.addSetpoint2p(markers.size(), r);
                markers << fx.wizard.findChildren<ui_setpoint2p*>().last()->marker;
            }
        } else {
            SetpointParameter3p r;
            r.setpoint = 1e-3;
            r.hysteresis1 = 4e-4;
            r.hysteresis2 = 2e-4;
            fx.wizard.addSetpoint3p(0, r);
            auto* e = fx.wizard.findChild<ui_setpoint3p*>();
            markers << e->relay1()->marker << e->relay2()->marker;
        }
        fx.wizard.resize(900, 560);
        fx.wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.wizard));
        QwtPlot* plot = fx.wizard.pressurePlotWidget();
        plot->replot();
        // grab() paints the plot, and drawnLabelRect() is only meaningful after a paint.
        plot->grab();
        QList<QRectF> drawn;
        for (int i = 0; i < markers.size(); ++i) {
            QCOMPARE(markers[i]->label().text(), labels[i]);
            // Only SetpointMarker reports the rectangle its label was drawn in, so each marker
            // must be one.
            auto* m = dynamic_cast<SetpointMarker*>(markers[i]);
            QVERIFY(m);
            drawn << m->drawnLabelRect();
            QVERIFY2(!drawn.last().isEmpty(), qPrintable(labels[i]));
            QVERIFY(plot->canvas()->rect().contains(drawn.last().toAlignedRect()));
        }
        QVERIFY2(!drawn[0].intersects(drawn[1]),
                 qPrintable(QStringLiteral("%1 px apart").arg(qAbs(drawn[0].top() - drawn[1].top()))));
    }

    // The wizard opens no taller than the screen allows, with its buttons on it; editors that do
    // not fit then scroll, whole in width beside the scroll bar.
    void opensWithinTheScreen_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("editors");
        QTest::newRow("2 switch points, 768 px") << 768 << "switch" << 2;
        QTest::newRow("4 switch points, 900 px") << 900 << "switch" << 4;
        QTest::newRow("2 two-point set points, 768 px") << 768 << "2p" << 2;
        QTest::newRow("1 three-point set point, 768 px") << 768 << "3p" << 1;
        QTest::newRow("2 switch points, 1600 px") << 1600 << "switch" << 2;
    }
    // FakeServices replaces the screen height. The wizard must fit within 85 % of it: for 768 px
    // that is int(652.8) = 652 px.
    void opensWithinTheScreen()
    {
        QFETCH(int, screenHeight);
        QFETCH(QString, kind);
        QFETCH(int, editors);
        FakeServices screen;
        screen.screenHeight = [screenHeight] { return screenHeight; };
        wizardFixture fx;
        fx.addEditors(kind, editors);
        fx.wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fx.wizard));
        QCoreApplication::processEvents();
        const int limit = int(0.85 * screenHeight);
        QVERIFY2(fx.wizard.height() <= limit, qPrintable(QStringLiteral("%1 px").arg(fx.wizard.height())));
        // With room to spare it takes what it asks for, not more.
        QVERIFY(fx.wizard.height() <= fx.wizard.sizeHint().height());
        auto* ok = fx.wizard.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
        // The Ok button's bottom edge, mapped into the wizard, must lie within the wizard's
        // height.
        QVERIFY(ok->mapTo(&fx.wizard, QPoint(0, ok->height())).y() <= fx.wizard.height());
        auto* area = fx.wizard.findChild<QScrollArea*>("scrollArea");
        QWidget* content = area->widget();
        // Nothing of the editors is cut off on the right.
        QTRY_VERIFY(area->viewport()->width() >= content->minimumSizeHint().width());
        // The number of pixels of editor content that does not fit. When it is positive, the
        // vertical scroll bar must show and its range must cover those pixels.
        const int hidden = content->minimumSizeHint().height() - area->viewport()->height();
        if (hidden > 0)
            QVERIFY(area->verticalScrollBar()->isVisible() && area->verticalScrollBar()->maximum() >= hidden);
    }

    void scaleDraws_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Relay k's step runs from "off" on 3k - 2 to "on" on 3k; its name lies between.
        QTest::newRow("0 (below the first relay)") << 0.0 << "";
        QTest::newRow("1") << 1.0 << "off";
        QTest::newRow("2") << 2.0 << "SP1";
        QTest::newRow("3") << 3.0 << "on";
        QTest::newRow("4") << 4.0 << "off";
        QTest::newRow("5.9 truncated") << 5.9 << "SP2";
        QTest::newRow("6 (upper bound, relay 2 on)") << 6.0 << "on";
        QTest::newRow("7 (past the axis)") << 7.0 << "";
    }

    // Over 0..6 the value is truncated to a level: 3k - 2 is off, 3k - 1 is SPk and 3k is on. So
    // 5.9 becomes 5, which is SP2. Values 0 and 7 lie outside every relay and give empty text.
    void scaleDraws()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        SPScaleDraw draw;
        draw.setScaleDiv(QwtScaleDiv(0, 6));
        QCOMPARE(draw.label(value).text(), text);
        SPLogScaleDraw log;
        // The log axis writes 0.1 plainly, while 1000 and 0.099 use exponent form with one digit.
        QCOMPARE(log.label(1000).text(), QStringLiteral("1E+03"));
        QCOMPARE(log.label(0.1).text(), QStringLiteral("0.1"));
        QCOMPARE(log.label(0.099).text(), QStringLiteral("1E-01"));
    }

    void wizardLayoutAndUnits()
    {
        // Whatever the display unit, the wizard draws in mbar.
        FakeServices units;
        // The display unit is fixed to Torr with factor 0.75, yet the plot axis must still read
        // mbar with 1000 at the top.
        units.fixPressureUnit(QStringLiteral("Torr"), 0.75);
        wizardFixture fx;
        QCOMPARE(fx.wizard.pressurePlotWidget()->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Pressure [mbar]"));
        QCOMPARE(fx.wizard.pressurePlotWidget()->axisScaleDiv(QwtPlot::yLeft).upperBound(), 1000.0);
        const auto curve = samplesOf(fx.wizard.exampleCurveItem());
        // The example cycle falls from 1000 mbar to 1e-10 at x = 500 and rises back to 1000 at x =
        // 1000.
        QCOMPARE(curve, (QVector<QPointF>{QPointF(0, 1000), QPointF(500, 1e-10), QPointF(1000, 1000)}));
        for (int i = 0; i < 3; ++i)
            fx.wizard.addSwitchpoint(i, SwitchpointParameter());
        QCOMPARE(fx.wizard.windowTitle(), QStringLiteral("Graphic Wizard for Switchpoints"));
        // Three switch points take 3 × 3 = 9 axis levels. One three-point editor drives two
        // relays, hence an upper bound of 6 below.
        QCOMPARE(fx.wizard.relayPlotWidget()->axisScaleDiv(QwtPlot::yLeft).upperBound(), 9.0);
        QCOMPARE(fx.wizard.relayPlotWidget()->minimumHeight(), 175);
        bool ok = true;
        // No editor has index 3, so ok turns false and a default record comes back.
        const SwitchpointParameter missing = fx.wizard.getSwitchpoint(3, &ok);
        QVERIFY(!ok);
        QVERIFY(missing == SwitchpointParameter());

        ui_device_settings_sp_wizard three(nullptr);
        three.addSetpoint3p(0, SetpointParameter3p());
        QCOMPARE(three.relayPlotWidget()->axisScaleDiv(QwtPlot::yLeft).upperBound(), 6.0);
        QCOMPARE(three.relayPlotWidget()->minimumHeight(), 150);
    }

    // Reset restores the record passed in (1e-4) and keeps the wizard open, and Escape does not
    // close it either.
    void wizardResetAndKeys()
    {
        wizardFixture fx;
        fx.wizard.addSwitchpoint(0, SwitchpointParameter());
        auto* editor = fx.wizard.findChild<ui_switchpoint*>();
        boxesOf(editor)[0]->setValue(5e-3);
        QCOMPARE(editor->parameter().pressure, 5e-3);
        auto* buttons = fx.wizard.findChild<QDialogButtonBox*>("buttonBox");
        fx.wizard.show();
        buttons->button(QDialogButtonBox::Reset)->click();
        QVERIFY(fx.wizard.isVisible());
        QCOMPARE(editor->parameter().pressure, 1e-4);
        QCOMPARE(labelText(editor, "labelRelaisON"), QStringLiteral("< 1.000E-04"));
        QTest::keyClick(&fx.wizard, Qt::Key_Escape);
        QVERIFY(fx.wizard.isVisible());
    }

    void okTakesValuesCancelDoesNot_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("Ok") << true;
        QTest::newRow("Cancel") << false;
    }

    // Controller type 3 with two relays makes the block open a three-point editor. The wizard runs
    // inside on_pushButtonWizard_clicked, so the zero-delay timer edits it and presses a button
    // from within its event loop.
    void okTakesValuesCancelDoesNot()
    {
        QFETCH(bool, accept);
        fakeSettingsDevice dev;
        dev.attributes.SensorTypeID = {14, 31};
        dev.attributes.RelayCount = 2;
        dev.attributes.ControllerType = 3;
        dev.setPoints[1] = 1e-3f;
        dev.hysteresis[1] = 1e-4f;
        dev.hysteresis[2] = 2e-4f;
        ui_device_settings_relay block(&dev, nullptr);
        // The wizard is opened only after both hysteresis reads have been answered, so it starts
        // from the device's values.
        QTRY_COMPARE(dev.answerCount("readRelayHysteresis"), 2);
        auto* sp = block.findChild<ui_device_settings_switchpoint*>();
        QVERIFY(!sp->isChanged());
        // A failing QVERIFY inside the lambda only leaves the lambda, not the test.
        QTimer::singleShot(0, [&block, accept] {
            auto* w = block.runningWizard();
            QVERIFY(w);
            auto* editor = w->findChild<ui_setpoint3p*>();
            QVERIFY(editor);
            // The editor gets the device's float value widened to double.
            QCOMPARE(editor->parameter().hysteresis2, double(2e-4f));
            boxesOf(editor)[0]->setValue(2e-3);  // automatic: both hysteresis values double
            w->findChild<QDialogButtonBox*>("buttonBox")
                ->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        block.on_pushButtonWizard_clicked();
        const auto hs = block.findChildren<ui_device_settings_hysteresis*>();
        if (accept) {
            QCOMPARE(sp->getValue(), 2e-3f);
            // Doubling the set point from 1e-3 to 2e-3 doubles each hysteresis: relay 1 gets 2 ×
            // 1e-4 and relay 2 the value written out below.
            QCOMPARE(hs[0]->getValue(), float(2 * double(1e-4f)));
            QCOMPARE(hs[1]->getValue(), float(4 * double(1e-4f) * (double(2e-4f) / double(2e-4f))));
            QVERIFY(sp->isChanged());
        } else {
            QCOMPARE(sp->getValue(), 1e-3f);
            QVERIFY(!sp->isChanged());
            QVERIFY(!hs[0]->isChanged());
        }
        // With either button the wizard is gone once on_pushButtonWizard_clicked returns.
        QVERIFY(!block.runningWizard());
    }

    // Ok (after Reset or not) without an edit gives the values read back unchanged, also when a
    // hysteresis reaches or exceeds 90 % of its set point.
    void okWithoutEditsChangesNothing_data()
    {
        QTest::addColumn<int>("controllerType");
        QTest::addColumn<float>("h1");
        QTest::addColumn<float>("h2");
        QTest::addColumn<bool>("reset");
        QTest::newRow("2-point, 0.9 x set point") << 2 << 9e-4f << 9e-4f << false;
        QTest::newRow("2-point, above") << 2 << 1.0f << 1.1f << false;
        QTest::newRow("2-point, above, after Reset") << 2 << 1.0f << 1.1f << true;
        QTest::newRow("2-point, small") << 2 << 2e-4f << 3e-5f << false;
        QTest::newRow("2-point, 1.3 x set point") << 2 << 1.3e-3f << 1.3e-3f << false;
        QTest::newRow("3-point, 1.3 x set point") << 3 << 1.3e-3f << 9e-4f << false;
        QTest::newRow("3-point, 0.9 x set point") << 3 << 9e-4f << 9e-4f << false;
        QTest::newRow("3-point, above") << 3 << 1.0f << 1.1f << false;
        QTest::newRow("3-point, above, after Reset") << 3 << 1.0f << 1.1f << true;
    }
    // Controller type 2 gives two-point editors and type 3 a three-point editor. Pressing Ok, with
    // or without Reset first, must leave every page's value and changed flag as read, including
    // when a hysteresis is at or above its set point.
    void okWithoutEditsChangesNothing()
    {
        QFETCH(int, controllerType);
        QFETCH(float, h1);
        QFETCH(float, h2);
        QFETCH(bool, reset);
        fakeSettingsDevice dev;
        dev.attributes.SensorTypeID = {14, 31};
        dev.attributes.RelayCount = 2;
        dev.attributes.ControllerType = controllerType;
        dev.setPoints[1] = 1e-3f;
        dev.setPoints[2] = 1e-3f;
        dev.hysteresis[1] = h1;
        dev.hysteresis[2] = h2;
        ui_device_settings_relay block(&dev, nullptr);
        QTRY_COMPARE(dev.answerCount("readRelayHysteresis"), 2);
        const auto sps = block.findChildren<ui_device_settings_switchpoint*>();
        const auto hs = block.findChildren<ui_device_settings_hysteresis*>();
        QCOMPARE(hs.size(), 2);
        bool exact = false;
        // `exact` is captured by reference and set inside the wizard's loop, before Ok closes it.
        QTimer::singleShot(0, [&block, &exact, reset, h1, h2] {
            auto* w = block.runningWizard();
            QVERIFY(w);
            auto* buttons = w->findChild<QDialogButtonBox*>("buttonBox");
            if (reset)
                buttons->button(QDialogButtonBox::Reset)->click();
            // exactly the values passed in, not a round trip through the ratio
            if (auto* e2 = w->findChild<ui_setpoint2p*>())
                exact = e2->parameter().hysteresis == double(h1);
            if (auto* e3 = w->findChild<ui_setpoint3p*>())
                exact = e3->parameter().hysteresis1 == double(h1) && e3->parameter().hysteresis2 == double(h2);
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        block.on_pushButtonWizard_clicked();
        QVERIFY(exact);
        for (auto* sp : sps) {
            QCOMPARE(sp->getValue(), 1e-3f);
            QVERIFY(!sp->isChanged());
        }
        QCOMPARE(hs[0]->getValue(), h1);
        QCOMPARE(hs[1]->getValue(), h2);
        QVERIFY(!hs[0]->isChanged());
        QVERIFY(!hs[1]->isChanged());
    }

    void wizardClosesWithTheDialog()
    {
        // The dialog fixture collects the prompts that the dialog shows.
        dialogFixture dfx;
        fakeSettingsDevice dev;
        dev.attributes.SensorTypeID = {14, 31};
        dev.attributes.RelayCount = 2;
        dev.attributes.nonGCF = 1;
        // Unplugging the device while the wizard is open must close both, make exec() return
        // Rejected and prompt once that the device disconnected.
        ui_device_settings dlg(&dev, nullptr);
        auto* block = dlg.findChild<ui_device_settings_relay*>();
        QTimer::singleShot(0, &dlg, [&dlg] { QTimer::singleShot(30, [] {}); });
        QTimer::singleShot(0, block, [block] {
            // The click is queued so it runs inside dlg.exec()'s event loop, opening the wizard
            // over the running dialog.
            block->findChild<QPushButton*>("pushButtonWizard")->click();
        });
        // The device unplugs 60 ms later, while the wizard is open.
        QTimer::singleShot(60, &dev, [&dev] { dev.unplug(); });
        const int result = dlg.exec();
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!block->runningWizard());
        QCOMPARE(dfx.prompt.calls.size(), 1);
        QCOMPARE(dfx.prompt.calls[0].text, QStringLiteral("Device disconnected."));
    }
};

QTEST_MAIN(TestDevSettingsWizard)
#include "test_devsettings_wizard.moc"
