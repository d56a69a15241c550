// Pages that act at once: degas, controller status and panel lock, adjustment, operating-hours reset.

#include "page_adjust.h"
#include "fakeservices.h"
#include "page_adjust_input_dialog.h"
#include "page_controllerStatus.h"
#include "page_degas.h"
#include "page_operating_hours.h"
#include "page_panelLock.h"
#include "pagetestkit.h"
#include "recordingprompts.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

// Drives each settings page against a pageFakeDevice and checks what a click or a gauge answer
// leads to: the writes sent, the reads polled, the labels and switch states shown, and the prompts
// recorded by RecordingUserPrompt.
class TestPlainPages : public QObject
{
    Q_OBJECT
    RecordingUserPrompt prompt;
    // Created in initTestCase and deleted in cleanupTestCase, only after services, which holds a
    // pointer to it, has been reset.
    lmConf* conf = nullptr;
    // Shared by every test function and pointing at conf and prompt, so it must go before conf is
    // deleted.
    std::unique_ptr<FakeServices> services;

private Q_SLOTS:
    void initTestCase()
    {
        conf = new lmConf(QStringList{});
        fillTestConfig(*conf);
        services = std::make_unique<FakeServices>();
        services->conf = conf;
        services->userPrompt = &prompt;
        // Fixing the unit to mbar with factor 1.0 is what makes the degas refusal text read
        // "2.0E-06 mbar".
        services->fixPressureUnit(QStringLiteral("mbar"), 1.0);
    }
    void cleanupTestCase()
    {
        services.reset();
        delete conf;
    }
    // Only the recorded calls are cleared, so size checks count one test's prompts; queued answers
    // are left as they are.
    void init() { prompt.calls.clear(); }

    // ---- degas ----
    void degasLimit_data()
    {
        // Each row gives a pressure reading, the device error flags, the device's Degas value and
        // the page state expected: 0 running, 1 may start, 2 not allowed.
        QTest::addColumn<double>("p");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("state");
        QTest::newRow("low pressure, off") << 1e-6 << 0 << 0 << 1;
        // A reading equal to 2e-6 still gives state 1, so a pressure at the limit is allowed.
        QTest::newRow("at the limit") << 2e-6 << 0 << 0 << 1;
        QTest::newRow("above the limit") << 5e-6 << 0 << 0 << 2;
        // With the flag set, the reading of -1.0 does not count as low, even though it lies below
        // the limit.
        QTest::newRow("overrange flag") << -1.0 << 4 << 0 << 2;
        // A NaN reading gives state 2: degas is not offered until there is a pressure.
        QTest::newRow("no reading yet: not offered") << std::nan("") << 0 << 0 << 2;
        // Degas value 1 gives state 0 even at 5e-3, far above the limit.
        QTest::newRow("running shows running at any pressure") << 5e-3 << 0 << 1 << 0;
    }
    void degasLimit()
    {
        QFETCH(double, p);
        QFETCH(int, flags);
        QFETCH(int, answer);
        QFETCH(int, state);
        pageFakeDevice d;
        d.emitCombi(p, device::errorFlg_t(flags));
        d.ints["Degas"] = answer;
        ui_device_settings_degas page(&d, nullptr);
        // Waits until the first readDegas has been answered, so the state reflects both the
        // reading and the Degas value.
        QTRY_COMPARE(d.answerCount("readDegas"), 1);
        QCOMPARE(page.state(), state);
        auto* button = page.findChild<QPushButton*>("pushButtonDegasEnable");
        // The button is usable in states 0 and 1, to stop a running degas or to start one.
        QCOMPARE(button->isEnabled(), state != 2);
        if (state == 2)
            QCOMPARE(page.findChild<QLabel*>("labelStatusValue")->text(),
                     QString("Degas is not allowed with pressure greater than 2.0E-06 mbar."));
    }
    void degasRun()
    {
        pageFakeDevice d;
        d.emitCombi(1e-6, device::NoError);
        d.ints["Degas"] = 0;
        ui_device_settings_degas page(&d, nullptr);
        QTRY_COMPARE(page.state(), 1);
        auto* button = page.findChild<QPushButton*>("pushButtonDegasEnable");
        auto* label = page.findChild<QLabel*>("labelStatusValue");
        QCOMPARE(label->text(), QString("No active degas process."));
        button->click();
        // The write shows up right after the click, so it is checked without waiting.
        QCOMPARE(writesText(d), QString("writeDegas=1"));
        // The page reaches the running state only once the device has answered, hence QTRY.
        QTRY_COMPARE(page.state(), 0);
        QCOMPARE(label->text(), QString("Activ degas process."));
        QCOMPARE(button->text(), QString("Disable Degas"));
        // pressure rising while it runs changes nothing
        d.emitCombi(1e-3, device::NoError);
        QCOMPARE(page.state(), 0);
        // the gauge ends it by itself: the 1 s poll notices; the pressure now forbids a restart
        const int reads = d.callCount("readDegas");
        d.ints["Degas"] = 0;
        // 3000 ms leaves room for about three of the 1 s polls.
        QTRY_VERIFY_WITH_TIMEOUT(d.callCount("readDegas") > reads, 3000);
        // Since 1e-3 mbar is above the limit, the ended degas leads to state 2, not to state 1.
        QTRY_COMPARE(page.state(), 2);
        QVERIFY(!button->isEnabled());
        // A second page whose degas runs on is the clock: by its third poll from now, a poll
        // still running here would have come too.
        pageFakeDevice other;
        other.emitCombi(1e-7, device::NoError);
        other.ints["Degas"] = 1;
        ui_device_settings_degas running(&other, nullptr);
        QTRY_COMPARE(running.state(), 0);
        // Both counts are taken once the second page is running; any further read on d after this
        // would mean the first page still polls.
        const int after = d.callCount("readDegas");
        const int clock = other.callCount("readDegas");
        QTRY_VERIFY_WITH_TIMEOUT(other.callCount("readDegas") >= clock + 3, 10000);
        QCOMPARE(d.callCount("readDegas"), after);  // polling stopped
    }
    void degasRefusedWriteShowsGaugeState()
    {
        pageFakeDevice d;
        d.emitCombi(1e-7, device::NoError);
        d.ints["Degas"] = 0;
        ui_device_settings_degas page(&d, nullptr);
        QTRY_COMPARE(page.state(), 1);
        // From here every writeDegas is refused.
        d.setMode("writeDegas", fakeSettingsDevice::Fail);
        const int reads = d.callCount("readDegas");
        page.findChild<QPushButton*>("pushButtonDegasEnable")->click();
        // The refusal is followed by exactly one read, which brings back state 1 from the gauge's
        // Degas value of 0.
        QTRY_COMPARE(d.callCount("readDegas"), reads + 1);
        QTRY_COMPARE(page.state(), 1);
    }

