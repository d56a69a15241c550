// Data-source rows: their states (also across two windows), the list of a window, extra sensor
// rows, pass-through references, escaping of titles and the text view built from the rows.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>

#include "deviceitem.h"
#include "fakeservices.h"
#include "deviceloadeddata.h"
#include "lmwdata.h"
#include "tableview.h"
#include "measuredata.h"
#include "plotcurve.h"
#include "plotpressure.h"
#include "measurementmanager.h"
#include "textview.h"
#include "timebasesettings.h"
#include "ui_ui_device_item.h"
#include "recordingprompts.h"
#include "windowtestkit.h"

namespace {
// A gauge on a named port, optionally of a pass-through interface kind.
struct portGauge : fakeDevice
{
    // The base is built with "SP#" plus the port, and the shown name adds the port and the
    // interface kind, so several gauges on one port stay apart: port "ttyUSB0" with kind 105 is
    // named "Gauge @ttyUSB0105".
    portGauge(const QString& port, qint32 ioType) : fakeDevice(nullptr, QStringLiteral("SP#") + port)
    {
        portName = port;
        // The interface kind list holds exactly one entry, the kind given.
        ownAttributes.ioTypeID = {ioType};
        name = QStringLiteral("Gauge @") + port + QString::number(ioType);
        // Connected from construction on, so a test can list the gauge without a further step.
        set_connected(true);
    }
};

// Counts the events of one type an object receives.
struct eventCounter : QObject
{
    // The counter points at an int owned by the caller, which must outlive it; the filter is
    // installed at once, so only events after construction are counted.
    eventCounter(QObject* watched, QEvent::Type type, int* count) : type(type), count(count)
    {
        watched->installEventFilter(this);
    }
    // Returning false lets every event go on to the watched object: the filter only counts and
    // never swallows.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == type)
            ++*count;
        return false;
    }
    QEvent::Type type;
    int* count;
};

// Keeps the order of the given gauges, which decides a row's position and so its colour in the
// list.
QList<QPointer<device>> listOf(const QList<fakeDevice*>& gauges)
{
    QList<QPointer<device>> l;
    for (fakeDevice* g : gauges)
        l << QPointer<device>(g);
    return l;
}
}  // namespace

class DeviceItemTest : public QObject
{
    Q_OBJECT
    configFixture conf;
    // Shared by every test slot, so a test that counts prompts clears it first.
    RecordingUserPrompt prompt;
    // Stands in as the keep-awake backend for the whole run; see initTestCase.
    recordingKeepAwake awake;
    // Made in initTestCase and released in cleanupTestCase, so it lives across all test slots.
    std::unique_ptr<FakeServices> services;

private Q_SLOTS:
    // The services are made before any test slot runs, and user prompts go to the recorder.
    void initTestCase()
    {
        services = std::make_unique<FakeServices>();
        services->userPrompt = &prompt;
        // Keep-awake requests from measurements land in the recording backend for the rest of the
        // run.
        keepAwake::instance()->setBackend(&awake);
    }
    // The services go first; the backend pointer is then cleared because the recorder dies with
    // the test object.
    void cleanupTestCase()
    {
        services.reset();
        keepAwake::instance()->setBackend(nullptr);
    }

    // What each state does to a row of a connected gauge.
    void stateEffects_data()
    {
        // state is an itemstate value given as an int; the boolean columns give the tick before,
        // whether the row gets one sample, and the expected hidden flag, tick and box enablement
        // after the state change.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("samples");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("tickedAfter");
        QTest::addColumn<bool>("boxEnabled");
        // The state numbers follow the row names: 0 active, 1 inactiveMeasure, 2 inactive, 3
        // otherActive.
        QTest::newRow("active, ticked") << 0 << true << false << false << true << false;
        QTest::newRow("active, unticked hides") << 0 << false << false << true << false << false;
        QTest::newRow("inactiveMeasure, unticked hides") << 1 << false << false << true << false << true;
        QTest::newRow("inactiveMeasure, ticked stays") << 1 << true << false << false << true << true;
        QTest::newRow("otherActive, unticked hides") << 3 << false << false << true << false << true;
        QTest::newRow("inactive without samples unticks") << 2 << true << false << false << false << true;
        // Example: state 2 on an unticked row holding one sample leaves it ticked, shown and with
        // an enabled box.
        QTest::newRow("inactive with samples ticks") << 2 << false << true << false << true << true;
    }
    // Each data row starts from a fresh gauge and window, so no state carries over between rows.
    void stateEffects()
    {
        QFETCH(int, state);
        QFETCH(bool, ticked);
        QFETCH(bool, samples);
        QFETCH(bool, hidden);
        QFETCH(bool, tickedAfter);
        QFETCH(bool, boxEnabled);
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        ui_device_item* row = rowAt(w, 0);
        // Precondition: a row of a connected gauge starts with its tick box enabled.
        QVERIFY(row->form()->checkBoxCurveEnabled->isEnabled());
        row->form()->checkBoxCurveEnabled->setChecked(ticked);
        measureData md;
        // One sample, with value, time and flag lists of equal length.
        if (samples) {
            md.values = {1.0};
            md.times = {0.0};
            md.flags = {0};
            row->setMeasureData(&md);
        }
        // The spy is made only now, so it sees only what setState emits.
        QSignalSpy status(row, &ui_device_item::deviceItemStatusChanged);
        row->setState(ui_device_item::itemstate(state));
        QCOMPARE(int(row->getState()), state);
        QCOMPARE(row->isHidden(), hidden);
        QCOMPARE(row->form()->checkBoxCurveEnabled->isChecked(), tickedAfter);
        QCOMPARE(row->form()->checkBoxCurveEnabled->isEnabled(), boxEnabled);
        // Every state change in the table must emit the status signal at least once.
        QVERIFY(!status.isEmpty());
        // md is destroyed before the window, since it was declared after it, so the row must let
        // go of it here.
        row->setMeasureData(nullptr);
    }

    // KX8Loaded is a final state: later state changes are ignored and emit nothing.
    void finalStatesIgnoreLaterChanges()
    {
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        ui_device_item* row = rowAt(w, 0);
        // Entering KX8Loaded hides the tick box, ticks the show-curve box and gives the row
        // measure data.
        row->setState(ui_device_item::KX8Loaded);
        QVERIFY(row->form()->checkBoxCurveEnabled->isHidden());
        QVERIFY(row->form()->checkBoxShowCurve->isChecked());
        QVERIFY(row->getMeasureData());
        // Spying only after the final state is reached, so the following calls must add no
        // emission.
        QSignalSpy status(row, &ui_device_item::deviceItemStatusChanged);
        row->setState(ui_device_item::activeMeasure);
        row->setState(ui_device_item::inactive);
        QCOMPARE(row->getState(), ui_device_item::KX8Loaded);
        QVERIFY(status.isEmpty());
    }

