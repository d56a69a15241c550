// Measurement control of one window: start and stop, the load refusal, the overwrite question,
// the delayed start with its countdown, restart-and-save and a gauge lost during a measurement.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include "deviceitem.h"
#include "fakeservices.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "documentwriter.h"
#include "plotcurve.h"
#include "plotpressure.h"
#include <qwt_plot_canvas.h>
#include "measurementmanager.h"
#include "timebasesettings.h"
#include "ui_ui_device_item.h"
#include "ui_ui_timebase_settings.h"
#include "recordingprompts.h"
#include "tabselectiondialog.h"
#include "windowdialogs.h"
#include "windowtestkit.h"

// The measurement thread answers when it gets the processor: a loaded machine or a sanitizer
// build may need far longer than the default five seconds.
constexpr int kPatienceMs = 30000;

class GraphWindowMeasureTest : public QObject
{
    Q_OBJECT
    configFixture conf;
    RecordingUserPrompt prompt;
    recordingKeepAwake awake;
    recordingDocument doc;
    testClock clock;
    std::unique_ptr<FakeServices> services;

    struct setup
    {
        FakeServices services;
        measurementManager mm;
        QList<fakeDevice*> gauges;
        std::unique_ptr<ui_graph_window> w;
        setup(int n, GraphWindowMeasureTest& test)
        {
            for (int i = 0; i < n; ++i)
                gauges << makeGauge(QString(), QStringLiteral("SP#ttyFAKE%1").arg(i));
            w = std::make_unique<ui_graph_window>();
            w->setMeasurementManager(&mm);
            w->setWriter(&test.doc);
            test.clock.attach(services);
            QList<QPointer<device>> list;
            for (fakeDevice* g : gauges)
                list << QPointer<device>(g);
            w->setup_transmitterlist(list);
        }
        ~setup()
        {
            w.reset();
            qDeleteAll(gauges);
        }
        ui_device_item* row(int i) const { return rowAt(*w, i); }
        void tick(int i) const { row(i)->form()->checkBoxCurveEnabled->setChecked(true); }
        // Starts, takes one answer of every gauge and stops: a stopped window with samples.
        bool measureOnceAndStop()
        {
            w->startStopMeasurement(false);
            if (!QTest::qWaitFor([&] { return gauges[0]->pendingCount() > 0; }, kPatienceMs))
                return false;
            answerAll(gauges, 5.0);
            if (!QTest::qWaitFor([&] { return !row(0)->getMeasureData()->values.isEmpty(); }, kPatienceMs))
                return false;
            w->startStopMeasurement(false);
            return true;
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        services = std::make_unique<FakeServices>();
        services->userPrompt = &prompt;
        keepAwake::instance()->setBackend(&awake);
    }
    void cleanupTestCase()
    {
        services.reset();
        keepAwake::instance()->setBackend(nullptr);
    }
    void init()
    {
        prompt.clear();
        awake = recordingKeepAwake();
        doc.saves.clear();
        doc.whileSegment = nullptr;
        doc.segmentDone = nullptr;
        doc.openOk = true;
        clock = testClock();
    }

    // A moved curve is an edit the file keeps, in a live window as in a loaded one: a window
    // saved after its Stop is unsaved again, and closing it asks.
    void movedCurveUnsavesASavedWindow()
    {
        setup s(1, *this);
        s.w->resize(1000, 700);
        s.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.w.get()));
        s.tick(0);
        QVERIFY(s.measureOnceAndStop());
        // A curve is moved only once its poll thread has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!s.row(0)->getMeasureData()->isRunning(), kPatienceMs);
        MeasurementDocument* document = s.w->document();
        document->markSavedAsOf(document->editCount());  // as a written Save does
        QVERIFY(!s.w->hasUnsavedData());

        PlotPressure* plot = s.w->getPressurePlot();
        plot->replot();
        PlotCurve* curve = s.row(0)->getPlotCurve();
        QVERIFY(curve && curve->dataSize() > 0);
        const QPointF at = curve->sample(0);
        const QPoint from(qRound(plot->transform(QwtPlot::xBottom, at.x())),
                          qRound(plot->transform(QwtPlot::yLeft, at.y())));
        QVERIFY(plot->canvas()->rect().contains(from));
        s.w->setCurveMoverEnabled(true);
        QWidget* canvas = plot->canvas();
        const QPoint to = from + QPoint(80, 0);
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
        QVERIFY(curve->getTimeOffset() > 0.0);  // it moved