    void degasFailedReadIsUnknown()
    {
        pageFakeDevice d;
        d.emitCombi(1e-7, device::NoError);
        d.ints["Degas"] = 1;  // running
        ui_device_settings_degas page(&d, nullptr);
        QTRY_COMPARE(page.state(), 0);
        auto* button = page.findChild<QPushButton*>("pushButtonDegasEnable");
        auto* label = page.findChild<QLabel*>("labelStatusValue");
        // the gauge stops answering while degas runs: not "off", and nothing to click
        d.setMode("readDegas", fakeSettingsDevice::Fail);
        QTRY_VERIFY_WITH_TIMEOUT(page.state() != 0, 3000);
        // State 3 appears only here, when the gauge stops answering reads.
        QCOMPARE(page.state(), 3);
        QCOMPARE(label->text(), QString("Degas state unknown: the gauge does not answer."));
        QVERIFY(!button->isEnabled());
        d.emitCombi(1e-7, device::NoError);  // a reading tells nothing about degas
        QCOMPARE(page.state(), 3);
        // it keeps asking, one read at a time however slow the answers
        d.delays["readDegas"] = 2500;
        d.setMode("readDegas", fakeSettingsDevice::Answer);
        d.ints["Degas"] = 0;
        const int before = d.callCount("readDegas");
        QTRY_VERIFY_WITH_TIMEOUT(d.callCount("readDegas") > before, 3000);
        // 6000 ms covers the 2500 ms answer plus the wait for the read to go out.
        QTRY_VERIFY_WITH_TIMEOUT(page.state() == 1, 6000);
        // Only one read was sent in all that time: no new read goes out while one is still
        // unanswered.
        QCOMPARE(d.callCount("readDegas"), before + 1);
        QVERIFY(button->isEnabled());
        QCOMPARE(label->text(), QString("No active degas process."));
    }

