// The pages inside the real settings dialog: assembly from the feature set, Factory Reset across
// pages (pages whose read failed are left alone).

#include "device_settings.h"
#include "fakeservices.h"
#include "fileprompt.h"
#include "pagetestkit.h"
#include "settingsmanager.h"
#include "settingspagefactory.h"
#include "settingspages.h"
#include "page_gas_correction_factor.h"
#include "recordingprompts.h"

#include <QDir>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

// Every test shares one config, one set of fake services, the recording prompts and a settings
// file in a temporary directory, all built once in initTestCase.
class TestPagesDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QSettings* store = nullptr;
    // Records each message shown and answers questions from its queue; tests clear calls before
    // acting so counts start at zero.
    RecordingUserPrompt prompt;
    RecordingFilePrompt files;
    lmConf* conf = nullptr;
    std::unique_ptr<FakeServices> services;

private Q_SLOTS:
    void initTestCase()
    {
        conf = new lmConf(QStringList{});
        fillTestConfig(*conf);
        services = std::make_unique<FakeServices>();
        services->conf = conf;
        services->userPrompt = &prompt;
        services->filePrompt = &files;
        store = new QSettings(dir.filePath("settings.ini"), QSettings::IniFormat);
        // The INI store is installed as the g_settings global, so the dialog's settings reads and
        // writes land in the temporary directory.
        services->setGlobal(g_settings, store);
        services->fixPressureUnit(QStringLiteral("mbar"), 1.0);
        registerSettingsPages();
    }
    // Teardown goes in reverse: services hold raw pointers to store and conf, and conf is deleted
    // only after services are gone.
    void cleanupTestCase()
    {
        delete store;
        services.reset();
        delete conf;
    }

    // With every feature given, each expected key must appear among the dialog's pages; extra
    // pages still pass, since only containment is checked.
    void assembly()
    {
        pageFakeDevice d;
        giveEveryFeature(d);
        ui_device_settings dlg(&d, nullptr);
        QStringList keys;
        for (auto* p : dlg.settingsPages())
            keys << p->getKey();
        const QStringList expected{"settings_digitallogic",
                                   "settings_gas_correction_factor_item1",
                                   "settings_gas_correction_factor_item2",
                                   "settings_transistionmode",
                                   "settings_cathodemode_pmt",
                                   "settings_filamentcontrol",
                                   "settings_unitswitch",
                                   "settings_displayorientation",
                                   "settings_displaydatasource",
                                   "settings_logging_interval",
                                   "settings_autooff",
                                   "settings_operating_hours_item1"};
        for (const QString& k : expected)
            QVERIFY2(keys.contains(k), qPrintable(k));
        // At least four widgets act at once instead of through Write; the trailing comment names
        // the four expected.
        QCOMPARE(dlg.immediateWidgets().size() >= 4, true);  // adjust, degas, controller, panel lock
    }

    void factoryResetSkipsFailedReads()
    {
        pageFakeDevice d;
        d.attributes.Unit = QStringList{"mbar", "Torr", "hPa"};
        d.attributes.FilamentControl = true;
        d.ints["Unit"] = 1;
        d.ints["FilamentControl"] = 2;
        // Only the filament control read fails; the unit read succeeds, so only the unit page
        // takes part in the reset.
        d.setMode("readFilamentControl", fakeSettingsDevice::Fail);
        ui_device_settings dlg(&d, nullptr);
        // Waits until both pages have had their read answered, so the failure is known before the
        // reset runs.
        QTRY_VERIFY(d.answerCount("readUnit") == 1 && d.answerCount("readFilamentControl") == 1);
        prompt.calls.clear();
        // A single queued Yes answers the reset question; the second prompt reports the write's
        // outcome.
        prompt.answers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(&dlg, "on_pushButtonFactoryReset_clicked");
        QTRY_COMPARE(prompt.calls.size(), 2);  // the question, then the write's outcome
        QCOMPARE(d.callCount("writeUnit"), 1);
        QCOMPARE(d.callCount("writeFilamentControl"), 0);
    }

    // A gas without a factor for a sensor clears that box: the write sends nothing for it, says
    // so, and never sends the value the box held before it was cleared.
    void clearedGasFactorIsNotWritten()
    {
        pageFakeDevice d;
        // Two sensors, both starting at factor 1.0, so an unwanted write to sensor 1 would show in
        // writesText and gcf.
        d.attributes.SensorTypeID = {1, 2};
        d.gcf[1] = 1.0f;
        d.gcf[2] = 1.0f;
        ui_device_settings dlg(&d, nullptr);
        QTRY_COMPARE(d.answerCount("readGasCorrectionFactor"), 2);
        auto* combo = dlg.findChild<ui_device_settings_gas_correction_factor*>()->findChild<QComboBox*>("comboBox");
        // Ar first, so sensor 1's box holds a value before Xe clears it.
        combo->setCurrentText("Ar");
        combo->setCurrentText("Xe");
        prompt.calls.clear();
        QMetaObject::invokeMethod(&dlg, "on_pushButtonWrite_clicked");
        QTRY_VERIFY(!prompt.calls.isEmpty());
        // Only sensor 2 is written, with Xe's factor.
        QCOMPARE(writesText(d), QString("writeGasCorrectionFactor=2,0.41"));
        QVERIFY(prompt.hasText("Nothing written for Gas Correction Factor for Pirani: its box shows no value."));
        QVERIFY(!prompt.hasText("Pirani executed with success"));
        // Sensor 1's stored factor stays at its starting 1.0.
        QCOMPARE(d.gcf.value(1), 1.0f);
    }
};

QTEST_MAIN(TestPagesDialog)
#include "test_pages_dialog.moc"