    // The channel reports the end of a logger read-out; the row tells the user.
    void loggerReadoutEndIsShown_data()
    {
        // A record with value -5.0 and a NoData or CRC flag ends the read-out; each flag gets its
        // own title and text.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no data") << -5.0 << int(device::NoData) << "Readout finished" << "No data to readout.";
        QTest::newRow("invalid data") << -5.0 << int(device::CRC) << "Readout aborted"
                                      << "Readout datalogging device stopped due to invalid data.";
    }
    // The gauge hands back its logger records once a read-out starts; here there is a single
    // record that ends it.
    void loggerReadoutEndIsShown()
    {
        QFETCH(double, value);
        QFETCH(int, flag);
        QFETCH(QString, title);
        QFETCH(QString, text);
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        g->loggerRecords.append(std::make_tuple(value, 0.0, device::errorFlg_t(flag)));
        // The recorder is shared with earlier tests, so it is emptied before counting.
        prompt.clear();
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        // Putting the row in KX8Loaded starts the read-out of the logger records.
        rowAt(w, 0)->setState(ui_device_item::KX8Loaded);
        // The prompt comes only after events have been processed, so QTRY polls the event loop
        // until it has arrived.
        QTRY_COMPARE(prompt.calls.size(), 1);
        QCOMPARE(prompt.calls.first().type, RecordingUserPrompt::Tell);
        QCOMPARE(prompt.calls.first().kind, int(QMessageBox::Information));
        QCOMPARE(prompt.calls.first().title, title);
        QCOMPARE(prompt.calls.first().text, text);
    }

    // A pump-down read out of a logger falls faster than the decade autoscale follows, a
    // decade per record: the ended read-out fits the pressure axis to every record.
    void loggerReadoutFitsThePlot()
    {
        // The gauge is made under the name "logger"; loadDataLogger below drives the read-out.
        std::unique_ptr<fakeDevice> g(makeGauge(QStringLiteral("logger")));
        // About nine decades, from 900 down to 6e-7, one record a minute.
        const double records[] = {900.0, 20.0, 0.3, 4e-3, 5e-5, 6e-7};
        for (int i = 0; i < 6; ++i)
            g->loggerRecords.append(std::make_tuple(records[i], 60.0 * i, device::NoError));
        // The EndOfData record at 400 s closes the read-out and is not drawn, as the six-point
        // check below shows.
        g->loggerRecords.append(std::make_tuple(0.0, 400.0, device::EndOfData));
        prompt.clear();
        ui_graph_window w;
        w.loadDataLogger(QPointer<device>(g.get()));
        QTRY_COMPARE(prompt.calls.size(), 1);
        QCOMPARE(prompt.calls.first().text, QStringLiteral("Readout datalogging device finished successfully."));
        const PlotPressure* plot = w.getPressurePlot();
        // Only the six data records become curve points.
        QCOMPARE(rowAt(w, 0)->getPlotCurve()->dataSize(), size_t(6));
        // The axis must take in both the lowest and the highest record; the message shows its
        // range when it does not.
        QVERIFY2(plot->getAxisYMin() <= 6e-7 && plot->getAxisYMax() >= 900.0,
                 qPrintable(QStringLiteral("%1 .. %2").arg(plot->getAxisYMin()).arg(plot->getAxisYMax())));
        // The time axis stays on autoscale after the fit.
        QVERIFY(plot->axisAutoScale(QwtPlot::xBottom));
    }

    void storedCurveRow_data()
    {
        // The volume is the first of the curve's leakage-rate values; NaN stands for a curve
        // without a leakage-rate marking.
        QTest::addColumn<double>("volume");
        QTest::newRow("with a leakage-rate marking") << 2.5;
        QTest::newRow("without") << std::numeric_limits<double>::quiet_NaN();
    }
    // A curve stored in a file comes back as a static row whose gauge is a deviceLoadedData.
    void storedCurveRow()
    {
        QFETCH(double, volume);
        lmwPlot plot;
        auto* c = new lmwCurve;
        c->name = QStringLiteral("Stored");
        c->hasTimestamps = true;
        c->values = {1000.0, 10.0, 0.1};
        c->timestamps = {0.0, 1.0, 2.0};
        c->flags = {0, 0, 0};
        // Only the first value, the volume, differs between the data rows; it decides
        // hasLeakageRate below.
        c->leakageRateData = {volume, 0.5, 1.0, 1.0, 100.0};
        plot.curves.append(c);
        ui_graph_window w;
        // Loading the plot makes one channel with a deviceLoadedData gauge, and a row for it.
        w.loadLmwPlot(&plot);
        MeasurementChannel* channel = w.document()->channels().value(0);
        QVERIFY(channel);
        auto* dld = qobject_cast<deviceLoadedData*>(channel->gauge().data());
        QVERIFY(dld);
        ui_device_item* row = w.rowOf(channel);
        QCOMPARE(row->getState(), ui_device_item::staticCurve);
        QCOMPARE(row->getCurveTitle(), QStringLiteral("Stored"));
        // The row shows the loaded gauge's own measure data rather than a copy.
        QCOMPARE(row->getMeasureData().data(), dld->getMeasureData());
        QVERIFY(row->form()->checkBoxCurveEnabled->isHidden());
        QVERIFY(row->form()->labelCurrentPressure->isHidden());
        QVERIFY(row->form()->checkBoxShowCurve->isChecked());
        // The curve is attached to the window's pressure plot.
        QVERIFY(row->getPlotCurve()->plot() == static_cast<QwtPlot*>(w.getPressurePlot()));
        QCOMPARE(w.getTableView()->entryCount(), 1);
        // A NaN volume gives a curve without a leakage rate; 2.5 gives one with it.
        QCOMPARE(row->getPlotCurve()->hasLeakageRate(), !std::isnan(volume));
        // staticCurve is final: the row and its channel both ignore a later inactive.
        row->setState(ui_device_item::inactive);
        QCOMPARE(row->getState(), ui_device_item::staticCurve);
        QCOMPARE(channel->state(), MeasurementChannel::staticCurve);
    }

