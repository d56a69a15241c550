/*
 * Tests the firmware update sequence: loading and checking an update file for a gauge, entering
 * the boot loader, erasing, writing each record as a flash page, restarting and reading the
 * version back. The first tests drive fakeBootDevice, whose scripted answers arrive from the event
 * loop, and compare progress values, error texts and the recorded order of calls. The simulated
 * tests run the same sequence through GaugeBench's serial layer and driver against a gauge model
 * that keeps a flash image. That lets them check the stored bytes, frame counts, time limits and
 * restarts. The tests require each run to end in either fwuFinished or an error, with the gauge no
 * longer paused.
 */
#include <QtTest>

#include "fakebootdevice.h"
#include "services.h"
#include "firmwareupdate.h"
#include "gaugetestkit.h"
#include "oefffixture.h"
#include "../support/eventqueue.h"

namespace {
// Returns the full path whether or not the write succeeded.
QString writeFile(QTemporaryDir& dir, const QByteArray& data, const QString& name = QStringLiteral("fw.oeff"))
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return f.fileName();
}

// Records are numbered from 1, so each page differs by its 8-digit index.
OeffSpec spec(int records, const QByteArray& type = "NDA208", const QByteArray& sw = "0300")
{
    OeffSpec s;
    s.type = type;
    s.sw = sw;
    for (int i = 0; i < records; ++i)
        s.records << oeffRecord(i + 1);
    return s;
}

struct Outcome
{
    QList<int> progress;
    int finished = 0;
    QStringList errors;
};

// Builds the expected flash contents: the records back to back, each padded or cut to 261 bytes as
// the fixture writes them, without the file's line feeds.
QByteArray flashImageOf(const OeffSpec& s)
{
    QByteArray image;
    for (const QByteArray& r : s.records)
        image += r.leftJustified(261, '\0', true);
    return image;
}

// Counts the received frames that have v2 set and carry the given command.
int framesOf(GaugeModel& model, const QByteArray& cmd)
{
    int n = 0;
    for (const GaugeFrame& f : model.received())
        n += f.v2 && f.cmd == cmd ? 1 : 0;
    return n;
}

// The lambdas hold out by reference, so out must outlive every signal of up. Each test declares
// both as locals of the same scope.
void watch(firmwareUpdate& up, Outcome& out)
{
    QObject::connect(&up, &firmwareUpdate::updateState, [&out](int v) { out.progress << v; });
    QObject::connect(&up, &firmwareUpdate::fwuFinished, [&out]() { ++out.finished; });
    QObject::connect(&up, &firmwareUpdate::error, [&out](const QString& m) { out.errors << m; });
}
}  // namespace

class FirmwareUpdateTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void loadFile_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("hw");
        QTest::addColumn<QString>("result");
        QTest::newRow("fits") << oeffFile(spec(2)) << "02" << "";
        QTest::newRow("type in a list") << oeffFile(spec(2, "NDA207;NDA208")) << "02" << "";
        // NDA2080 is a longer type, not a list containing NDA208, so the file is refused.
        QTest::newRow("longer type only") << oeffFile(spec(2, "NDA2080")) << "02"
                                          << "The update file is not compatible with this type of device.";
        QTest::newRow("hardware differs") << oeffFile(spec(2)) << "03"
                                          << "The update file is not compatible with this type of device.";
        QByteArray damaged = oeffFile(spec(2));
        // Byte 30 lies inside the closing format-version tag, which the digest covers.
        damaged[30] = 'x';
        QTest::newRow("damaged") << damaged << "02" << "File checksum error";
    }
    void loadFile()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, hw);
        QFETCH(QString, result);
        fakeBootDevice dev;
        dev.setVersions(hw, "0214");
        firmwareUpdate up;
        QCOMPARE(up.loadFile(&dev, writeFile(m_dir, data)), result);
        // Only an accepted file sets the version to the file's 0300; a refused file leaves it
        // empty.
        QCOMPARE(up.getFirmwareVersion(), result.isEmpty() ? QString("0300") : QString());
    }

    void rejectedFileKeepsTheAcceptedVersion()
    {
        fakeBootDevice dev;
        firmwareUpdate up;
        QCOMPARE(up.loadFile(&dev, writeFile(m_dir, oeffFile(spec(1)), "a.oeff")), QString());
        QVERIFY(!up.loadFile(&dev, writeFile(m_dir, oeffFile(spec(1, "K8T005", "0400")), "b.oeff")).isEmpty());
        // A refused file for another type must not replace the version of the file accepted before
        // it.
        QCOMPARE(up.getFirmwareVersion(), QString("0300"));
        // A missing file gives the open error text, not a compatibility error.
        QCOMPARE(up.loadFile(&dev, m_dir.filePath("missing.oeff")), QString("Can not open update file."));
    }

    void refusedWhileMeasured()
    {
        fakeBootDevice dev;
        // While a measurement user holds the gauge, the file is refused with a text naming the
        // measurement. Removing the user lifts the refusal.
        dev.addMeasureUser(device::combi);
        firmwareUpdate up;
        QVERIFY(up.loadFile(&dev, writeFile(m_dir, oeffFile(spec(1)))).contains("being measured"));
        dev.removeMeasureUser(device::combi);
        QCOMPARE(up.loadFile(&dev, writeFile(m_dir, oeffFile(spec(1)))), QString());
    }

    // The progress steps and the commands sent, per gauge behaviour.
    void sequence_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("failOp");  // operation answering failure ("" none)
        QTest::addColumn<int>("failValue");
        QTest::addColumn<int>("failAt");      // for FW: the record number that fails
        QTest::addColumn<int>("startMode");
        QTest::addColumn<QList<int>>("progress");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("afterRestart");  // version the gauge reports after the restart

        // Three records from the application give this call order: mode read, mode write, erase,
        // three page writes, restart, version read, configuration update. start returns 3 + 5 = 8,
        // and progress runs 0, 1, 2, then 4 to 8, never 3. Every row ends its calls with exactly
        // one configuration update, after success or failure.
        QTest::newRow("application running") << 3 << "" << 0 << 0 << 0 << QList<int>{0, 1, 2, 4, 5, 6, 7, 8} << ""
                                             << "BMread BMwrite FE FW FW FW DR VF update" << "0300";
        // A gauge already in the boot loader (mode 1) gets no mode write, so progress value 1 is
        // missing.
        QTest::newRow("already in boot loader") << 2 << "" << 0 << 0 << 1 << QList<int>{0, 2, 4, 5, 6, 7} << ""
                                                << "BMread FE FW FW DR VF update" << "0300";
        QTest::newRow("no records") << 0 << "" << 0 << 0 << 0 << QList<int>{0, 1, 2, 4, 5} << ""
                                    << "BMread BMwrite FE DR VF update" << "0300";
        // A mode answer of 2, like a failed read (−1), stops the run before anything on the gauge
        // changes.
        QTest::newRow("mode 2") << 2 << "" << 0 << 0 << 2 << QList<int>{0} << "Entering bootloader mode failed."
                                << "BMread update" << "0300";
        QTest::newRow("mode read fails") << 2 << "" << 0 << 0 << -1 << QList<int>{0}
                                         << "Entering bootloader mode failed." << "BMread update" << "0300";
        QTest::newRow("enter fails") << 2 << "BMwrite" << 1 << 0 << 0 << QList<int>{0, 1}
                                     << "Entering bootloader mode failed." << "BMread BMwrite update" << "0300";
        QTest::newRow("erase fails") << 2 << "FE" << 1 << 0 << 1 << QList<int>{0, 2} << "Flash erase failed."
                                     << "BMread FE update" << "0300";
        // With failAt 2, the first page succeeds and the second answers 1, so no further page or
        // restart is sent.
        QTest::newRow("record 2 fails") << 3 << "FW" << 1 << 2 << 1 << QList<int>{0, 2, 4, 5}
                                        << "Write flash page failed." << "BMread FE FW FW update" << "0300";
        QTest::newRow("restart fails") << 1 << "DR" << 1 << 0 << 1 << QList<int>{0, 2, 4, 5}
                                       << "Restart device failed." << "BMread FE FW DR update" << "0300";
        // Acknowledged pages are no proof: only the version read back after the restart is.
        QTest::newRow("boot loader still running") << 2 << "" << 0 << 0 << 1 << QList<int>{0, 2, 4, 5, 6, 7}
            << "The device reports firmware version 0000 after the restart, not 0300 of the update file."
            << "BMread FE FW FW DR VF update" << "0000";
        // An empty version after the restart counts as unreadable, not as a wrong version.
        QTest::newRow("version unreadable") << 1 << "" << 0 << 0 << 1 << QList<int>{0, 2, 4, 5, 6}
            << "The firmware version could not be read after the restart." << "BMread FE FW DR VF update" << "";
    }
    void sequence()
    {
        QFETCH(int, records);
        QFETCH(QString, failOp);
        QFETCH(int, failValue);
        QFETCH(int, failAt);
        QFETCH(int, startMode);
        QFETCH(QList<int>, progress);
        QFETCH(QString, error);
        QFETCH(QString, calls);
        QFETCH(QString, afterRestart);

        fakeBootDevice dev;
        dev.firmwareAfterRestart = afterRestart;
        // The mode read answers startMode. For a page failure, the FW queue gets failAt − 1
        // successes before the failure value. An empty queue answers 0, so pages after the failure
        // would succeed.
        dev.script["BMread"] << startMode;
        if (failOp == "FW") {
            for (int i = 1; i < failAt; ++i)
                dev.script["FW"] << 0;
        }
        if (!failOp.isEmpty())
            dev.script[failOp] << failValue;
        firmwareUpdate up;
        up.setSettleDelay(0);
        Outcome out;
        watch(up, out);
        QCOMPARE(up.loadFile(&dev, writeFile(m_dir, oeffFile(spec(records)))), QString());
        // start returns the number of steps, records + 5, which is also the last progress value of
        // a full run.
        QCOMPARE(up.start(), records + 5);
        // The gauge is paused as soon as start returns and must be unpaused again once the run has
        // ended.
        QVERIFY(dev.isPaused());
        // Answers arrive queued, so the test spins the event loop until the run ends one way or
        // the other.
        QTRY_VERIFY(out.finished + out.errors.size() > 0);
        QVERIFY(passPostedEvents());  // nothing more may follow
        QCOMPARE(out.progress, progress);
        QCOMPARE(out.errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(out.finished, error.isEmpty() ? 1 : 0);
        // The fake records each operation as it is called, silent or not, so this compares the
        // exact order of commands.
        QCOMPARE(dev.calls.join(' '), calls);
        QVERIFY(!dev.isPaused());
    }

    // The next record goes out before the progress of the one just written is shown.
    void nextCommandBeforeProgress()
    {
        fakeBootDevice dev;
        dev.script["BMread"] << 1;
        firmwareUpdate up;
        up.setSettleDelay(0);
        QList<int> pagesAtProgress;
        connect(&up, &firmwareUpdate::updateState, [&](int v) {
            // Only progress from 5 on is recorded, together with the number of pages sent at that
            // moment.
            if (v >= 5)
                pagesAtProgress << dev.pagesWritten;
        });
        up.loadFile(&dev, writeFile(m_dir, oeffFile(spec(2))));
        up.start();
        QTRY_COMPARE(pagesAtProgress.size(), 3);
        QCOMPARE(pagesAtProgress, (QList<int>{2, 2, 2}));  // progress 5 with record 2 sent; 6 with the restart sent
    }

    void unansweredStepEndsInError()
    {
        fakeBootDevice dev;
        dev.script["BMread"] << 1;
        // FE never answers, so only the 100 ms step time-out can end the run.
        dev.silent << "FE";
        firmwareUpdate up;
        up.setStepTimeout(100);
        Outcome out;
        watch(up, out);
        up.loadFile(&dev, writeFile(m_dir, oeffFile(spec(1))));
        up.start();
        QTRY_COMPARE(out.errors, QStringList{"Flash erase failed."});
        QVERIFY(!dev.isPaused());
        // After the time-out, the gauge is unpaused and its configuration updated once, as after
        // any other failure.
        QCOMPARE(dev.configurationUpdates, 1);
    }

    void gaugeDeletedDuringTheUpdate()
    {
        auto* dev = new fakeBootDevice;
        dev->script["BMread"] << 1;
        // FW never answers, so the run is still waiting on the first page when the gauge is
        // deleted.
        dev->silent << "FW";
        firmwareUpdate up;
        Outcome out;
        watch(up, out);
        up.loadFile(dev, writeFile(m_dir, oeffFile(spec(2))));
        up.start();
        QTRY_COMPARE(dev->pagesWritten, 1);
        delete dev;
        // The error is counted right after delete, without running the event loop. Deleting the
        // gauge must therefore end the run at once with exactly one error.
        QCOMPARE(out.errors.size(), 1);
        QVERIFY(!up.isRunning());
    }

    void destroyedSequenceResumesPolling()
    {
        fakeBootDevice dev;
        dev.script["BMread"] << 1;
        dev.silent << "FE";
        {
            firmwareUpdate up;
            up.loadFile(&dev, writeFile(m_dir, oeffFile(spec(1))));
            up.start();
            QVERIFY(dev.isPaused());
        }
        // Destroying the update while the erase is still unanswered must unpause the gauge.
        QVERIFY(!dev.isPaused());
    }

    // The whole sequence against a simulated gauge through the real serial layer and driver.
    void simulatedGauge_data()
    {
        QTest::addColumn<bool>("startInBootloader");
        QTest::newRow("application running") << false;
        QTest::newRow("boot loader running") << true;
    }
    void simulatedGauge()
    {
        QFETCH(bool, startInBootloader);
        GaugeBench bench;
        QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0214")));
        bench.model->setFirmwareAfterRestart("0300");
        if (startInBootloader) {
            Capture<int> entered;
            // In the boot-loader row, the gauge enters the boot loader before the update, and the
            // mode write must answer 0.
            bench.dev->writeBootloaderMode(entered.fn());
            QVERIFY(entered.wait());
            QCOMPARE(entered.get<0>(), 0);
        }
        // Clearing the received frames keeps that entry out of the frame check below.
        bench.model->clearReceived();

        OeffSpec s = spec(3);
        s.records[1] = QByteArray(261, '\r');  // binary content, even frame bytes, goes through unchanged
        bench.model->setValidImage(flashImageOf(s));
        firmwareUpdate up;
        up.setSettleDelay(50);
        Outcome out;
        watch(up, out);
        QCOMPARE(up.loadFile(bench.dev.data(), writeFile(m_dir, oeffFile(s))), QString());
        // Three records give 3 + 5 = 8 steps.
        QCOMPARE(up.start(), 8);
        QTRY_VERIFY_WITH_TIMEOUT(out.finished + out.errors.size() > 0, 30000);
        QCOMPARE(out.errors, QStringList());
        QCOMPARE(out.progress, startInBootloader ? (QList<int>{0, 2, 4, 5, 6, 7, 8}) : (QList<int>{0, 1, 2, 4, 5, 6, 7, 8}));

        QCOMPARE(bench.model->flashImage(), flashImageOf(s));
        QCOMPARE(bench.model->restartCount(), 1);
        QStringList boot;
        for (const GaugeFrame& f : bench.model->received()) {
            // Only the boot-loader commands are collected, each with its access value. The
            // boot-loader row lacks the second BM frame because the mode is not written again.
            if (f.v2 && QList<QByteArray>{"BM", "FE", "FW", "DR"}.contains(f.cmd))
                boot << QString::fromLatin1(f.cmd) + QString::number(f.access);
        }
        QCOMPARE(boot.join(' '), startInBootloader ? QString("BM0 FE2 FW8 FW8 FW8 DR2") : QString("BM0 BM2 FE2 FW8 FW8 FW8 DR2"));
        // The gauge reads its identity again after the restart.
        QPointer<deviceOrvanta> d = bench.dev;
        QTRY_COMPARE_WITH_TIMEOUT(d->getFirmwareVersion(), QString("0300"), 10000);
    }

    // A gauge of update kind 2 drops off the line after entering the boot loader and after the
    // restart; the interface reopens after a pause and the identity is read once it is back.
    void simulatedGaugeThatDropsOffTheLine()
    {
        QFile cfg(":/cfg.xml");
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        QByteArray xml = cfg.readAll();
        // The bundled configuration must hold FWU 1, so that the text replace below is known to
        // take effect.
        QVERIFY(xml.contains("<FWU>1</FWU>"));
        xml.replace("<FWU>1</FWU>", "<FWU>2</FWU>");
        QTemporaryFile kind2;
        QVERIFY(kind2.open());
        kind2.write(xml);
        // flush puts the bytes on disk before lmConf reads the file by name. kind2 stays alive
        // until the test ends.
        kind2.flush();
        lmConf conf(QStringList{QStringLiteral(":/commoncfg.xml"), kind2.fileName()});

        GaugeBench bench(&conf);
        QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0214")));
        // Confirms the driver took update kind 2 from the edited configuration.
        QCOMPARE(bench.dev->getDevAttributes()->FWU, 2);
        bench.model->setFirmwareAfterRestart("0300");
        firmwareUpdate up;
        up.setSettleDelay(50);
        Outcome out;
        watch(up, out);
        QCOMPARE(up.loadFile(bench.dev.data(), writeFile(m_dir, oeffFile(spec(2)))), QString());
        QElapsedTimer t;
        t.start();
        up.start();
        QTRY_VERIFY_WITH_TIMEOUT(out.finished + out.errors.size() > 0, 30000);
        QCOMPARE(out.errors, QStringList());
        QPointer<deviceOrvanta> d = bench.dev;
        QTRY_COMPARE_WITH_TIMEOUT(d->getFirmwareVersion(), QString("0300"), 15000);
        // The run, including both pauses off the line and the identity read, must take at least 7
        // s.
        QVERIFY2(t.elapsed() >= 7000, "both pauses off the line are kept");
    }

    void simulatedPageWriteTimesOut()
    {
        GaugeBench bench;
        QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0214")));
        for (int i = 0; i < 10; ++i)
            bench.model->scriptAnswer("FW", GaugeAnswer::silent());
        firmwareUpdate up;
        up.setSettleDelay(50);
        Outcome out;
        watch(up, out);
        QCOMPARE(up.loadFile(bench.dev.data(), writeFile(m_dir, oeffFile(spec(2)))), QString());
        up.start();
        QTRY_VERIFY_WITH_TIMEOUT(!out.errors.isEmpty(), 30000);
        QCOMPARE(out.errors, QStringList{"Write flash page failed."});
        // A last progress value of 4 shows that no page finished and that no restart was sent.
        QCOMPARE(out.progress.last(), 4);
        QCOMPARE(bench.model->restartCount(), 0);
    }

    // The boot loader appends every page it gets: a page is sent once, and its time limit covers
    // the frame's time on the wire at the line's rate as well as the gauge's answer time.
    void pageWriteIsNeverResent()
    {
        GaugeBench bench;
        QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0214")));
        bench.clearSends();
        Capture<int> done;
        // A single page write is sent straight through the driver after the send records are
        // cleared.
        bench.dev->writeFlashPage(QByteArray(261, 'x'), done.fn());
        QVERIFY(done.wait());
        const QList<orv_send_record> sends = bench.sendsOf("FW");
        QCOMPARE(sends.size(), 1);
        QCOMPARE(sends[0].retries, 0);
        QVERIFY(sends[0].crcRetry != 0);  // a damaged answer is not answered by a resend either
        // 8N1 puts 10 bits on the line per byte, and adding 9599 before dividing rounds up: 2 710
        // 000 / 9600 = 282.3, so 283 ms.
        const int wire = (271 * 10 * 1000 + 9599) / 9600;  // 271 bytes at 9600 baud, 8N1
        QCOMPARE(wire, 283);
        // The page's limit is ten answer delays plus that wire time.
        QCOMPARE(sends[0].timeoutMs, 10 * bench.dev->getResponseDelay() + wire);
    }

    // A page answered after the time limit ends the upload; it never ends in success with a flash
    // that differs from the file (seen: the late page was resent and stored twice).
    void simulatedLatePageAnswer()
    {
        GaugeBench bench;
        QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0214")));
        const OeffSpec s = spec(12);
        bench.model->setValidImage(flashImageOf(s));
        bench.model->setFirmwareAfterRestart("0300");
        // Well beyond the page's limit (answer time plus the frame's time on the wire), with room
        // for a loaded machine that wakes the line's worker seconds late.
        const int late = 10 * bench.dev->getResponseDelay() + 8000;
        // Only the sixth FW frame gets the late answer.
        bench.sim.setLateAnswer(bench.model->address(), "FW", 6, late);
        firmwareUpdate up;
        up.setSettleDelay(50);
        Outcome out;
        watch(up, out);
        QCOMPARE(up.loadFile(bench.dev.data(), writeFile(m_dir, oeffFile(s))), QString());
        up.start();
        QTRY_VERIFY_WITH_TIMEOUT(out.finished + out.errors.size() > 0, 60000);
        // Success is tolerated here only with a flash that matches the file, though the next line
        // requires failure anyway.
        QVERIFY2(out.finished == 0 || bench.model->flashImage() == flashImageOf(s), "success claimed for a bad flash");
        QCOMPARE(out.errors, QStringList{"Write flash page failed."});
        // Five pages finished give 4 + 5 = 9 as the last progress value.
        QCOMPARE(out.progress.last(), 5 + 4);
        // Six FW frames means the late page was sent once and never again.
        QCOMPARE(framesOf(*bench.model, "FW"), 6);
        QCOMPARE(bench.model->restartCount(), 0);
    }

    // Pages acknowledged but not stored: the boot loader stays after the restart and reports
    // "0000"; the update fails and says so.
    void simulatedFlashThatDoesNotStart()
    {
        GaugeBench bench;
        QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0214")));
        const OeffSpec s = spec(3);
        bench.model->setValidImage(flashImageOf(s));
        bench.model->setFirmwareAfterRestart("0300");
        bench.model->scriptAnswer("FW", GaugeAnswer::data(QByteArray()));  // acknowledged, not stored
        firmwareUpdate up;
        up.setSettleDelay(50);
        Outcome out;
        watch(up, out);
        QCOMPARE(up.loadFile(bench.dev.data(), writeFile(m_dir, oeffFile(s))), QString());
        up.start();
        QTRY_VERIFY_WITH_TIMEOUT(out.finished + out.errors.size() > 0, 30000);
        QCOMPARE(out.finished, 0);
        QCOMPARE(out.errors,
                 QStringList{"The device reports firmware version 0000 after the restart, not 0300 of the update file."});
        QCOMPARE(bench.model->restartCount(), 1);
        // The restart happened once, but the model is still in its boot loader, which the version
        // read-back catches.
        QVERIFY(bench.model->inBootloader());
    }

    void simulatedUnplugMidFlash()
    {
        GaugeBench bench;
        QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0214")));
        firmwareUpdate up;
        up.setSettleDelay(50);
        // The 8 s step time-out is the watchdog named in the comment below.
        up.setStepTimeout(8000);
        Outcome out;
        watch(up, out);
        QCOMPARE(up.loadFile(bench.dev.data(), writeFile(m_dir, oeffFile(spec(40)))), QString());
        up.start();
        // With the application running, the sixth progress value (6) follows the second answered
        // page, so the unplug lands among the forty page writes.
        QTRY_VERIFY_WITH_TIMEOUT(out.progress.size() >= 6, 20000);
        bench.sim.unplug();
        // Either the driver reports the failed page or the watchdog ends the step: never a hang.
        QTRY_VERIFY_WITH_TIMEOUT(!out.errors.isEmpty(), 20000);
        QCOMPARE(out.finished, 0);
        // After the error, the update must no longer count as running.
        QVERIFY(!up.isRunning());
    }
};

QTEST_MAIN(FirmwareUpdateTest)
#include "test_firmwareupdate.moc"
