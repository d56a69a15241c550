// End to end: a window measures two simulated gauges through the real serial layer and driver,
// and their readings reach its curves, its table view and its text view.

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "fakeservices.h"
#include "twogaugewindow.h"
#include "deviceitem.h"
#include "graphwindow.h"
#include "keepawake.h"
#include "measuredata.h"
#include "measurementmanager.h"
#include "plotcurve.h"
#include "plotpressure.h"
#include "tableview.h"
#include "textview.h"
#include "ui_ui_device_item.h"
#include "recordingprompts.h"

namespace {
// Keep-awake requests and releases do nothing here, so the test never asks the system to stay
// awake.
struct nullKeepAwake : keepAwakeBackend
{
    void request() override {}
    void release() override {}
};
}  // namespace

class GraphWindowEndToEndTest : public QObject
{
    Q_OBJECT
    RecordingUserPrompt prompt;
    nullKeepAwake awake;
    FakeServices services;  // points at the prompt: released before it

private Q_SLOTS:
    void initTestCase()
    {
        services.conf = GaugeBench::config();
        services.userPrompt = &prompt;
        // The singleton gets a pointer to a member, and cleanupTestCase clears it so the singleton
        // never outlives that member.
        keepAwake::instance()->setBackend(&awake);
    }
    void cleanupTestCase()
    {
        keepAwake::instance()->setBackend(nullptr);
    }

    void twoGaugesReachCurvesTableAndText()
    {
        twoGaugeWindow fx;
        // The two simulated gauges answer 1.5e-3 and 250.0 mbar.
        QVERIFY(fx.start(1.5e-3, 250.0));
        ui_graph_window& w = fx.window;
        ui_device_item* r1 = fx.row(0);
        ui_device_item* r2 = fx.row(1);
        // The curve tick box becomes usable only once its gauge has answered, which can take up to
        // ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(r1->form()->checkBoxCurveEnabled->isEnabled(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(r2->form()->checkBoxCurveEnabled->isEnabled(), 10000);
        r1->form()->checkBoxCurveEnabled->setChecked(true);
        r2->form()->checkBoxCurveEnabled->setChecked(true);
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
        w.findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        QVERIFY(w.isMeasureing());

        // A row that has no measure data yet counts as zero samples.
        auto samples = [](ui_device_item* r) { return r->getMeasureData() ? r->getMeasureData()->values.size() : 0; };
        QTRY_VERIFY_WITH_TIMEOUT(samples(r1) >= 3 && samples(r2) >= 3, 20000);
        // The wire carries single precision.
        QVERIFY(qAbs(r1->getMeasureData()->values.last() / 1.5e-3 - 1.0) < 1e-6);
        QVERIFY(qAbs(r2->getMeasureData()->values.last() / 250.0 - 1.0) < 1e-6);
        // Each curve plots its row's own measure data object, the same pointer, and the plot it is
        // drawn on is the window's pressure plot.
        QVERIFY(r1->getPlotCurve()->getDataPointer() == r1->getMeasureData());
        QVERIFY(r2->getPlotCurve()->getDataPointer() == r2->getMeasureData());
        QVERIFY(r1->getPlotCurve()->plot() == w.getPressurePlot());
        QVERIFY2(r1->form()->labelCurrentPressure->text().contains(QStringLiteral("1.5E-03 mbar")), qPrintable(r1->form()->labelCurrentPressure->text()));

        w.findChild<QPushButton*>(QStringLiteral("tableViewButton"))->click();
        // The table is filled after the switch, so this waits until row 0 has a pressure cell.
        QTRY_VERIFY(w.getTableView()->table()->item(0, 1));
        QTableWidget* t = w.getTableView()->table();
        QStringList pressures;
        // The loop reads row 0 at columns 1, 3, 5 and so on, the pressure columns. They show four
        // significant digits, for example 1.500E-03, while the row label shows two, 1.5E-03.
        for (int c = 1; c < t->columnCount(); c += 2)
            if (t->item(0, c))
                pressures << t->item(0, c)->text();
        QVERIFY2(pressures.contains(QStringLiteral("1.500E-03")), qPrintable(pressures.join(',')));
        QVERIFY2(pressures.contains(QStringLiteral("2.500E+02")), qPrintable(pressures.join(',')));

        w.findChild<QPushButton*>(QStringLiteral("textViewButton"))->click();
        const QString text = w.getTextView()->label()->text();
        // Two gauges give two lines joined by a single break.
        QCOMPARE(text.count(QStringLiteral("<br>")), 1);
        QVERIFY2(text.contains(r1->getCurveTitle()) && text.contains(r2->getCurveTitle()), qPrintable(text));
        QVERIFY2(text.contains(r1->form()->labelCurrentPressure->text()) && text.contains(QStringLiteral(" mbar")), qPrintable(text));

        // Clicking Start a second time stops the measurement.
        w.findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        QVERIFY(!w.isMeasureing());
        // Each simulated gauge is polled until flush reports true after the stop.
        QTRY_VERIFY(fx.first.flush());
        QTRY_VERIFY(fx.second.flush());
    }
};

QTEST_MAIN(GraphWindowEndToEndTest)
#include "test_graphwindow_e2e.moc"
