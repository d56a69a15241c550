// The settings dialog and the relay pages against the simulated gauge and the real driver.

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "device_settings.h"
#include "fakeservices.h"
#include "device_settings_hysteresis.h"
#include "device_settings_switchpoint.h"
#include "gaugetestkit.h"
#include "qscaledsciencespinbox.h"
#include "settingspages.h"
#include "recordingprompts.h"

// The FakeServices member lives as long as the test object, so a configuration installed in
// initTestCase stays in place for every test below.
class TestDevSettingsSim : public QObject
{
    Q_OBJECT
    FakeServices services;

private Q_SLOTS:
    void initTestCase()
    {
        // A configuration that is already present is kept; the bench's configuration is installed
        // only when there is none.
        if (!lmServices().configuration())
            services.conf = GaugeBench::config();
    }

    // Opens the full dialog on a simulated NDA208 gauge, reads everything, then changes only relay
    // 2's set point. Only that relay's write command must run, and the new value must reach the
    // gauge.
    void dialogReadsAllAndWritesOneChange()
    {
        GaugeBench bench;
        QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0200")));
        RecordingUserPrompt prompt;
        {
            // This FakeServices routes user prompts into `prompt`. The block ends before the
            // driver read below, so the dialog is gone by then.
            FakeServices prompts;
            prompts.userPrompt = &prompt;
            ui_device_settings dlg(bench.dev.data(), nullptr);
            const auto pages = dlg.settingsPages();
            QVERIFY(pages.size() >= 2);  // the relay block's two switch points at least
            // value(1) gives null when fewer than two switch-point pages exist, and the QVERIFY
            // below catches that.
            auto* sp2 = dlg.findChildren<ui_device_settings_switchpoint*>().value(1);
            QVERIFY(sp2);
            QTRY_COMPARE_WITH_TIMEOUT(sp2->getValue(), 2e-3f, 10000);

            dlg.findChild<QPushButton*>("pushButtonRead")->click();
            // The dialog is disabled while reading, so being enabled again marks the end of the
            // read.
            QTRY_VERIFY_WITH_TIMEOUT(dlg.isEnabled(), 20000);
            QCOMPARE(prompt.calls.size(), 1);
            QCOMPARE(prompt.calls[0].text, QStringLiteral("All settings successfully read."));

            // Cleared so that the write's prompt is counted on its own.
            prompt.clear();
            sp2->findChild<QScaledScienceSpinBox*>("spinBoxSP")->setValue(5e-3);
            dlg.findChild<QPushButton*>("pushButtonWrite")->click();
            QTRY_VERIFY_WITH_TIMEOUT(dlg.isEnabled(), 20000);
            QCOMPARE(prompt.calls.size(), 1);
            QCOMPARE(prompt.calls[0].title, QStringLiteral("Success"));
            QCOMPARE(prompt.calls[0].text, QStringLiteral("Write command for Relay 2 executed with success."));
            // After the write the page reads the value back, which clears its changed flag.
            QTRY_VERIFY_WITH_TIMEOUT(!sp2->isChanged(), 10000);
            QCOMPARE(sp2->getValue(), 5e-3f);
            QVERIFY(bench.flush());
        }
        // The simulated gauge holds it: a fresh read through the driver sees the new value.
        Capture<float> c;
        // Relay numbers here start at 1, so relay 2 is the second switch-point page (index 1) used
        // above.
        bench.dev->readRelaySetPoint(2, c.fn());
        QVERIFY(c.wait());
        QCOMPARE(c.get<0>(), 5e-3f);
        QVERIFY(!bench.model->setting("S2").isEmpty());
    }

    void everySimulatedTypeReadsAllItsPages_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("firmware");
        QTest::newRow("K8T005") << QByteArray("K8T005") << QByteArray();
        QTest::newRow("NDA208 0214") << QByteArray("NDA208") << QByteArray("0214");
    }

    // For each simulated gauge type, Read must report full success, and Write with no edits must
    // report that nothing changed.
    void everySimulatedTypeReadsAllItsPages()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, firmware);
        // Registered before the dialog is built, so the dialog can find the pages for the gauge
        // type.
        registerSettingsPages();
        GaugeBench bench;
        QVERIFY(bench.start(type == "K8T005" ? GaugeModel::makeK8T005() : GaugeModel::makeNDA208("02", firmware)));
        RecordingUserPrompt prompt;
        {
            FakeServices prompts;
            prompts.userPrompt = &prompt;
            ui_device_settings dlg(bench.dev.data(), nullptr);
            QVERIFY(!dlg.settingsPages().isEmpty());
            QVERIFY(bench.flush());
            dlg.findChild<QPushButton*>("pushButtonRead")->click();
            QTRY_VERIFY_WITH_TIMEOUT(dlg.isEnabled(), 30000);
            QCOMPARE(prompt.calls.size(), 1);
            QCOMPARE(prompt.calls[0].text, QStringLiteral("All settings successfully read."));
            prompt.clear();
            // The result is checked right after the click, without QTRY, so the no-change prompt
            // must come synchronously.
            dlg.findChild<QPushButton*>("pushButtonWrite")->click();  // nothing changed
            QCOMPARE(prompt.calls.size(), 1);
            QCOMPARE(prompt.calls[0].title, QStringLiteral("No settings changed"));
        }
    }

    // Drives relay 1's switch-point and hysteresis pages directly, without the dialog, and checks
    // that both writes change the model's stored settings.
    void setPointAndHysteresisLandInTheGauge()
    {
        GaugeBench bench;
        QVERIFY(bench.start(GaugeModel::makeNDA208("02", "0200")));
        ui_device_settings_switchpoint sp(bench.dev.data(), 1, nullptr);
        ui_device_settings_hysteresis h(bench.dev.data(), 1, nullptr);
        // The simulated gauge starts with hysteresis 2e-3 and set point 1e-3 on relay 1.
        QTRY_COMPARE_WITH_TIMEOUT(h.getValue(), 2e-3f, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(sp.getValue(), 1e-3f, 10000);
        // The raw stored settings are kept so the test can prove the writes changed the model and
        // not just the pages.
        const QByteArray setPointBefore = bench.model->setting("S1");
        const QByteArray hysteresisBefore = bench.model->setting("H1");

        sp.setValue(3e-3f);
        h.setValue(4e-4f);
        // The spies are created after setValue, so they count only the signals caused by write().
        QSignalSpy spWrites(&sp, &ui_device_settings_baseclass::writeStatus);
        QSignalSpy hWrites(&h, &ui_device_settings_baseclass::writeStatus);
        QSignalSpy hReads(&h, &ui_device_settings_baseclass::readStatus);
        sp.write();
        h.write();
        QTRY_COMPARE_WITH_TIMEOUT(spWrites.count(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(hWrites.count(), 1, 10000);
        // Writes that land in the gauge report false as the first argument of writeStatus.
        QCOMPARE(spWrites[0][0].toBool(), false);
        QCOMPARE(hWrites[0][0].toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(hReads.count(), 1, 10000);  // read back after the write
        QVERIFY(bench.model->setting("S1") != setPointBefore);
        QVERIFY(bench.model->setting("H1") != hysteresisBefore);
        QCOMPARE(h.getValue(), 4e-4f);
        QTRY_VERIFY_WITH_TIMEOUT(!sp.isChanged(), 10000);
        QCOMPARE(sp.getValue(), 3e-3f);
        // This is checked without waiting, because the hysteresis read-back has already arrived
        // (hReads was awaited above).
        QVERIFY(!h.isChanged());
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestDevSettingsSim)
#include "test_devsettings_sim.moc"