        QVERIFY(s.w->hasUnsavedData());
        prompt.answers.enqueue(QMessageBox::No);
        QCloseEvent close;
        QCoreApplication::sendEvent(s.w.get(), &close);
        QVERIFY(!close.isAccepted());
        QVERIFY(prompt.hasText(QStringLiteral("unsaved data")));
    }

    void startMeasuresTickedRowsAndStopKeepsTheirSamples()
    {
        setup s(2, *this);
        // The unticked gauge's own live reading (every two seconds) is not the measurement's:
        // keep it quiet, or a slow run counts it.
        s.gauges[1]->changeInterval(24 * 3600 * 1000);
        QCOMPARE(rowCount(*s.w), 2);
        // Newest at the top, coloured from the second configured colour on.
        auto* layout = s.w->findChild<QVBoxLayout*>(QStringLiteral("scollAreaLayout"));
        QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget*>(s.row(1)));
        QCOMPARE(s.row(0)->getColor(), MeasurementDocument::graphColor(1));
        QCOMPARE(s.row(1)->getColor(), MeasurementDocument::graphColor(2));
        QVERIFY(!s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());

        s.tick(0);
        QVERIFY(s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
        QSignalSpy measuring(s.w.get(), &ui_graph_window::isMeasureingChanged);
        s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        QVERIFY(s.w->isMeasureing());
        QCOMPARE(measuring.size(), 1);
        QVERIFY(awake.held());
        QVERIFY(s.w->hasUnsavedData());
        QCOMPARE(s.row(0)->getState(), ui_device_item::activeMeasure);
        QCOMPARE(s.row(1)->getState(), ui_device_item::inactiveMeasure);
        QVERIFY(s.row(1)->isHidden());  // not ticked: hidden while the window measures
        QVERIFY(!s.w->getTimebaseSettings()->form()->pushButtonSetToMinimum->isEnabled());

        QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
        answerAll(s.gauges, 2.0e-3);
        QTRY_VERIFY_WITH_TIMEOUT(s.row(0)->getMeasureData() && !s.row(0)->getMeasureData()->values.isEmpty(), kPatienceMs);
        QCOMPARE(s.gauges[1]->measureCallCount(), 0);

        s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->click();  // stop: no question while measuring
        QVERIFY(!s.w->isMeasureing());
        QVERIFY(!awake.held());
        QCOMPARE(s.row(0)->getState(), ui_device_item::inactive);
        QCOMPARE(s.row(1)->getState(), ui_device_item::inactive);
        QVERIFY(!s.row(1)->isHidden());
        QVERIFY(s.row(0)->form()->checkBoxCurveEnabled->isChecked());  // it has samples
        QVERIFY(s.w->getTimebaseSettings()->form()->pushButtonSetToMinimum->isEnabled());
        QVERIFY(s.w->hasUnsavedData());
        QVERIFY(prompt.calls.isEmpty());
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("started");
        QTest::newRow("no keeps the old measurement") << int(QMessageBox::No) << false;
        QTest::newRow("yes starts") << int(QMessageBox::Yes) << true;
    }
    void overwriteQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, started);
        setup s(1, *this);
        s.tick(0);
        s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
        answerAll(s.gauges, 5.0);
        QTRY_VERIFY_WITH_TIMEOUT(!s.row(0)->getMeasureData()->values.isEmpty(), kPatienceMs);
        s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        QPointer<measure> old = s.w->session()->currentMeasure();

        prompt.answers.enqueue(QMessageBox::StandardButton(answer));
        s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        QVERIFY(prompt.hasText(QStringLiteral("overwrite this unsaved measurement")));
        QCOMPARE(s.w->isMeasureing(), started);
        QCOMPARE(old.isNull(), started);
        if (!started)
            QVERIFY(!s.row(0)->getMeasureData()->values.isEmpty());
        if (started)
            s.w->startStopMeasurement(false);
    }

    // Too much load for the interval: nothing of the previous measurement is touched, the user is
    // told why, and the interval dialog shows the raised minimum.
    void loadRefusalDestroysNothing()
    {
        setup s(1, *this);
        s.tick(0);
        QVERIFY(s.measureOnceAndStop());
        QPointer<measure> old = s.w->session()->currentMeasure();
        const int samples = s.row(0)->getMeasureData()->values.size();
        awake = recordingKeepAwake();

        // Another measurement holds 960 thousandths of the same interface.
        fakeDevice busy(nullptr, QStringLiteral("SP#ttyFAKE0"));
        busy.set_connected(true);
        busy.duration = 960;
        QPointer<measure> other = s.mm.createMeasure({measureCfg{&busy, device::combi}}, 1000);
        s.mm.startMeasure(other);
        s.w->startStopMeasurement(false);
        QVERIFY(!s.w->isMeasureing());
        QVERIFY(old);
        QCOMPARE(s.w->session()->currentMeasure(), old);
        QCOMPARE(s.row(0)->getMeasureData()->values.size(), samples);
        QVERIFY(s.row(0)->form()->checkBoxCurveEnabled->isChecked());
        QCOMPARE(awake.requests, 0);
        QCOMPARE(prompt.calls.size(), 1);
        QCOMPARE(prompt.calls.first().type, RecordingUserPrompt::Tell);
        QVERIFY(prompt.hasText(QStringLiteral("not started")));
        QVERIFY(s.w->getTimebaseSettings()->isVisible());
        // 83 ms per enquiry into the one thousandth left: 1.2 * 83 / 1 + 0.01 s.
        QVERIFY(qAbs(s.w->getTimebaseSettings()->minimumSeconds() - 99.61) < 0.001);
        s.w->getTimebaseSettings()->hide();
        s.mm.stopMeasure(other);
        delete other.data();
    }

    // What a save stores as interval is what the samples were taken at, not what the dialog
    // shows now.
    void savedIntervalIsTheMeasurementsOne()
    {
        setup s(1, *this);
        s.tick(0);
        const auto savedInterval = [&] { return std::unique_ptr<lmwPlot>(s.w->document()->snapshot())->intervalMs; };
        QCOMPARE(savedInterval(), 1000);
        s.w->startStopMeasurement(false);
        s.w->startStopMeasurement(false);
        s.w->getTimebaseSettings()->setIntervalMs(5000);
        QCOMPARE(s.w->getTimebaseSettings()->getIntervalMs(), 5000);
        QCOMPARE(savedInterval(), 1000);
    }

    // Nothing ticked: the start does nothing but tell the user; the window never measures.
    void emptyStartStaysStopped()
    {
        setup s(1, *this);
        QSignalSpy measuring(s.w.get(), &ui_graph_window::isMeasureingChanged);
        s.w->startStopMeasurement(false);
        QVERIFY(!s.w->isMeasureing());
        QCOMPARE(measuring.size(), 0);
        QCOMPARE(awake.requests, 0);
        QVERIFY(!s.w->session()->currentMeasure());
        QVERIFY(prompt.hasText(QStringLiteral("not started")));
        QVERIFY(!prompt.hasText(QStringLiteral("kept")));  // there are none
    }

    // The start plans again after the overwrite question: a gauge that fell into a sensor error,
    // or went away, while the question was open leaves nothing to start. The old data stay, the
    // window stays stopped with its Start greyed, and the user is told.
    void onlyChannelDropsOutAtStart_data()
    {
        QTest::addColumn<QString>("dropOut");
        QTest::newRow("sensor error") << "error";
        QTest::newRow("sensor error with underrange") << "errorUR";
        QTest::newRow("gauge lost") << "lost";
    }
    void onlyChannelDropsOutAtStart()
    {
        QFETCH(QString, dropOut);
        setup s(1, *this);
        s.tick(0);
        QVERIFY(s.measureOnceAndStop());
        const QPointer<measure> old = s.w->session()->currentMeasure();
        const QPointer<measureData> oldData = s.row(0)->getMeasureData();
        const int samples = oldData->values.size();
        auto* start = s.w->findChild<QPushButton*>(QStringLiteral("startButton"));
        QVERIFY(start->isEnabled());
        awake = recordingKeepAwake();
        prompt.whileAsking = [&] {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (dropOut == QLatin1String("lost"))
                s.gauges[0]->set_connected(false);
            else
                s.gauges[0]->mtimer_respons(-1.0, now,
                                            dropOut == QLatin1String("error") ? device::Error1
                                                                              : device::errorFlg_t(device::Error1 | device::UR),
                                            device::combi);
        };
        prompt.answers.enqueue(QMessageBox::Yes);
        QSignalSpy measuring(s.w.get(), &ui_graph_window::isMeasureingChanged);
        start->click();
        QVERIFY(prompt.hasText(QStringLiteral("overwrite this unsaved measurement")));
        QVERIFY(!s.w->isMeasureing());
        QCOMPARE(measuring.size(), 0);
        QVERIFY(old);
        QCOMPARE(s.w->session()->currentMeasure(), old);
        QCOMPARE(s.row(0)->getMeasureData(), oldData);
        QCOMPARE(oldData->values.size(), samples);
        QVERIFY(s.row(0)->form()->checkBoxCurveEnabled->isChecked());
        QVERIFY(!s.row(0)->isHidden());
        QVERIFY(s.w->hasUnsavedData());
        QVERIFY(!start->isEnabled());
        QCOMPARE(s.w->getNumOfActiveDevItems(), 0);
        QCOMPARE(awake.requests, 0);
        QVERIFY(prompt.hasText(QStringLiteral("not started")));
        QVERIFY(prompt.hasText(QStringLiteral("The data shown are kept.")));
    }

    // The end of a countdown that finds no channel ready leaves the window idle and disarmed,
    // never measuring with nothing measured. The message names the delayed measurement and says
    // nothing of data kept: arming had already replaced them.
    void delayedStartWithNothingReadyEndsIdle_data()
    {
        QTest::addColumn<bool>("oldData");
        QTest::newRow("empty window") << false;
        QTest::newRow("over unsaved data") << true;
    }
    void delayedStartWithNothingReadyEndsIdle()
    {
        QFETCH(bool, oldData);
        setup s(1, *this);
        s.w->setPlotTitle(QStringLiteral("Graph 1"));
        s.tick(0);
        if (oldData) {
            QVERIFY(s.measureOnceAndStop());
            prompt.answers.enqueue(QMessageBox::Yes);
        }
        s.w->updateMeasurementTimers({clock.t.addSecs(5), clock.t.addDays(1)}, 0, QString());
        QCOMPARE(prompt.hasText(QStringLiteral("overwrite this unsaved measurement")), oldData);
        QVERIFY(s.w->isMeasureing());
        QVERIFY(s.row(0)->getMeasureData()->values.isEmpty());
        // The gauge reports a sensor error while counting down: it is still reserved.
        s.gauges[0]->mtimer_respons(-1.0, QDateTime::currentMSecsSinceEpoch(), device::Error1, device::combi);
        QVERIFY(s.row(0)->form()->checkBoxCurveEnabled->isChecked());
        QCOMPARE(s.w->getNumOfActiveDevItems(), 1);
        QSignalSpy startStop(s.w.get(), &ui_graph_window::measurementStartStop);
        clock.t = clock.t.addSecs(6);
        QTRY_VERIFY_WITH_TIMEOUT(!s.w->isMeasureing(), kPatienceMs);
        QVERIFY(!s.w->isDelayedMeasurementArmed());
        QVERIFY(!awake.held());
        QVERIFY(!startStop.isEmpty());
        QCOMPARE(s.row(0)->getState(), ui_device_item::inactive);
        QTRY_VERIFY_WITH_TIMEOUT(!s.w->countdownLabel(), kPatienceMs);
        QVERIFY(prompt.hasText(QStringLiteral("The delayed measurement of Graph 1 was not started: no selected device "
                                              "is connected and free of a sensor error.")));
        QVERIFY(!prompt.hasText(QStringLiteral("kept")));
        // Nothing runs on: the clock passing the stop time changes nothing.
        QCOMPARE(s.mm.getNumOfRunningMeasures(), 0);
        QVERIFY(!s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
        // Nothing measured, nothing kept: unticked, and under the error it cannot be ticked.
        QVERIFY(!s.row(0)->form()->checkBoxCurveEnabled->isChecked());
        QVERIFY(!s.row(0)->form()->checkBoxCurveEnabled->isEnabled());
        // The window can be armed again once the gauge is back.
        s.gauges[0]->mtimer_respons(1.0e-3, QDateTime::currentMSecsSinceEpoch(), device::NoError, device::combi);
        QVERIFY(s.row(0)->form()->checkBoxCurveEnabled->isEnabled());
        s.tick(0);
        QVERIFY(s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
        if (s.w->hasUnsavedData())
            prompt.answers.enqueue(QMessageBox::Yes);
        s.w->updateMeasurementTimers({clock.t, clock.t.addDays(1)}, 0, QString());
        QVERIFY(s.w->isMeasureing());
        s.w->startStopMeasurement(false);
    }

    // A restart-and-save run whose gauge reports a sensor error (or is lost) at a restart goes on
    // with it: a restart is no new start. Only a run whose gauges are all gone ends, and says
    // where its last segment went.
    void restartKeepsTheRunGoing_data()
    {
        QTest::addColumn<QString>("atRestart");
        QTest::newRow("sensor error") << "error";
        QTest::newRow("gauge lost") << "lost";
        QTest::newRow("gauge gone") << "gone";
    }
    void restartKeepsTheRunGoing()
    {
        QFETCH(QString, atRestart);
        setup s(1, *this);
        s.w->setPlotTitle(QStringLiteral("Graph 1"));
        s.tick(0);
        s.w->updateMeasurementTimers({clock.t, clock.t.addDays(2)}, 1, QStringLiteral("/data/run.lmw"));
        QVERIFY(s.w->isMeasureing());
        QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
        answerAll(s.gauges, 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(!s.row(0)->getMeasureData()->values.isEmpty(), kPatienceMs);
        const QPointer<measureData> first = s.row(0)->getMeasureData();
        doc.whileSegment = [&] {
            if (atRestart == QLatin1String("error")) {
                s.gauges[0]->mtimer_respons(-1.0, QDateTime::currentMSecsSinceEpoch(), device::Error1, device::combi);
            } else if (atRestart == QLatin1String("lost")) {
                s.gauges[0]->set_connected(false);
            } else {
                delete s.gauges[0];
                s.gauges[0] = nullptr;
            }
        };
        clock.t = clock.t.addSecs(3601);
        QTRY_COMPARE_WITH_TIMEOUT(doc.saves, QStringList{QStringLiteral("/data/run_1.lmw")}, kPatienceMs);
        QVERIFY(!prompt.hasText(QStringLiteral("not started")));
        auto* start = s.w->findChild<QPushButton*>(QStringLiteral("startButton"));
        if (atRestart == QLatin1String("gone")) {
            QVERIFY(!s.w->isMeasureing());
            QVERIFY(!s.w->isDelayedMeasurementArmed());
            QVERIFY(!awake.held());
            // Said once the file is written; the window then holds what the file does.
            QVERIFY(!prompt.hasText(QStringLiteral("ended at its restart")));
            QVERIFY(s.w->hasUnsavedData());
            std::exchange(doc.segmentDone, nullptr)(true);
            QVERIFY(prompt.hasText(QStringLiteral("The delayed measurement of Graph 1 ended at its restart: none of "
                                                  "its devices is there any more. Its last segment was saved to "
                                                  "/data/run_1.lmw.")));
            QVERIFY(!s.w->hasUnsavedData());
            return;
        }
        QVERIFY(s.w->isMeasureing());
        QVERIFY(s.w->isDelayedMeasurementArmed());
        QVERIFY(first.isNull());
        // The row goes on in the new segment: ticked, locked, shown, and Stop usable.
        QCOMPARE(s.row(0)->getState(), ui_device_item::activeMeasure);
        QVERIFY(s.row(0)->form()->checkBoxCurveEnabled->isChecked());
        QVERIFY(!s.row(0)->form()->checkBoxCurveEnabled->isEnabled());
        QVERIFY(s.row(0)->form()->checkBoxShowCurve->isChecked());
        QVERIFY(!s.row(0)->isHidden());
        QVERIFY(start->isEnabled());
        QCOMPARE(s.w->getNumOfActiveDevItems(), 1);
        const QPointer<measureData> second = s.row(0)->getMeasureData();
        QVERIFY(second);
        QCOMPARE(s.w->session()->currentMeasure()->data.first(), second);

        // The trouble passes: the new segment's curve takes the readings.
        if (atRestart == QLatin1String("lost"))
            s.gauges[0]->set_connected(true);
        s.gauges[0]->dropPending();
        QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
        answerAll(s.gauges, 2.0);
        QTRY_VERIFY_WITH_TIMEOUT(second && !second->values.isEmpty(), kPatienceMs);
        QVERIFY(!prompt.hasText(QStringLiteral("not started")));
        s.w->startStopMeasurement(false);
        QVERIFY(!s.w->isDelayedMeasurementArmed());
    }

    void delayedStartCountsDownThenMeasures()
    {
        setup s(1, *this);
        s.tick(0);
        QSignalSpy startStop(s.w.get(), &ui_graph_window::measurementStartStop);
        s.w->updateMeasurementTimers({clock.t.addSecs(5), clock.t.addSecs(3600)}, 0, QString());
        QVERIFY(s.w->isMeasureing());
        QVERIFY(s.w->isDelayedMeasurementArmed());
        QVERIFY(s.w->countdownLabel());
        QVERIFY(s.w->countdownLabel()->text().contains(QStringLiteral("00:00:00:05")));
        QCOMPARE(s.mm.getNumOfRunningMeasures(), 1);  // created, not started
        QCOMPARE(s.gauges[0]->measureCallCount(), 0);

        clock.t = clock.t.addSecs(6);
        QTRY_VERIFY_WITH_TIMEOUT(!s.w->countdownLabel(), kPatienceMs);
        QVERIFY(s.w->isMeasureing());
        QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->measureCallCount() > 0, kPatienceMs);

        // The stop time ends it through the supervision timer.
        clock.t = clock.t.addSecs(3600);
        QTRY_VERIFY_WITH_TIMEOUT(!s.w->isMeasureing(), kPatienceMs);
        QVERIFY(!s.w->isDelayedMeasurementArmed());
        QVERIFY(!awake.held());
        QVERIFY(startStop.size() >= 3);
    }

    // The start deletes the previous measurement: its curves leave the plot at once, not only
    // when the countdown ends.
    void countdownShowsNoOldCurves()
    {
        setup s(1, *this);
        s.tick(0);
        s.w->resize(900, 600);
        s.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.w.get()));
        s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
            answerAll(s.gauges, 1.0e-3 * (i + 1));
            QTRY_VERIFY_WITH_TIMEOUT(s.row(0)->getMeasureData()->values.size() > i, kPatienceMs);
        }
        s.w->findChild<QPushButton*>(QStringLiteral("startButton"))->click();
        PlotPressure* plot = s.w->getPressurePlot();
        plot->setAxisScale(QwtPlot::xBottom, -1, 10);
        plot->setAxisScale(QwtPlot::yLeft, 1e-4, 1e-1);
        plot->replot();
        // The legend inside the canvas keeps its line in the curve's colour.
        for (QwtPlotItem* legend : plot->itemList(QwtPlotItem::Rtti_PlotLegend))
            legend->setVisible(false);
        const QColor colour = s.row(0)->getColor();
        auto curvePixels = [&] {
            const QImage img = plot->canvas()->grab().toImage();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += img.pixelColor(x, y) == colour;
            return n;
        };
        QVERIFY(curvePixels() > 20);

        prompt.answers.enqueue(QMessageBox::Yes);  // overwrite the unsaved measurement
        s.w->updateMeasurementTimers({clock.t.addSecs(60), clock.t.addSecs(3600)}, 0, QString());
        QVERIFY(s.w->countdownLabel());
        QCOMPARE(curvePixels(), 0);
        s.w->startStopMeasurement(false);
    }

    // Each button of the side column has a picture of its own, and the curve comparison's
    // picture is no look-alike of the plot's.
    void sideColumnIconsDiffer()
    {
        setup s(0, *this);
        QList<QPair<QString, QImage>> pictures;
        for (const char* name : {"textViewButton", "startButton", "timerButton", "pushButtonPlotSettings",
                                 "delayedStartButton", "tableViewButton", "graphViewButton"}) {
            auto* b = s.w->findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY2(b && !b->icon().isNull(), name);
            pictures << qMakePair(QString::fromLatin1(name), b->icon().pixmap(22, 22).toImage());
        }
        pictures << qMakePair(QStringLiteral("compare"),
                              QIcon(QStringLiteral(":/images/Curve/Curve-Compare.svg")).pixmap(22, 22).toImage());
        for (int i = 0; i < pictures.size(); ++i) {
            for (int j = i + 1; j < pictures.size(); ++j) {
                const QImage a = pictures[i].second.convertToFormat(QImage::Format_ARGB32);
                const QImage b = pictures[j].second.convertToFormat(QImage::Format_ARGB32);
                int differ = 0;
                for (int y = 0; y < 22; ++y)
                    for (int x = 0; x < 22; ++x)
                        differ += qAbs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 64;
                QVERIFY2(differ > 22 * 22 / 10,
                         qPrintable(pictures[i].first + " looks like " + pictures[j].first));
            }
        }
    }

    void stopDuringCountdownLeavesIdle()
    {
        setup s(1, *this);
        s.tick(0);
        s.w->updateMeasurementTimers({clock.t.addSecs(60), clock.t.addSecs(3600)}, 0, QString());
        QVERIFY(s.w->countdownLabel());
        s.w->startStopMeasurement(false);
        QVERIFY(!s.w->isMeasureing());
        QTRY_VERIFY_WITH_TIMEOUT(!s.w->countdownLabel(), kPatienceMs);
        QCOMPARE(s.gauges[0]->measureCallCount(), 0);
        QVERIFY(!awake.held());
    }

    void restartAndSaveWritesNumberedSegments()
    {
        setup s(1, *this);
        s.tick(0);
        s.w->updateMeasurementTimers({clock.t, clock.t.addDays(1)}, 2, QStringLiteral("/data/run.lmw"));
        QVERIFY(s.w->isMeasureing());
        QPointer<measure> first = s.w->session()->currentMeasure();
        QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
        answerAll(s.gauges, 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(!s.row(0)->getMeasureData()->values.isEmpty(), kPatienceMs);
        clock.t = clock.t.addSecs(2 * 3600 + 1);
        QTRY_COMPARE_WITH_TIMEOUT(doc.saves, QStringList{QStringLiteral("/data/run_1.lmw")}, kPatienceMs);
        QVERIFY(s.w->isMeasureing());
        QVERIFY(first.isNull());  // the next segment runs in a new measure
        // A request the first segment issued before it ended may still be pending: its answer
        // is dropped, so answer until the new segment's first reading is in.
        QTRY_VERIFY_WITH_TIMEOUT((answerAll(s.gauges, 1.0), !s.row(0)->getMeasureData()->values.isEmpty()),
                                 kPatienceMs);
        clock.t = clock.t.addSecs(2 * 3600 + 1);
        QTRY_COMPARE_WITH_TIMEOUT(doc.saves.size(), 2, kPatienceMs);
        QCOMPARE(doc.saves.last(), QStringLiteral("/data/run_2.lmw"));
        s.w->startStopMeasurement(false);
    }

    // A segment that cannot be saved stays in the window and the user is warned.
    void restartWhoseSaveFailsKeepsTheSegment()
    {
        setup s(1, *this);
        s.tick(0);
        doc.openOk = false;
        s.w->updateMeasurementTimers({clock.t, clock.t.addDays(1)}, 1, QStringLiteral("/nowhere/run"));
        QPointer<measure> running = s.w->session()->currentMeasure();
        clock.t = clock.t.addSecs(3601);
        QTRY_COMPARE_WITH_TIMEOUT(doc.saves.size(), 1, kPatienceMs);
        QCOMPARE(doc.saves.first(), QStringLiteral("/nowhere/run_1.lmw"));
        QVERIFY(s.w->isMeasureing());
        QCOMPARE(s.w->session()->currentMeasure(), running);
        QVERIFY(prompt.hasText(QStringLiteral("/nowhere/run_1.lmw")));
        s.w->startStopMeasurement(false);
    }

    // A segment whose write fails after it started: the measurement has gone on in a new
    // measure, but the segment's samples are handed over, not let go with the snapshot.
    void restartWhoseWriteFailsHandsTheSegmentOver()
    {
        setup s(1, *this);
        QList<std::shared_ptr<lmwPlot>> kept;
        QStringList keptFiles;
        WindowDocumentWriter writer([&](UnwrittenData&& data) {
            QCOMPARE(data.kind, UnwrittenData::Segment);
            kept << std::shared_ptr<lmwPlot>(data.plot.release());
            keptFiles << data.fileName;
        });
        s.w->setWriter(&writer);
        QTemporaryDir dir;
        s.tick(0);
        s.w->updateMeasurementTimers({clock.t, clock.t.addDays(1)}, 1, dir.filePath("run.lmw"));
        for (double v : {2.0, 3.0, 4.0}) {
            QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
            answerAll(s.gauges, v);
        }
        QTRY_VERIFY_WITH_TIMEOUT(s.row(0)->getMeasureData()->values.size() >= 3, kPatienceMs);
        const QVector<double> segment = s.row(0)->getMeasureData()->values.toVector();
        // Half of what the segment's file takes fits.
        QByteArray image;
        {
            lmwData whole;
            whole.plots.append(s.w->document()->snapshot());
            QCOMPARE(lmwFileFormat::serialize(&whole, &image), QString());
        }
        {
            fileSizeLimit limit(rlim_t(image.size() / 2));
            QSignalSpy finished(&writer, &WindowDocumentWriter::saveFinished);
            clock.t = clock.t.addSecs(3601);
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kPatienceMs);
            QVERIFY(!finished.at(0).at(1).toBool());
        }
        QVERIFY(s.w->isMeasureing());  // it went on in a new measure
        QCOMPARE(keptFiles, QStringList{dir.filePath("run_1.lmw")});
        QVERIFY(!QFile::exists(dir.filePath("run_1.lmw")));
        QCOMPARE(kept.at(0)->curves.size(), 1);
        QCOMPARE(kept.at(0)->curves.at(0)->values.toVector(), segment);
        QVERIFY(s.row(0)->getMeasureData()->values.isEmpty());
        s.w->startStopMeasurement(false);
        s.w->setWriter(&doc);
    }

    // A run whose gauges are all gone at a restart ends there. Its message says "saved" only
    // once the last segment's file is written; when that write fails, the warning that names
    // the window keeping the data comes first, and the end says the segment was not saved.
    void runEndedAtRestartSaysSavedOnlyOfAWrittenFile_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("written") << false;
        QTest::newRow("write fails") << true;
    }
    void runEndedAtRestartSaysSavedOnlyOfAWrittenFile()
    {
        QFETCH(bool, fails);
        setup s(1, *this);
        s.w->setPlotTitle(QStringLiteral("Graph 1"));
        QStringList kept;
        // As the main window's keeper: it tells where the unwritten data are kept.
        WindowDocumentWriter writer([&](UnwrittenData&& data) {
            kept << data.fileName;
            UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, QString(),
                                         QStringLiteral("kept: ") + data.fileName);
        });
        s.w->setWriter(&writer);
        QTemporaryDir dir;
        const QString segment = dir.filePath("run_1.lmw");
        s.tick(0);
        s.w->updateMeasurementTimers({clock.t, clock.t.addDays(1)}, 1, dir.filePath("run.lmw"));
        for (double v : {2.0, 3.0}) {
            QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
            answerAll(s.gauges, v);
        }
        QTRY_VERIFY_WITH_TIMEOUT(s.row(0)->getMeasureData()->values.size() >= 2, kPatienceMs);
        delete s.gauges[0];
        s.gauges[0] = nullptr;
        {
            std::unique_ptr<fileSizeLimit> limit(fails ? new fileSizeLimit(16) : nullptr);
            heldPool pool;
            QSignalSpy finished(&writer, &WindowDocumentWriter::saveFinished);
            clock.t = clock.t.addSecs(3601);
            QTRY_VERIFY_WITH_TIMEOUT(!s.w->isMeasureing(), kPatienceMs);
            QVERIFY(!s.w->isDelayedMeasurementArmed());
            // The segment's write is held: nothing is said of it yet.
            QVERIFY(!prompt.hasText(QStringLiteral("ended at its restart")));
            pool.release();
            QTRY_VERIFY_WITH_TIMEOUT(prompt.hasText(QStringLiteral("ended at its restart")), kPatienceMs);
            QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= 1, kPatienceMs);
        }
        const QString ended = QStringLiteral("The delayed measurement of Graph 1 ended at its restart: none of its "
                                             "devices is there any more. Its last segment ");
        if (!fails) {
            QVERIFY(QFile::exists(segment));
            QVERIFY(prompt.hasText(ended + QStringLiteral("was saved to %1.").arg(segment)));
            QVERIFY(kept.isEmpty());
            QVERIFY(!s.w->hasUnsavedData());
        } else {
            QVERIFY(!QFile::exists(segment));
            QVERIFY(!prompt.hasText(QStringLiteral("was saved")));
            QCOMPARE(kept, QStringList{segment});
            QCOMPARE(prompt.calls.size(), 2);
            QCOMPARE(prompt.calls.at(0).text, QStringLiteral("kept: ") + segment);
            QCOMPARE(prompt.calls.at(1).text, ended + QStringLiteral("could not be saved to %1.").arg(segment));
            // Its samples are still the window's, unsaved.
            QVERIFY(s.w->hasUnsavedData());
        }
        s.w->setWriter(&doc);
    }

    // A Save that fails after a new measurement took the window's series: the saved samples
    // are handed over, and the warning does not say the window keeps them.
    void failedSaveOfReplacedDataIsKept()
    {
        setup s(1, *this);
        RecordingFilePrompt files;
        s.services.filePrompt = &files;
        QList<UnwrittenData::Kind> kinds;
        QList<std::shared_ptr<lmwPlot>> kept;
        WindowDocumentWriter writer([&](UnwrittenData&& data) {
            kinds << data.kind;
            kept << std::shared_ptr<lmwPlot>(data.plot.release());
        });
        s.w->setWriter(&writer);
        s.tick(0);
        s.w->startStopMeasurement(false);
        for (double v : {2.0, 3.0}) {
            QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
            answerAll(s.gauges, v);
        }
        QTRY_VERIFY_WITH_TIMEOUT(s.row(0)->getMeasureData()->values.size() >= 2, kPatienceMs);
        s.w->startStopMeasurement(false);
        const QVector<double> saved = s.row(0)->getMeasureData()->values.toVector();
        QTemporaryDir dir;
        const QString target = dir.filePath("run.lmw");
        files.answers.enqueue({target});
        {
            fileSizeLimit limit(16);
            heldPool pool;
            QSignalSpy finished(&writer, &WindowDocumentWriter::saveFinished);
            QVERIFY(writer.saveMeasurement(s.w.get()));
            prompt.answers.enqueue(QMessageBox::Yes);  // overwrite the measurement being saved
            s.w->on_startButton_clicked();
            QVERIFY(s.w->isMeasureing());
            pool.release();
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kPatienceMs);
            QVERIFY(!finished.at(0).at(1).toBool());
        }
        QCOMPARE(kinds, QList<UnwrittenData::Kind>{UnwrittenData::SaveOfReplacedData});
        QCOMPARE(kept.at(0)->curves.size(), 1);
        QCOMPARE(kept.at(0)->curves.at(0)->values.toVector(), saved);
        QVERIFY(!QFile::exists(target));
        QVERIFY(!prompt.hasText(QStringLiteral("It is kept in the window.")));
        s.w->startStopMeasurement(false);
        s.w->setWriter(&doc);
    }

    // One request while any window measures, released when the last one stops or goes away.
    void keepAwakeFollowsAllWindows()
    {
        setup a(1, *this), b(1, *this);
        a.tick(0);
        b.tick(0);
        a.w->startStopMeasurement(false);
        b.w->startStopMeasurement(false);
        QCOMPARE(awake.requests, 1);
        a.w->startStopMeasurement(false);
        QVERIFY(awake.held());
        b.w.reset();  // a measuring window closed without a stop
        QVERIFY(!awake.held());
        QCOMPARE(awake.releases, 1);
        QCOMPARE(keepAwake::instance()->holders(), 0);
    }

    // Without a session bus service the logind backend logs once and holds nothing.
    void logindWithoutServiceDoesNothing()
    {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/lumeroc-test-bus");
        logindInhibitor inhibitor;
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Keep-awake")));
        inhibitor.request();
        inhibitor.request();
        QVERIFY(!inhibitor.isHolding());
        inhibitor.release();
    }

    // Stored curves cannot be measured: the mode hides what would start a measurement, shows a
    // stored interval locked, and a data-logger read-out refreshes the view for good.
    void modeSwitch_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("storedMs");
        QTest::addColumn<bool>("measureButtons");
        QTest::addColumn<bool>("timerButton");
        QTest::addColumn<bool>("refreshing");
        QTest::newRow("live") << int(WindowMode::Live) << -1 << true << true << false;
        QTest::newRow("file without interval") << int(WindowMode::LoadedFile) << -1 << false << false << false;
        QTest::newRow("file with interval") << int(WindowMode::LoadedFile) << 2500 << false << true << false;
        QTest::newRow("data logger") << int(WindowMode::DataLogger) << -1 << false << false << true;
    }
    void modeSwitch()
    {
        QFETCH(int, mode);
        QFETCH(int, storedMs);
        QFETCH(bool, measureButtons);
        QFETCH(bool, timerButton);
        QFETCH(bool, refreshing);
        setup s(0, *this);
        s.w->setMode(WindowMode(mode), storedMs);
        QCOMPARE(s.w->isLoadedGraph(), WindowMode(mode) != WindowMode::Live);
        for (const char* name : {"startButton", "delayedStartButton", "textViewButton"})
            QVERIFY2(s.w->findChild<QPushButton*>(name)->isHidden() != measureButtons, name);
        auto* timer = s.w->findChild<QPushButton*>("timerButton");
        QCOMPARE(!timer->isHidden(), timerButton);
        if (storedMs != -1) {
            QVERIFY(timer->isEnabled());
            QCOMPARE(s.w->getTimebaseSettings()->getIntervalMs(), storedMs);
            QVERIFY(!s.w->getTimebaseSettings()->form()->pushButtonSetToMinimum->isEnabled());
        }
        QCOMPARE(s.w->session()->isRefreshing(), refreshing);
    }

    void restartFileNames_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("suffix cut") << "run.lmw" << 1 << "run_1.lmw";
        QTest::newRow("no suffix kept whole") << "run" << 2 << "run_2.lmw";
        QTest::newRow("short name") << "a" << 3 << "a_3.lmw";
        QTest::newRow("upper-case suffix is not ours") << "RUN.LMW" << 1 << "RUN.LMW_1.lmw";
    }
    void restartFileNames()
    {
        QFETCH(QString, base);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(MeasurementSession::restartFileNameFor(base, count), expected);
    }

    void durationText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        QTest::newRow("d h m s") << qint64(86400000 + 3600000 + 60000 + 1000) << "01:01:01:01";
        QTest::newRow("59 s") << qint64(59999) << "00:00:00:59";
        QTest::newRow("zero") << qint64(0) << "00:00:00:00";
        QTest::newRow("100 days") << qint64(100) * 86400000 << "100:00:00:00";
    }
    void durationText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(ui_graph_window::durationText(ms), expected);
    }

    void closeQuestions_data()
    {
        QTest::addColumn<bool>("measure");
        QTest::addColumn<bool>("unsavedData");
        QTest::addColumn<QString>("fragment");  // empty: no question
        QTest::newRow("idle and saved") << false << false << "";
        QTest::newRow("unsaved") << false << true << "unsaved data";
        QTest::newRow("measuring, unsaved") << true << true << "will be lost";
    }
    void closeQuestions()
    {
        QFETCH(bool, measure);
        QFETCH(bool, unsavedData);
        QFETCH(QString, fragment);
        setup s(1, *this);
        s.w->setPlotTitle(QStringLiteral("Graph 1"));
        s.tick(0);
        if (measure)
            s.w->startStopMeasurement(false);
        s.w->document()->setUnsaved(unsavedData);
        prompt.answers.enqueue(QMessageBox::No);
        QCloseEvent no;
        QCoreApplication::sendEvent(s.w.get(), &no);
        if (fragment.isEmpty()) {
            QVERIFY(no.isAccepted());
            QVERIFY(prompt.calls.isEmpty());
            return;
        }
        QVERIFY(!no.isAccepted());
        QVERIFY(prompt.hasText(fragment));
        QVERIFY(prompt.hasText(QStringLiteral("Graph 1")));
        QCOMPARE(s.w->isMeasureing(), measure);
        prompt.answers.enqueue(QMessageBox::Yes);
        QCloseEvent yes;
        QCoreApplication::sendEvent(s.w.get(), &yes);
        QVERIFY(yes.isAccepted());
        QVERIFY(!s.w->isMeasureing());
    }

    // Whether a window measures is the window's own state, not its rows' tick boxes: after a stop
    // in which a gauge was lost, that row stays ticked and locked, yet the window is idle, so the
    // multi-window command offers to start it, not to stop it.
    void multiWindowListsFollowTheWindowsState_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("measuring");
        QTest::addColumn<int>("startListed");
        QTest::addColumn<int>("stopListed");
        QTest::newRow("measuring") << "measuring" << true << 0 << 1;
        QTest::newRow("counting down") << "countdown" << true << 0 << 1;
        QTest::newRow("stopped, one gauge lost") << "oneLost" << false << 1 << 0;
        QTest::newRow("stopped, both gauges lost") << "bothLost" << false << 0 << 0;
    }
    void multiWindowListsFollowTheWindowsState()
    {
        QFETCH(QString, phase);
        QFETCH(bool, measuring);
        QFETCH(int, startListed);
        QFETCH(int, stopListed);
        setup s(2, *this);
        s.tick(0);
        s.tick(1);
        if (phase == QLatin1String("countdown")) {
            s.w->updateMeasurementTimers({clock.t.addSecs(60), clock.t.addSecs(3600)}, 0, QString());
        } else {
            s.w->startStopMeasurement(false);
            QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0 && s.gauges[1]->pendingCount() > 0, kPatienceMs);
            answerAll(s.gauges, 1.0e-2);
            QTRY_VERIFY_WITH_TIMEOUT(!s.row(0)->getMeasureData()->values.isEmpty() &&
                                         !s.row(1)->getMeasureData()->values.isEmpty(),
                                     kPatienceMs);
        }
        if (phase == QLatin1String("oneLost") || phase == QLatin1String("bothLost")) {
            s.gauges[1]->set_connected(false);
            if (phase == QLatin1String("bothLost"))
                s.gauges[0]->set_connected(false);
            s.w->startStopMeasurement(false);
            // The lost gauge's row keeps the tick of its samples, locked while the gauge is away.
            QVERIFY(s.row(1)->form()->checkBoxCurveEnabled->isChecked());
            QVERIFY(!s.row(1)->form()->checkBoxCurveEnabled->isEnabled());
        }
        QCOMPARE(s.w->isMeasureing(), measuring);
        QCOMPARE(s.w->canStartMeasurement(), startListed == 1);
        const auto listed = [&](bool stopMode) {
            ui_tab_selection dialog({s.w.get()}, stopMode, nullptr);
            return dialog.findChildren<QCheckBox*>().size();
        };
        QCOMPARE(listed(false), startListed);
        QCOMPARE(listed(true), stopListed);
        if (s.w->isMeasureing())
            s.w->startStopMeasurement(false);
    }

    // The multi-window start offers a window exactly when the window's own Start would start it.
    // After a measurement, a gauge in a sensor error greys the window's Start and keeps the
    // window off the list. A window that loses its last ready channel while the dialog or its
    // question is open is left as it is: old data kept, not measuring, nothing reported done.
    void multiWindowStartOffersWhatStartWould_data()
    {
        QTest::addColumn<QString>("errorWhen");  // "never", "before" the dialog, "open", "question"
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("told");  // that Graph 1 was not started, and why
        QTest::newRow("no error") << "never" << 1 << true << true << false;
        QTest::newRow("error before the dialog") << "before" << 0 << false << false << false;
        QTest::newRow("error while the dialog is open") << "open" << 1 << false << false << true;
        QTest::newRow("error during the overwrite question") << "question" << 1 << true << false << true;
    }
    void multiWindowStartOffersWhatStartWould()
    {
        QFETCH(QString, errorWhen);
        QFETCH(int, listed);
        QFETCH(bool, asked);
        QFETCH(bool, started);
        QFETCH(bool, told);
        setup s(1, *this);
        s.tick(0);
        s.w->setPlotTitle(QStringLiteral("Graph 1"));
        QVERIFY(s.measureOnceAndStop());
        const QPointer<measure> old = s.w->session()->currentMeasure();
        const int samples = s.row(0)->getMeasureData()->values.size();
        const auto sensorError = [&] {
            s.gauges[0]->mtimer_respons(-1.0, QDateTime::currentMSecsSinceEpoch(), device::Error1, device::combi);
        };
        if (errorWhen == QLatin1String("before"))
            sensorError();
        auto* start = s.w->findChild<QPushButton*>(QStringLiteral("startButton"));
        QCOMPARE(start->isEnabled(), listed == 1);

        ui_tab_selection dialog({s.w.get()}, false, nullptr);
        const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), listed);
        if (listed)
            QCOMPARE(boxes.first()->text(), QStringLiteral("Graph 1"));
        if (errorWhen == QLatin1String("open"))
            sensorError();
        if (errorWhen == QLatin1String("question"))
            prompt.whileAsking = sensorError;
        prompt.answers.enqueue(QMessageBox::Yes);
        QCOMPARE(dialog.on_buttonBox_accepted(), started ? 1 : -1);
        QCOMPARE(prompt.hasText(QStringLiteral("overwrite the unsaved measurement in Graph 1")), asked);
        QCOMPARE(s.w->isMeasureing(), started);
        QCOMPARE(prompt.hasText(QStringLiteral("The measurement of Graph 1 was not started: no selected device is "
                                               "connected and free of a sensor error. The data shown are kept.")),
                 told);
        if (started) {
            QVERIFY(old.isNull());
            QCOMPARE(s.w->getNumOfActiveDevItems(), 1);
            QVERIFY(start->isEnabled());  // it can be stopped
            s.w->startStopMeasurement(false);
            return;
        }
        QCOMPARE(s.w->session()->currentMeasure(), old);
        QCOMPARE(s.row(0)->getMeasureData()->values.size(), samples);
        QVERIFY(s.row(0)->form()->checkBoxCurveEnabled->isChecked());
        QVERIFY(!start->isEnabled());
        QCOMPARE(s.w->getNumOfActiveDevItems(), 0);
        // The error passes: the window's Start and the list offer it again.
        s.gauges[0]->mtimer_respons(1.0e-3, QDateTime::currentMSecsSinceEpoch(), device::NoError, device::combi);
        QVERIFY(start->isEnabled());
        QVERIFY(s.w->canStartMeasurement());
        QCOMPARE(s.w->getNumOfActiveDevItems(), 1);
    }

    // Two windows ticked, one falls into a sensor error while the dialog is open: OK starts the
    // other and names the one left out, with the reason.
    void multiWindowStartNamesTheWindowLeftOut()
    {
        setup s(2, *this);
        s.w->setPlotTitle(QStringLiteral("Graph 1"));
        s.tick(0);
        ui_graph_window second;
        second.setMeasurementManager(&s.mm);
        second.setWriter(&doc);
        second.setup_transmitterlist({QPointer<device>(s.gauges[1])});
        second.setPlotTitle(QStringLiteral("Graph 2"));
        rowAt(second, 0)->form()->checkBoxCurveEnabled->setChecked(true);
        ui_tab_selection dialog({s.w.get(), &second}, false, nullptr);
        QCOMPARE(dialog.findChildren<QCheckBox*>().size(), 2);
        s.gauges[1]->mtimer_respons(-1.0, QDateTime::currentMSecsSinceEpoch(), device::Error1, device::combi);
        QCOMPARE(dialog.on_buttonBox_accepted(), 1);
        QVERIFY(s.w->isMeasureing());
        QVERIFY(!second.isMeasureing());
        QVERIFY(prompt.hasText(QStringLiteral("The measurement of Graph 2 was not started: no selected device is "
                                              "connected and free of a sensor error.")));
        QVERIFY(!prompt.hasText(QStringLiteral("Graph 1 was not started")));
        s.w->startStopMeasurement(false);
    }

    // A gauge lost during a measurement shows it; the others go on; back again it resumes in the
    // same curve.
    void disconnectDuringMeasurement()
    {
        WindowDialogs dialogs;
        dialogs.deviceSettings = [](QPointer<device>, QWidget*) {};
        FakeServices services;
        services.windowDialogs = &dialogs;
        setup s(2, *this);
        s.tick(0);
        s.tick(1);
        s.w->startStopMeasurement(false);
        QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0 && s.gauges[1]->pendingCount() > 0, kPatienceMs);
        answerAll(s.gauges, 1.0e-2);
        QTRY_VERIFY_WITH_TIMEOUT(!s.row(0)->getMeasureData()->values.isEmpty(), kPatienceMs);
        QPointer<measureData> lost = s.row(0)->getMeasureData();

        s.gauges[0]->set_connected(false);
        QVERIFY(s.row(0)->form()->labelCurrentPressure->text().contains(
            QStringLiteral("<font color='red'>Disconnected</font>")));
        QVERIFY(!s.row(0)->form()->settingsButton->isEnabled());
        QVERIFY(s.w->isMeasureing());
        const int otherBefore = s.row(1)->getMeasureData()->values.size();
        QTRY_VERIFY_WITH_TIMEOUT(s.gauges[1]->pendingCount() > 0, kPatienceMs);
        answerAll({s.gauges[1]}, 2.0e-2);
        QTRY_VERIFY_WITH_TIMEOUT(s.row(1)->getMeasureData()->values.size() > otherBefore, kPatienceMs);

        // Requests in flight when the line went away end in time-outs, as the driver answers them.
        while (s.gauges[0]->answerNext(-1.0, QDateTime::currentMSecsSinceEpoch(), device::Error1)) {
        }
        const int lostBefore = lost->values.size();
        s.gauges[0]->set_connected(true);
        QVERIFY(s.row(0)->form()->settingsButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(s.gauges[0]->pendingCount() > 0, kPatienceMs);
        answerAll({s.gauges[0]}, 3.0e-2);
        QTRY_VERIFY_WITH_TIMEOUT(lost && lost->values.size() > lostBefore, kPatienceMs);
        QCOMPARE(s.row(0)->getMeasureData(), lost);
        s.w->startStopMeasurement(false);
        QVERIFY(s.row(0)->form()->settingsButton->isEnabled());
    }
};

QTEST_MAIN(GraphWindowMeasureTest)
#include "test_graphwindow_measure.moc"