    // A first reading in error 1, with no samples held, takes the tick back and locks the box
    // until a good reading comes.
    void errorOneBeforeAnySampleBlocksTheTick()
    {
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        ui_device_item* row = rowAt(w, 0);
        row->form()->checkBoxCurveEnabled->setChecked(true);
        // Value -1.0 with the Error1 flag on the combined source stands for a sensor error.
        g->mtimer_respons(-1.0, 0, device::Error1, device::combi);
        QVERIFY(!row->form()->checkBoxCurveEnabled->isChecked());
        QVERIFY(!row->form()->checkBoxCurveEnabled->isEnabled());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
        // A good reading enables the box again but does not tick it; the test ticks it by hand.
        g->mtimer_respons(1.0e-3, 0, device::NoError, device::combi);
        QVERIFY(row->form()->checkBoxCurveEnabled->isEnabled());
        row->form()->checkBoxCurveEnabled->setChecked(true);
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
        // A ticked row whose gauge is gone cannot start a measurement.
        g->addReference();
        // The reference taken just before keeps the gauge while it is disconnected; it is released
        // at the end.
        g->set_connected(false);
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("timerButton"))->isEnabled());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("delayedStartButton"))->isEnabled());
        // Reconnecting the gauge enables start again, with the tick kept.
        g->set_connected(true);
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
        g->releaseReference();
    }

    // The start button, the interval dialog and a start all work from what would be measured:
    // a ticked row of a disconnected gauge counts for none of them.
    void oneRuleForWhatTakesPart()
    {
        // The window's manager works out the minimum interval that the timer dialog offers.
        measurementManager mm;
        std::unique_ptr<fakeDevice> g1(makeGauge(QString()));
        // The two gauges share an interface, so the minimum interval of the pair is larger than
        // that of one alone, as checked further down.
        std::unique_ptr<fakeDevice> g2(makeGauge(QString()));  // same interface
        ui_graph_window w;
        w.setMeasurementManager(&mm);
        w.setup_transmitterlist(listOf({g1.get(), g2.get()}));
        for (int i : {0, 1})
            rowAt(w, i)->form()->checkBoxCurveEnabled->setChecked(true);
        auto* timer = w.findChild<QPushButton*>(QStringLiteral("timerButton"));
        const QList<measureCfg> both = w.document()->plannedChannels();
        QCOMPARE(both.size(), 2);
        // Rounded to milliseconds, as the dialog holds it: 0.12345 s becomes 0.123 s.
        const double bothMinimum = std::round(mm.getMinimumInterval(both) * 1000.0) / 1000.0;
        // Clicking the timer button opens the timebase settings with the minimum of the planned
        // channels.
        timer->click();
        QCOMPARE(w.getTimebaseSettings()->minimumSeconds(), bothMinimum);
        // Hidden so that the next click opens it afresh with the new minimum.
        w.getTimebaseSettings()->hide();

        // The reference keeps g2 while it is disconnected.
        g2->addReference();
        g2->set_connected(false);
        // The tick stays on the lost gauge's row, yet that row drops out of the plan.
        QVERIFY(rowAt(w, 1)->form()->checkBoxCurveEnabled->isChecked());
        const QList<measureCfg> one = w.document()->plannedChannels();
        QCOMPARE(one.size(), 1);
        const double oneMinimum = std::round(mm.getMinimumInterval(one) * 1000.0) / 1000.0;
        // With one channel planned the minimum must be strictly smaller.
        QVERIFY(oneMinimum < bothMinimum);
        timer->click();
        QCOMPARE(w.getTimebaseSettings()->minimumSeconds(), oneMinimum);
        w.getTimebaseSettings()->hide();
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());

        // startStopMeasurement toggles: this call starts and the second call below stops.
        w.startStopMeasurement(false);
        QVERIFY(w.isMeasureing());
        QCOMPARE(w.document()->channels().at(0)->state(), MeasurementChannel::activeMeasure);
        // A start unticks the ticked row that takes no part in it.
        QVERIFY(!rowAt(w, 1)->form()->checkBoxCurveEnabled->isChecked());
        w.startStopMeasurement(false);
        g2->releaseReference();
    }

    // One gauge listed in two windows: measured in one, it hides in the other and comes back;
    // a tick in one window blocks the same data source in the other.
    void statesAcrossTwoWindows()
    {
        // Both windows share one manager, so each sees the other's runs.
        measurementManager mm;
        // The second argument gives each gauge its own name, so their rows stay apart.
        std::unique_ptr<fakeDevice> g1(makeGauge(QString(), QStringLiteral("SP#A")));
        std::unique_ptr<fakeDevice> g2(makeGauge(QString(), QStringLiteral("SP#B")));
        ui_graph_window a, b;
        a.setMeasurementManager(&mm);
        b.setMeasurementManager(&mm);
        a.setup_transmitterlist(listOf({g1.get(), g2.get()}));
        b.setup_transmitterlist(listOf({g1.get(), g2.get()}));
        ui_device_item* a1 = rowAt(a, 0);
        ui_device_item* b1 = rowAt(b, 0);
        ui_device_item* b2 = rowAt(b, 1);

        // A tick in window a takes the data source of g1, which disables and leaves unticked b's
        // row of the same gauge, while b's row of g2 stays free.
        a1->form()->checkBoxCurveEnabled->setChecked(true);
        QVERIFY(!b1->form()->checkBoxCurveEnabled->isEnabled());
        QVERIFY(!b1->form()->checkBoxCurveEnabled->isChecked());
        QVERIFY(b2->form()->checkBoxCurveEnabled->isEnabled());

        // While a measures g1, b's row of it is otherActiveMeasure and hidden; g2's row is
        // unaffected.
        a.startStopMeasurement(false);
        QVERIFY(a.isMeasureing());
        QCOMPARE(b1->getState(), ui_device_item::otherActiveMeasure);
        QVERIFY(b1->isHidden());
        QCOMPARE(b2->getState(), ui_device_item::inactive);

        a.startStopMeasurement(false);  // a1 got no sample: it is unticked and frees the source
        QCOMPARE(b1->getState(), ui_device_item::inactive);
        QVERIFY(!b1->isHidden());
        // The freed row's box waits for a fresh reading before it is enabled.
        g1->mtimer_respons(2.0e-3, 0, device::NoError, device::combi);
        QVERIFY(b1->form()->checkBoxCurveEnabled->isEnabled());

        // Both windows measure; when A stops, B's row of A's gauge returns to inactiveMeasure.
        a1->form()->checkBoxCurveEnabled->setChecked(true);
        // b ticks the other gauge, so the two runs do not compete for one source.
        b2->form()->checkBoxCurveEnabled->setChecked(true);
        a.startStopMeasurement(false);
        b.startStopMeasurement(false);
        QVERIFY(b.isMeasureing());
        QCOMPARE(b1->getState(), ui_device_item::otherActiveMeasure);
        a.startStopMeasurement(false);
        // b is still measuring, without this row, so the row becomes inactiveMeasure and stays
        // hidden.
        QCOMPARE(b1->getState(), ui_device_item::inactiveMeasure);
        QVERIFY(b1->isHidden());
        // With no run left the row is inactive and shown again.
        b.startStopMeasurement(false);
        QCOMPARE(b1->getState(), ui_device_item::inactive);
        QVERIFY(!b1->isHidden());
    }

    // The measurement buttons need a ticked, connected channel whose gauge's last reading of its
    // source has no sensor error (error 1): exactly the channels a start plans. A ticked channel
    // in error 1 that holds samples keeps its tick, but stays out of the plan until the error
    // passes.
    void measurementButtonsNeedAReadyChannel_data()
    {
        // flags may combine several device flags, so it is an int rather than errorFlg_t.
        QTest::addColumn<int>("flags");        // the first gauge's last reading
        QTest::addColumn<bool>("connected");   // the first gauge
        QTest::addColumn<bool>("secondTicked");  // the second gauge reads fine
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("planned");
        // Plain ints so that they can be combined, as in e1 | ur.
        const int e1 = device::Error1, ur = device::UR;
        QTest::newRow("error 1 with samples") << e1 << true << false << false << 0;
        QTest::newRow("error 1 among other flags") << (e1 | ur) << true << false << false << 0;
        // Example: g1 in error 1 keeps its tick but is left out; g2 reads fine and is ticked, so
        // the buttons are enabled and one channel is planned.
        QTest::newRow("error 1, the other ready") << e1 << true << true << true << 1;
        QTest::newRow("reading") << int(device::NoError) << true << false << true << 1;
        QTest::newRow("underrange") << ur << true << false << true << 1;
        QTest::newRow("disconnected") << int(device::NoError) << false << false << false << 0;
        QTest::newRow("disconnected, the other ready") << int(device::NoError) << false << true << true << 1;
    }
    // Every data row ticks g1's row over kept samples, then sends g1's last reading and, where
    // asked, disconnects it.
    void measurementButtonsNeedAReadyChannel()
    {
        QFETCH(int, flags);
        QFETCH(bool, connected);
        QFETCH(bool, secondTicked);
        QFETCH(bool, enabled);
        QFETCH(int, planned);
        std::unique_ptr<fakeDevice> g1(makeGauge(QString(), QStringLiteral("SP#A")));
        std::unique_ptr<fakeDevice> g2(makeGauge(QString(), QStringLiteral("SP#B")));
        // Two samples, 1e-3 and 2e-3 at times 0 and 1, so the channel holds data when error 1
        // arrives and keeps its tick.
        measureData kept;  // samples of an earlier measurement
        for (int i = 0; i < 2; ++i) {
            kept.values.append(1.0e-3 * (i + 1));
            kept.times.append(i);
            kept.flags.append(0);
        }
        ui_graph_window w;
        w.setup_transmitterlist(listOf({g1.get(), g2.get()}));
        // The samples are set before the tick and the reading, so an error 1 finds something to
        // keep.
        w.document()->channels().at(0)->setData(&kept);
        rowAt(w, 0)->form()->checkBoxCurveEnabled->setChecked(true);
        if (secondTicked)
            rowAt(w, 1)->form()->checkBoxCurveEnabled->setChecked(true);
        // A reading carrying Error1 has value -1.0; every other reading has 1e-3.
        g1->mtimer_respons(flags & device::Error1 ? -1.0 : 1.0e-3, 0, device::errorFlg_t(flags), device::combi);
        // The reference keeps g1 when the row disconnects it.
        g1->addReference();
        if (!connected)
            g1->set_connected(false);
        // In every data row the tick survives the reading and the disconnection; only the buttons
        // and the plan differ.
        QVERIFY(rowAt(w, 0)->form()->checkBoxCurveEnabled->isChecked());
        // All three measurement buttons follow the same rule.
        for (const char* name : {"startButton", "timerButton", "delayedStartButton"})
            QCOMPARE(w.findChild<QPushButton*>(QLatin1String(name))->isEnabled(), enabled);
        // The plan must count exactly the channels that enable the buttons.
        QCOMPARE(w.document()->plannedChannels().size(), planned);
        g1->releaseReference();
    }

    // The row shows what its channel decides: a tick on a source another window's channel holds
    // is taken back, and the holder alone frees the source.
    void refusedTickIsTakenBack()
    {
        // Both windows list one gauge; a's row takes the source first and holds it.
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        ui_graph_window a, b;
        a.setup_transmitterlist({QPointer<device>(g.get())});
        b.setup_transmitterlist({QPointer<device>(g.get())});
        QCheckBox* holder = rowAt(a, 0)->form()->checkBoxCurveEnabled;
        QCheckBox* other = rowAt(b, 0)->form()->checkBoxCurveEnabled;
        holder->setChecked(true);
        QVERIFY(!other->isEnabled());
        // Setting the box directly works even while it is disabled; the channel refuses and the
        // row unticks it again.
        other->setChecked(true);  // what a click would do
        QVERIFY(!other->isChecked());
        QVERIFY(!other->isEnabled());
        // The refused row neither shows a curve, nor plans a channel, nor enables start.
        QVERIFY(!rowAt(b, 0)->form()->checkBoxShowCurve->isChecked());
        QVERIFY(b.document()->plannedChannels().isEmpty());
        QVERIFY(!b.findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
        // Unticking the refused row must not free the source that a's row still holds.
        other->setChecked(false);
        QVERIFY(g->isItemEnabled(device::combi));
        // Only the holder's untick frees the combined source of the gauge.
        holder->setChecked(false);
        QVERIFY(!g->isItemEnabled(device::combi));
        // A reading is needed before the freed row's box becomes enabled.
        g->mtimer_respons(2.0e-3, 0, device::NoError, device::combi);
        QVERIFY(other->isEnabled());
        // Now b's row takes the source, and the former holder's box is locked in turn.
        other->setChecked(true);
        QVERIFY(other->isChecked());
        QVERIFY(g->isItemEnabled(device::combi));
        QVERIFY(!holder->isEnabled());
    }

    // Whether the tick may be changed is the channel's word at every step (readings, a run, a
    // lost and found gauge, a sensor error); the row's box only mirrors it.
    void tickBoxMirrorsTheChannel()
    {
        // Each step below performs one action and then checks the box against the channel's tick
        // rule.
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        // Holds the gauge across the steps that disconnect it.
        g->addReference();
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        MeasurementChannel* ch = w.document()->channels().first();
        QCheckBox* box = rowAt(w, 0)->form()->checkBoxCurveEnabled;
        // The box's enablement and the channel's isTickAllowed must agree with the expected value,
        // and the tick with the expected state, after each action.
        const auto step = [&](const char* what, const std::function<void()>& act, bool allowed, bool ticked) {
            act();
            QVERIFY2(box->isEnabled() == allowed, what);
            QVERIFY2(ch->isTickAllowed() == allowed, what);
            QVERIFY2(box->isChecked() == ticked, what);
        };
        // Nonzero flags send value -1.0, otherwise 1e-3; the flags are captured by value because
        // the returned action runs after reading() has returned.
        const auto reading = [&](device::errorFlg_t flags) {
            return [&, flags] { g->mtimer_respons(flags ? -1.0 : 1.0e-3, 0, flags, device::combi); };
        };
        // Ticking needs a first reading; a box that has seen none stays locked, as in the other
        // tests.
        step("a reading", reading(device::NoError), true, false);
        step("ticked", [&] { box->setChecked(true); }, true, true);
        // While measured the tick is locked, whatever happens to the gauge.
        step("measured", [&] { ch->setState(MeasurementChannel::activeMeasure); }, false, true);
        step("gauge lost while measured", [&] { g->set_connected(false); }, false, true);
        step("gauge back while measured", [&] { g->set_connected(true); }, false, true);
        step("stopped", [&] { ch->setState(MeasurementChannel::inactive); }, true, false);
        step("ticked again", [&] { box->setChecked(true); }, true, true);
        step("gauge lost", [&] { g->set_connected(false); }, false, true);
        // Stopping while the gauge is lost unticks the row and keeps it locked until the gauge is
        // back.
        step("stopped while lost", [&] { ch->setState(MeasurementChannel::inactive); }, false, false);
        step("gauge back", [&] { g->set_connected(true); }, true, false);
        step("a reading after it", reading(device::NoError), true, false);
        step("ticked once more", [&] { box->setChecked(true); }, true, true);
        // Error 1 with no samples kept unticks and locks; the UR flag added to it changes nothing.
        step("sensor error with nothing to keep", reading(device::errorFlg_t(device::Error1 | device::UR)), false, false);
        step("the error passes", reading(device::NoError), true, false);
        g->releaseReference();
    }

    // Whether a row may be ticked is worked out from the channel as it stands, whatever led
    // there; the box shows exactly that.
    void tickAllowedFollowsTheState_data()
    {
        // Each data row builds the channel's situation step by step and checks only the outcome.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("fromRun");    // measured first (ticked), then the state
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("samples");
        QTest::addColumn<bool>("error");      // the last reading reports a sensor error
        QTest::addColumn<bool>("claimed");    // another window's row holds the source
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("tickedAfter");
        // Shorthand for the state most data rows end in.
        const int in = MeasurementChannel::inactive;
        QTest::newRow("idle") << in << false << false << false << false << false << true << true << false;
        QTest::newRow("ticked") << in << false << true << false << false << false << true << true << true;
        QTest::newRow("sensor error") << in << false << false << false << true << false << true << false << false;
        // Example: the test never ticks this row, yet with a sample kept, setting the state
        // inactive leaves it ticked and allowed despite error 1.
        QTest::newRow("sensor error, samples kept") << in << false << false << true << true << false << true << true << true;
        QTest::newRow("ticked, samples, sensor error") << in << false << true << true << true << false << true << true << true;
        QTest::newRow("source held elsewhere") << in << false << false << false << false << true << true << false << false;
        // A lost gauge keeps the tick but locks the box.
        QTest::newRow("ticked, gauge lost") << in << false << true << false << false << false << false << false << true;
        QTest::newRow("gauge lost") << in << false << false << false << false << false << false << false << false;
        QTest::newRow("measured") << int(MeasurementChannel::activeMeasure) << false << true << false << false << false
                                  << true << false << true;
        QTest::newRow("measured, sensor error") << int(MeasurementChannel::activeMeasure) << false << true << false << true
                                                << false << true << false << true;
        QTest::newRow("window measures without it") << int(MeasurementChannel::inactiveMeasure) << false << false << false
                                                    << false << false << true << true << false;
        QTest::newRow("measured elsewhere") << int(MeasurementChannel::otherActiveMeasure) << false << false << false
                                            << false << true << true << false << false;
        QTest::newRow("stopped after a run of errors") << in << true << false << false << true << false << true << false
                                                       << false;
        QTest::newRow("stopped after a run") << in << true << false << false << false << false << true << true << false;
        QTest::newRow("stopped after a run with samples, error") << in << true << false << true << true << false << true
                                                                 << true << true;
    }
    // The steps run in a fixed order: claim elsewhere, an optional run, samples, error, the final
    // state, the tick, then disconnection.
    void tickAllowedFollowsTheState()
    {
        QFETCH(int, state);
        QFETCH(bool, fromRun);
        QFETCH(bool, ticked);
        QFETCH(bool, samples);
        QFETCH(bool, error);
        QFETCH(bool, claimed);
        QFETCH(bool, connected);
        QFETCH(bool, allowed);
        QFETCH(bool, tickedAfter);
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        // Made before w and listing the same gauge, so its row can claim the source first.
        ui_graph_window other;
        other.setup_transmitterlist({QPointer<device>(g.get())});
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        MeasurementChannel* ch = w.document()->channels().first();
        QCheckBox* box = rowAt(w, 0)->form()->checkBoxCurveEnabled;
        if (claimed)
            rowAt(other, 0)->form()->checkBoxCurveEnabled->setChecked(true);
        // A run: the row is ticked and measured before its final state is set.
        if (fromRun) {
            box->setChecked(true);
            ch->setState(MeasurementChannel::activeMeasure);
        }
        measureData md;
        if (samples) {
            md.values = {1.0};
            md.times = {0.0};
            md.flags = {0};
            ch->setData(&md);
        }
        if (error)
            g->mtimer_respons(-1.0, 0, device::Error1, device::combi);
        // Setting the final state, here or after a run, may already tick or untick the row.
        ch->setState(MeasurementChannel::State(state));
        // Ticked only if the state change left it unticked, so the box sees a single change.
        if (ticked && !box->isChecked())
            box->setChecked(true);
        if (!connected)
            g->set_connected(false);
        QCOMPARE(ch->isTickAllowed(), allowed);
        QCOMPARE(box->isEnabled(), allowed);
        QCOMPARE(box->isChecked(), tickedAfter);
        // Reconnected and the data cleared because md is destroyed before the window, which was
        // declared before it.
        g->set_connected(true);
        ch->setData(nullptr);
    }

    // A window that goes with a ticked row frees the gauge's data source for the others.
    void destroyedTickedRowFreesItsSource()
    {
        // A window destroyed while its row holds a source must give that source back.
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        // Kept in a unique_ptr so it can be destroyed halfway through the test.
        auto a = std::make_unique<ui_graph_window>();
        ui_graph_window b;
        a->setup_transmitterlist({QPointer<device>(g.get())});
        b.setup_transmitterlist({QPointer<device>(g.get())});
        rowAt(*a, 0)->form()->checkBoxCurveEnabled->setChecked(true);
        ui_device_item* other = rowAt(b, 0);
        QVERIFY(!other->form()->checkBoxCurveEnabled->isEnabled());
        a.reset();
        // Destroying a's ticked row turns the gauge's combined source off.
        QVERIFY(!g->isItemEnabled(device::combi));
        // b's row still needs a reading before its box is enabled.
        g->mtimer_respons(2.0e-3, 0, device::NoError, device::combi);
        QVERIFY(other->form()->checkBoxCurveEnabled->isEnabled());
    }

    void listAddsEachDeviceOnce()
    {
        // Three gauges with distinct names; C starts disconnected.
        std::unique_ptr<fakeDevice> ga(makeGauge(QString(), QStringLiteral("SP#A")));
        std::unique_ptr<fakeDevice> gb(makeGauge(QString(), QStringLiteral("SP#B")));
        std::unique_ptr<fakeDevice> gc(makeGauge(QString(), QStringLiteral("SP#C")));
        gc->set_connected(false);
        gc->addReference();  // keep it while disconnected
        ui_graph_window w;
        w.setup_transmitterlist(listOf({ga.get(), gb.get(), gc.get()}));
        w.setup_transmitterlist(listOf({ga.get(), gb.get(), gc.get()}));
        // The repeated list adds nothing, and disconnected C gets no row, so there are two rows.
        QCOMPARE(rowCount(w), 2);
        gc->set_connected(true);
        // Now connected, C gets a row; A is listed again but not added twice.
        w.setup_transmitterlist(listOf({gc.get(), ga.get()}));
        QCOMPARE(rowCount(w), 3);
        // Top to bottom: newest first; C took the colour of its position in the later list.
        auto* layout = w.findChild<QVBoxLayout*>(QStringLiteral("scollAreaLayout"));
        // The layout puts the newest row on top: row 2 (C) first, row 1 (B) second.
        QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget*>(rowAt(w, 2)));
        QCOMPARE(layout->itemAt(1)->widget(), static_cast<QWidget*>(rowAt(w, 1)));
        // graphColor takes the position plus one: C sat first in the later list and gets
        // graphColor(1), B second in the first list and gets graphColor(2).
        QCOMPARE(rowAt(w, 2)->getColor(), MeasurementDocument::graphColor(1));
        QCOMPARE(rowAt(w, 1)->getColor(), MeasurementDocument::graphColor(2));
        gc->releaseReference();
    }

    // A device deleted while listed leaves no stale key: a device made afterwards (often at the
    // same address) gets its own row.
    void deletedDeviceLeavesTheLookup()
    {
        // The window outlives both gauges, so its lookup must forget a device as it is deleted.
        ui_graph_window w;
        // A raw pointer so the gauge can be deleted while it is listed.
        auto* first = makeGauge(QString(), QStringLiteral("SP#A"));
        w.setup_transmitterlist({QPointer<device>(first)});
        QCOMPARE(rowCount(w), 1);
        delete first;
        std::unique_ptr<fakeDevice> second(makeGauge(QString(), QStringLiteral("SP#A")));
        w.setup_transmitterlist({QPointer<device>(second.get())});
        // The first gauge's row stays, and the new gauge with the same name gets a second row.
        QCOMPARE(rowCount(w), 2);
        QCOMPARE(rowAt(w, 1)->getDevice().data(), static_cast<device*>(second.get()));
    }

    void extraSensorRows()
    {
        // A multi-value gauge with complete identification offers extra data sources on its row.
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        g->ownAttributes.MultiValueMeasure = 1;
        g->setIdentificationComplete();
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        ui_device_item* primary = rowAt(w, 0);
        QVERIFY(!primary->form()->dataSourceToolButton->isHidden());
        QMenu* menu = primary->dataSourceMenu();
        QVERIFY(menu);
        // The menu offers two extra sources; the first one is pirani.
        QCOMPARE(menu->actions().size(), 2);
        QAction* pirani = menu->actions().first();
        QCOMPARE(pirani->data().toInt(), int(device::pirani));
        // Choosing pirani adds one row for it and disables the menu entry, so it is not offered
        // twice.
        pirani->trigger();
        QCOMPARE(rowCount(w), 2);
        QVERIFY(!pirani->isEnabled());
        ui_device_item* extra = rowAt(w, rowCount(w) - 1);
        QCOMPARE(extra->getDataSource(), device::pirani);
        // The extra row's title is the gauge name followed by the source in parentheses.
        QVERIFY(extra->getCurveTitle().startsWith(g->getName() + QStringLiteral(" (")));
        // Asking again for the same source adds nothing.
        w.splitDeviceItem(g.get(), device::pirani, primary);
        // splitDeviceItem finds the existing pirani row and adds none.
        QCOMPARE(rowCount(w), 2);

        // A guarded pointer shows when the removed row is actually deleted.
        QPointer<ui_device_item> gone(extra);
        // On an extra row the tool button removes that row.
        extra->form()->dataSourceToolButton->click();
        // The deletion happens later through the event loop, so QTRY polls until the guarded
        // pointer is null.
        QTRY_VERIFY(gone.isNull());
        QCOMPARE(rowCount(w), 1);
        // Once the row is gone the pirani entry is offered again, and the primary row is
        // unchanged.
        QVERIFY(pirani->isEnabled());
        QCOMPARE(rowAt(w, 0), primary);
    }

    void relativePressureRowsSwitchThePlot()
    {
        // Two gauges, each with a relative-pressure extra source.
        std::unique_ptr<fakeDevice> ga(makeGauge(QString(), QStringLiteral("SP#A")));
        std::unique_ptr<fakeDevice> gb(makeGauge(QString(), QStringLiteral("SP#B")));
        for (fakeDevice* g : {ga.get(), gb.get()}) {
            g->ownAttributes.MultiValueMeasure = 1;
            // Sensor type 7 together with multi-value measurement makes piezoRel available as a
            // source.
            g->ownAttributes.SensorTypeID = {7};
            g->setIdentificationComplete();
        }
        ui_graph_window w;
        w.setup_transmitterlist(listOf({ga.get(), gb.get()}));
        w.splitDeviceItem(ga.get(), device::piezoRel, rowAt(w, 0));
        w.splitDeviceItem(gb.get(), device::piezoRel, rowAt(w, 1));
        // Two primary rows plus two relative rows; the relative rows are rows 2 and 3.
        QCOMPARE(rowCount(w), 4);
        // The spy's last emission carries the number of ticked relative-pressure rows.
        QSignalSpy rel(&w, &ui_graph_window::numOfActiveRelPressureSensorsChanged);
        for (int i : {2, 3}) {
            ui_device_item* row = rowAt(w, i);
            // The box is enabled by hand because these rows have had no reading; the tick then
            // counts as a relative row.
            row->form()->checkBoxCurveEnabled->setEnabled(true);
            row->form()->checkBoxCurveEnabled->setChecked(true);
        }
        // Two ticked relative rows switch the pressure plot to relative mode.
        QCOMPARE(rel.last().first().toInt(), 2);
        QCOMPARE(w.getNumOfActiveDevItems(), 2);
        QVERIFY(w.getPressurePlot()->isRelativePressureMode());
        for (int i : {2, 3})
            rowAt(w, i)->form()->checkBoxCurveEnabled->setChecked(false);
        // With none left ticked the count drops to 0 and the plot leaves relative mode.
        QCOMPARE(rel.last().first().toInt(), 0);
        QVERIFY(!w.getPressurePlot()->isRelativePressureMode());
    }

    // Every pass-through device on the row's port is held and released, not just the last.
    void passthroughDevicesHeldAndReleased()
    {
        // The row's own gauge has kind 1; p1 and p2 share its port with the kinds 105 and 203;
        // elsewhere has kind 105 but another port.
        portGauge own(QStringLiteral("ttyUSB0"), 1);
        portGauge p1(QStringLiteral("ttyUSB0"), 105);
        portGauge p2(QStringLiteral("ttyUSB0"), 203);
        portGauge elsewhere(QStringLiteral("ttyUSB1"), 105);
        // The device list the row searches for pass-through devices; it returns all four gauges.
        FakeServices onPort;
        onPort.deviceList = [&] {
            return QList<QPointer<device>>{&own, &p1, &p2, &elsewhere};
        };
        {
            // A scope of its own, so the window and its row are gone before the checks after it.
            ui_graph_window w;
            w.setup_transmitterlist({QPointer<device>(&own)});
            // Both pass-through gauges on ttyUSB0 are held, each once, and the gauge on ttyUSB1 is
            // not.
            QCOMPARE(rowAt(w, 0)->getPassthroughDevices().size(), 2);
            QCOMPARE(p1.getReferenceCount(), 1);
            QCOMPARE(p2.getReferenceCount(), 1);
            QCOMPARE(elsewhere.getReferenceCount(), 0);
        }
        // Destroying the row released every reference it took.
        QCOMPARE(p1.getReferenceCount(), 0);
        QCOMPARE(p2.getReferenceCount(), 0);
    }

    void titlesAreEscapedAndRestored()
    {
        // The title is escaped in the HTML reading text but kept raw as the curve title.
        std::unique_ptr<fakeDevice> g(makeGauge(QString()));
        ui_graph_window w;
        w.setup_transmitterlist({QPointer<device>(g.get())});
        ui_device_item* row = rowAt(w, 0);
        row->form()->lineEditTitle->setText(QStringLiteral("<b>A&B</b>"));
        // Example: "<b>A&B</b>" turns into "&lt;b&gt;A&amp;B&lt;/b&gt;" in the reading, followed
        // by ": ".
        QVERIFY(row->getReadingText().startsWith(QStringLiteral("&lt;b&gt;A&amp;B&lt;/b&gt;: ")));
        QCOMPARE(row->getPlotCurve()->title().text(), QStringLiteral("<b>A&B</b>"));
        row->form()->lineEditTitle->clear();
        // clear() does not emit editingFinished, so the test emits it to stand for the end of an
        // edit.
        Q_EMIT row->form()->lineEditTitle->editingFinished();
        // An empty title falls back to the gauge name, in the box and on the curve.
        QCOMPARE(row->form()->lineEditTitle->text(), g->getName());
        QCOMPARE(row->getPlotCurve()->title().text(), g->getName());
    }

    void frameStyles_data()
    {
        // style is a Qt::PenStyle held as an int; name is the expected CSS border-style.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("name");
        QTest::newRow("dash") << int(Qt::DashLine) << "dashed";
        QTest::newRow("dot") << int(Qt::DotLine) << "dotted";
        QTest::newRow("dash dot") << int(Qt::DashDotLine) << "dot-dash";
        QTest::newRow("dash dot dot") << int(Qt::DashDotDotLine) << "dot-dot-dash";
        // A custom dash pattern has no CSS counterpart and is drawn solid.
        QTest::newRow("custom") << int(Qt::CustomDashLine) << "solid";
        QTest::newRow("solid") << int(Qt::SolidLine) << "solid";
    }
    void frameStyles()
    {
        QFETCH(int, style);
        QFETCH(QString, name);
        // The colour 0x12, 0xab, 0xef must come out as "#12abef", in lowercase hex.
        QPen pen(QColor(0x12, 0xab, 0xef));
        pen.setStyle(Qt::PenStyle(style));
        // Only the style part of the stylesheet changes between data rows.
        QCOMPARE(ui_device_item::frameStyle(pen),
                 QStringLiteral("QFrame#devItemFrame{border-color: #12abef;border-style: %1;}").arg(name));
    }

    // The text view lists shown rows only, keeps the red of a disconnected reading and sizes its
    // font from the plain text.
    void textViewLines()
    {
        // Three gauges; B is disconnected later on, while the view is shown.
        std::unique_ptr<fakeDevice> ga(makeGauge(QString(), QStringLiteral("SP#A")));
        std::unique_ptr<fakeDevice> gb(makeGauge(QString(), QStringLiteral("SP#B")));
        std::unique_ptr<fakeDevice> gc(makeGauge(QString(), QStringLiteral("SP#C")));
        // Keeps B while it is disconnected.
        gb->addReference();
        ui_graph_window w;
        w.resize(900, 600);
        w.setup_transmitterlist(listOf({ga.get(), gb.get(), gc.get()}));
        // Every row is ticked so all three appear in the text view.
        for (int i = 0; i < rowCount(w); ++i)
            rowAt(w, i)->form()->checkBoxCurveEnabled->setChecked(true);
        w.show();
        w.findChild<QPushButton*>(QStringLiteral("textViewButton"))->click();
        QVERIFY(w.isTextViewShown());
        QLabel* label = w.getTextView()->label();
        // Three lines joined by two "<br>".
        QCOMPARE(label->text().count(QStringLiteral("<br>")), 2);
        // Unticking the show-curve box removes C from the text, leaving two lines and one "<br>".
        rowAt(w, 2)->form()->checkBoxShowCurve->setChecked(false);
        QCOMPARE(label->text().count(QStringLiteral("<br>")), 1);
        QVERIFY(!label->text().contains(gc->getName()));
        // The font size is the measure for the resize check below.
        const int bigFont = w.getTextView()->currentFont().pointSize();
        QVERIFY(bigFont > 2);
        // The disconnected reading keeps its red markup in the text view.
        gb->set_connected(false);
        QTRY_VERIFY(label->text().contains(QStringLiteral("<font color='red'>Disconnected</font>")));
        // plainLine strips the markup, and the font is sized from that plain text.
        QCOMPARE(ui_measurement_textview::plainLine(QStringLiteral("x: <font color='red'>Disconnected</font>")),
                 QStringLiteral("x: Disconnected"));
        // A narrower window shrinks the font, but never below 2 points.
        w.resize(300, 600);
        QTRY_VERIFY(w.getTextView()->currentFont().pointSize() < bigFont);
        QVERIFY(w.getTextView()->currentFont().pointSize() >= 2);
        // Another view: the text view stops following.
        w.findChild<QPushButton*>(QStringLiteral("graphViewButton"))->click();
        // After the switch to the graph view the label is no longer updated.
        const QString frozen = label->text();
        gb->set_connected(true);
        QCOMPARE(label->text(), frozen);
        gb->releaseReference();
    }

    // Readings come many times a second. A row's label shows each, the latest always, without
    // laying its row out again unless the text needs more room; the text view shows a burst of
    // readings once, and then the latest of them.
    void readingsShownCheaply()
    {
        // One gauge, ticked and shown, with its window exposed before the reading checks start.
        std::unique_ptr<fakeDevice> ga(makeGauge(QString(), QStringLiteral("SP#A")));
        ui_graph_window w;
        w.resize(900, 600);
        w.setup_transmitterlist(listOf({ga.get()}));
        rowAt(w, 0)->form()->checkBoxCurveEnabled->setChecked(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QLabel* reading = rowAt(w, 0)->form()->labelCurrentPressure;
        QFrame* frame = rowAt(w, 0)->form()->devItemFrame;
        // Each reading goes out through the gauge's signal; the posted layout requests are flushed
        // at once so that any layout it causes is counted now.
        const auto show = [&](const QString& text) {
            Q_EMIT ga->sNewReadingCombi(text, device::NoError);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        show(QStringLiteral("1.000E-03 mbar"));
        QCOMPARE(reading->text(), QStringLiteral("1.000E-03 mbar"));

        // Counting starts only after the first reading, whose text may still have laid the row
        // out.
        int layouts = 0;
        eventCounter counter(frame, QEvent::LayoutRequest, &layouts);
        // Twenty readings of one width, from "1.000E-03 mbar" to "9.000E-03 mbar" and "0.000E-03
        // mbar"; i = 20 gives 20 % 10 = 0, so the last is "0.000E-03 mbar".
        for (int i = 1; i <= 20; ++i)
            show(QStringLiteral("%1.000E-03 mbar").arg(i % 10));
        QCOMPARE(reading->text(), QStringLiteral("0.000E-03 mbar"));
        // Texts that fit the label's room cause no layout request on the frame.
        QCOMPARE(layouts, 0);

        const QString wide = QStringLiteral("1.000E-03 mbar (a reading with a much longer text)");
        // A wider text must grow the label to its full advance.
        show(wide);
        QCOMPARE(reading->text(), wide);
        QVERIFY(reading->width() >= reading->fontMetrics().horizontalAdvance(wide));
        const int wideWidth = reading->width();
        // A narrower text after it keeps the wider width instead of laying out again.
        show(QStringLiteral("2.000E-03 mbar"));
        QCOMPARE(reading->text(), QStringLiteral("2.000E-03 mbar"));
        QCOMPARE(reading->width(), wideWidth);

        // The text view starts from the latest reading the row had.
        w.findChild<QPushButton*>(QStringLiteral("textViewButton"))->click();
        QLabel* text = w.getTextView()->label();
        QVERIFY(text->text().contains(QStringLiteral("2.000E-03 mbar")));
        // Fifty readings sent without running the event loop, ending with "1050 mbar".
        for (int i = 1; i <= 50; ++i)
            Q_EMIT ga->sNewReadingCombi(QStringLiteral("%1 mbar").arg(1000 + i), device::NoError);
        // The burst has not reached the text view yet: its update waits for the event loop.
        QVERIFY2(!text->text().contains(QStringLiteral("1050 mbar")), qPrintable(text->text()));
        // Once events run, the text view shows the last reading of the burst.
        QTRY_VERIFY2(text->text().contains(QStringLiteral("1050 mbar")), qPrintable(text->text()));
        // The row's own label took each reading at once, so it already shows the latest.
        QCOMPARE(reading->text(), QStringLiteral("1050 mbar"));
    }
};

// Makes the application and runs every private slot of DeviceItemTest, the _data slots feeding
// their tests.
QTEST_MAIN(DeviceItemTest)
#include "test_deviceitem.moc"