    // ---- controller status and panel lock ----
    void switchPages_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::newRow("controller status") << false;
        QTest::newRow("panel lock") << true;
    }
    void switchPages()
    {
        QFETCH(bool, panel);
        const QString stem = panel ? "PanelLock" : "ControllerStatus";
        pageFakeDevice d;
        // The 30 ms answer delay lets both clicks land before the first read has been answered.
        d.answerDelayMs = 30;
        // Value 2 on the device, which the page has to show as on.
        d.ints[stem] = 2;
        std::unique_ptr<QWidget> page(panel ? static_cast<QWidget*>(new ui_device_settings_panelLock(&d, nullptr))
                                            : new ui_device_settings_controllerStatus(&d, nullptr));
        auto* sw = page->findChild<QPushButton*>("pushButton");
        // a click before the first answer writes on; a second before any answer writes on again
        sw->click();
        sw->click();
        QCOMPARE(writesText(d), QString("write%1=1;write%1=1").arg(stem));
        QTRY_VERIFY(sw->isChecked());
        // Clearing the writes makes the later comparison see only what the next click sends.
        d.writes.clear();
        // value 2 reads as on: the next click writes off
        QTRY_COMPARE(d.ints[stem], 1);
        d.ints[stem] = 2;
        // Waits for a second answered read, so the switch now comes from a read and not only from
        // the clicks.
        QTRY_VERIFY_WITH_TIMEOUT(d.answerCount("read" + stem) >= 2, 3000);
        QVERIFY(sw->isChecked());
        sw->click();
        QCOMPARE(writesText(d), QString("write%1=0").arg(stem));
        QTRY_COMPARE(d.ints[stem], 0);
        QTRY_VERIFY(!sw->isChecked());
        // setting the switch from a read is no click: no write follows
        d.writes.clear();
        d.ints[stem] = 1;
        QTRY_VERIFY_WITH_TIMEOUT(sw->isChecked(), 3000);
        QVERIFY(d.writes.isEmpty());
    }
    void switchFailedReadIsUnknown()
    {
        QFETCH(bool, panel);
        const QString stem = panel ? "PanelLock" : "ControllerStatus";
        pageFakeDevice d;
        d.ints[stem] = 0;
        // Every read fails from the start, so the page never gets a state.
        d.setMode("read" + stem, fakeSettingsDevice::Fail);
        std::unique_ptr<QWidget> page(panel ? static_cast<QWidget*>(new ui_device_settings_panelLock(&d, nullptr))
                                            : new ui_device_settings_controllerStatus(&d, nullptr));
        auto* sw = page->findChild<QPushButton*>("pushButton");
        auto* unknown = page->findChild<QLabel*>("labelStateUnknown");
        QVERIFY(unknown);
        // QTRY because the switch is disabled only once the failed read has come back.
        QTRY_VERIFY(!sw->isEnabled());
        // neither "on" nor "locked": the state is unknown and the switch cannot be used
        QVERIFY(!sw->isChecked());
        QVERIFY(!unknown->isHidden());
        QCOMPARE(unknown->text(), QString("State unknown: the gauge does not answer."));
        // the gauge answers again
        d.ints[stem] = 1;
        d.setMode("read" + stem, fakeSettingsDevice::Answer);
        QTRY_VERIFY_WITH_TIMEOUT(sw->isEnabled(), 3000);
        QVERIFY(sw->isChecked());
        QVERIFY(unknown->isHidden());
        // A switch set from a read after the failure writes nothing.
        QVERIFY(d.writes.isEmpty());
    }
    // Reuses the rows of switchPages_data, so the test runs once for each page; QtTest finds the
    // _data slot by its name.
    void switchFailedReadIsUnknown_data() { switchPages_data(); }

    void switchPollsOneReadAtATime()
    {
        QFETCH(bool, panel);
        const QString stem = panel ? "PanelLock" : "ControllerStatus";
        pageFakeDevice d;
        d.ints[stem] = 1;
        d.delays["read" + stem] = 2500;  // a gauge that answers slower than the tick
        std::unique_ptr<QWidget> page(panel ? static_cast<QWidget*>(new ui_device_settings_panelLock(&d, nullptr))
                                            : new ui_device_settings_controllerStatus(&d, nullptr));
        auto* sw = page->findChild<QPushButton*>("pushButton");
        int readsAtAnswer = -1;
        // Records the read count at the first toggle, which is the first answered read turning the
        // switch on.
        connect(sw, &QPushButton::toggled, this, [&] {
            if (readsAtAnswer < 0)
                readsAtAnswer = d.callCount("read" + stem);
        });
        // 5000 ms covers the 2500 ms answer of the first read.
        QTRY_VERIFY_WITH_TIMEOUT(readsAtAnswer >= 0, 5000);
        // two ticks passed while the first read was out: they sent nothing
        QCOMPARE(readsAtAnswer, 1);
        QVERIFY(sw->isChecked());
        // a click goes out at once, not behind a queue of reads
        d.delays["write" + stem] = 0;
        sw->click();
        QCOMPARE(writesText(d), QString("write%1=0").arg(stem));
        QTRY_VERIFY(!sw->isChecked());
    }
    void switchPollsOneReadAtATime_data() { switchPages_data(); }

    void switchRefusedWriteRereadsAtOnce()
    {
        pageFakeDevice d;
        d.ints["ControllerStatus"] = 0;
        ui_device_settings_controllerStatus page(&d, nullptr);
        // Waits for the first read (value 0, off) before writes start to fail, so the state is
        // known.
        QTRY_COMPARE(d.answerCount("readControllerStatus"), 1);
        d.setMode("writeControllerStatus", fakeSettingsDevice::Fail);
        auto* sw = page.findChild<QPushButton*>("pushButton");
        sw->click();
        // the refusal is followed by a read at once, not at the next tick
        QTRY_COMPARE(d.answerCount("writeControllerStatus"), 1);
        // A read appears in the call log after the refused write, rather than only at the next
        // tick.
        QVERIFY(d.calls.lastIndexOf("readControllerStatus") > d.calls.indexOf("writeControllerStatus"));
        // The switch goes back off because the device value stayed 0.
        QTRY_VERIFY(!sw->isChecked());
    }

    // ---- adjustment ----
    void adjust_data()
    {
        // Rows give the AdjustModeType, whether the ATM button shows, and the write expected from
        // the ATM click and from the zero click.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("atmShown");
        QTest::addColumn<QString>("atm");
        QTest::addColumn<QString>("zero");
        QTest::newRow("1") << 1 << true << "writeAdjust=1000" << "writeAdjust=0";
        QTest::newRow("2 with reference 990") << 2 << true << "writeAdjust=990" << "writeAdjust=0";
        QTest::newRow("3") << 3 << true << "writeAdjustHi=nan" << "writeAdjustLo=0";
        QTest::newRow("4") << 4 << true << "writeAdjustHi=990" << "writeAdjustLo=0";
        QTest::newRow("5: no ATM") << 5 << false << "" << "writeAdjustLo=0";
        QTest::newRow("6: no ATM either") << 6 << false << "" << "writeAdjustLo=0";
    }
    void adjust()
    {
        QFETCH(int, mode);
        QFETCH(bool, atmShown);
        QFETCH(QString, atm);
        QFETCH(QString, zero);
        pageFakeDevice d;
        d.attributes.AdjustModeType = mode;
        ui_device_settings_adjust page(&d, nullptr);
        int dialogs = 0;
        page.setDialogRunner([&](ui_device_settings_adjust_input_dialog& dlg) {
            ++dialogs;
            // Only the ATM dialog's spin box has a minimum above 1.0; 990 is entered only there,
            // and every other dialog is accepted as it stands.
            if (dlg.findChild<QDoubleSpinBox*>("spinboxReferencePressure")->minimum() > 1.0)
                dlg.setReferencePressure(990.0);  // ATM dialog: an entered value
            return int(QDialog::Accepted);
        });
        auto* high = page.findChild<QPushButton*>("pushButtonAdjustHigh");
        // isHidden is used rather than isVisible because the page is never shown, and isVisible
        // would be false for every child.
        QCOMPARE(!high->isHidden(), atmShown);
        if (atmShown) {
            high->click();
            QCOMPARE(writesText(d), atm);
            // The success prompt comes only after the device has answered, hence QTRY.
            QTRY_COMPARE(prompt.calls.size(), 1);
            QCOMPARE(prompt.calls[0].text, QString("Adjust ATM applied successfully."));
        }
        d.writes.clear();
        prompt.calls.clear();
        // The spy is created after the ATM click, so it counts only the zero adjust.
        QSignalSpy reset(&page, &ui_device_settings_adjust::resetLastZeroAdjCounter);
        page.findChild<QPushButton*>("pushButtonAdjustLow")->click();
        QCOMPARE(writesText(d), zero);
        QTRY_COMPARE(reset.count(), 1);
        QCOMPARE(prompt.calls.size(), 1);
        QCOMPARE(prompt.calls[0].text, QString("Adjust Zero applied successfully."));
        // Expected dialogs: 0 for modes 1, 5 and 6, 1 for modes 2 and 3, and 2 for mode 4.
        QCOMPARE(dialogs, (mode == 2 ? 1 : 0) + (mode == 3 || mode == 4 ? 1 : 0) + (mode == 4 ? 1 : 0));
    }
    void adjustFailureAndCancel()
    {
        pageFakeDevice d;
        d.attributes.AdjustModeType = 2;
        ui_device_settings_adjust page(&d, nullptr);
        // Every dialog is rejected.
        page.setDialogRunner([](ui_device_settings_adjust_input_dialog&) { return int(QDialog::Rejected); });
        page.findChild<QPushButton*>("pushButtonAdjustHigh")->click();
        // In mode 2 the ATM adjust needs the dialog, so a rejected one sends nothing.
        QVERIFY(d.writes.isEmpty());
        d.setMode("writeAdjust", fakeSettingsDevice::Fail);
        QSignalSpy reset(&page, &ui_device_settings_adjust::resetLastZeroAdjCounter);
        // Mode 2's zero adjust opens no dialog, so the rejecting runner does not stop it and the
        // write reaches the device and fails.
        page.findChild<QPushButton*>("pushButtonAdjustLow")->click();
        QTRY_COMPARE(prompt.calls.size(), 1);
        QCOMPARE(prompt.calls[0].title, QString("Adjust failed"));
        // A failed zero adjust does not reset the counter.
        QCOMPARE(reset.count(), 0);
    }

    // ---- operating hours reset ----
    void operatingHoursReset()
    {
        pageFakeDevice d;
        d.attributes.OperatingHours = 1;
        ui_device_settings_operating_hours page(&d, nullptr);
        QVERIFY(!page.item());
        QVERIFY(page.findChild<QPushButton*>("factoryDefaultPushButton")->isHidden());
        // The first click uses up this No, so nothing is written.
        prompt.answers.enqueue(QMessageBox::No);
        page.findChild<QPushButton*>("resetPushButton")->click();
        QVERIFY(d.writes.isEmpty());
        // The No question's call is dropped, so the second round's calls start at index 0.
        prompt.calls.clear();
        prompt.answers.enqueue(QMessageBox::Yes);
        QSignalSpy spy(&page, &ui_device_settings_operating_hours::resetCounters);
        page.findChild<QPushButton*>("resetPushButton")->click();
        QTRY_COMPARE(spy.count(), 1);
        // Two calls: the question answered Yes and then the success message.
        QTRY_COMPARE(prompt.calls.size(), 2);
        QCOMPARE(prompt.calls[1].text, QString("Write command for Operating Hours executed with success."));
    }

    // The pages' own questions: resetting the wear data is a warning whose default keeps them;
    // resetting the counters a plain question with no default. No answered: nothing is sent.
    void resetQuestions_data()
    {
        // Rows give the button, the icon the question must have, its title and its default button.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("wear data") << "pushButtonResetPiraniWear" << int(QMessageBox::Warning) << "Reset Data"
                                   << int(QMessageBox::No);
        QTest::newRow("operating hours") << "resetPushButton" << int(QMessageBox::Question) << "Reset Counter"
                                         << int(QMessageBox::NoButton);
    }
    void resetQuestions()
    {
        QFETCH(QString, button);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(int, defaultButton);
        pageFakeDevice d;
        // Set for both pages, though only the operating-hours page is checked with it above.
        d.attributes.OperatingHours = 1;
        std::unique_ptr<QWidget> page;
        // The wear data button sits on the adjust page, the counter reset on the operating-hours
        // page.
        if (button == "resetPushButton")
            page.reset(new ui_device_settings_operating_hours(&d, nullptr));
        else
            page.reset(new ui_device_settings_adjust(&d, nullptr));
        prompt.calls.clear();
        // The question is answered No, so the check at the end expects no write.
        prompt.answers.enqueue(QMessageBox::No);
        page->findChild<QPushButton*>(button)->click();
        QCOMPARE(prompt.calls.size(), 1);
        const RecordingUserPrompt::Call& c = prompt.calls.first();
        QCOMPARE(int(c.type), int(RecordingUserPrompt::Ask));
        QCOMPARE(c.kind, icon);
        QCOMPARE(c.title, title);
        // Exactly Yes and No, no more buttons.
        QCOMPARE(int(c.buttons), int(QMessageBox::Yes | QMessageBox::No));
        QCOMPARE(int(c.defaultButton), defaultButton);
        QVERIFY(d.writes.isEmpty());
    }
};

// QTEST_MAIN provides the application the widgets need and runs every private slot in turn; the
// .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestPlainPages)
#include "test_plainpages.moc"
