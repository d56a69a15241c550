// The pages inside the real settings dialog: assembly from the feature set, Factory Reset across
// pages (pages whose read failed are left alone), and pictures of the dialog for a look.

#include "device_settings.h"
#include "fileprompt.h"
#include "pagetestkit.h"
#include "settingsmanager.h"
#include "settingspagefactory.h"
#include "settingspages.h"
#include "page_gas_correction_factor.h"
#include "userprompt.h"

#include <QDir>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

class TestPagesDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QSettings* store = nullptr;
    RecordingUserPrompt prompt;
    RecordingFilePrompt files;
    lmConf* conf = nullptr;

    static void everything(pageFakeDevice& d)
    {
        auto& a = d.attributes;
        a.AdjustModeType = 2;
        a.DegasType = 1;
        a.DigitalLogic = 2;
        a.SensorTypeID = {1, 2};
        a.TransistionMode = {{4e-4, std::nan("")}, {1e-3, 2e-3}, {2e-3, 5e-3}};
        a.CustomTransistionMode = {4e-4, 1e-2};
        a.CathodeMode = 3;
        a.FilamentControl = true;
        a.Unit = QStringList{"mbar", "Torr", "hPa"};
        a.DisplayOrientation = 1;
        a.DisplayDS = true;
        a.LoggingType = 1;
        a.LoggingRange = {0.05, 3600};
        a.AutoOffType = 1;
        a.OperatingHours = 2;
        a.ControllerType = 1;
        a.PanelLockType = 1;
        a.RelAdjust = true;
        a.PreventiveMaintenance = {1};
        d.setUnitV2Available(true);
        d.setOperatingHoursAvailable(true);
        d.ints["LoggingMode"] = 500020;
        d.ints["AutoOff"] = 12;
        d.ints["SensorTransistion"] = 1;
        d.ints["FilamentControl"] = 3;
        d.ints["CathodeMode"] = 0;
        d.ints["DigitalLogic"] = 1;
        d.gcf[1] = 1.6f;
        d.gcf[2] = 0.8f;
        d.customMode = 1;
        d.displaySource = 3;
        d.emitCombi(1e-7, device::NoError);
    }

    void shoot(QWidget* w, const QString& name)
    {
        const QString out = qEnvironmentVariable("LUMEROC_SHOTS");
        if (out.isEmpty())
            return;
        w->grab().save(QDir(out).filePath(name + ".png"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        conf = new lmConf(QStringList{});
        fillTestConfig(*conf);
        g_lmConf = conf;
        UserPrompt::setInstance(&prompt);
        FilePrompt::setInstance(&files);
        store = new QSettings(dir.filePath("settings.ini"), QSettings::IniFormat);
        g_settings = store;
        ui_device_settings_baseclass::setPressureUnitSource([] { return qMakePair(QString("mbar"), 1.0); });
        registerSettingsPages();
    }
    void cleanupTestCase()
    {
        UserPrompt::setInstance(nullptr);
        FilePrompt::setInstance(nullptr);
        g_settings = nullptr;
        delete store;
        g_lmConf = nullptr;
        delete conf;
    }

    void assembly()
    {
        pageFakeDevice d;
        everything(d);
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
        QCOMPARE(dlg.immediateWidgets().size() >= 4, true);  // adjust, degas, controller, panel lock
        dlg.resize(760, 900);
        dlg.show();
        QTest::qWait(200);
        shoot(&dlg, "dialog");
        if (auto* tabs = dlg.findChild<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QTest::qWait(50);
                shoot(&dlg, QString("dialog-tab%1").arg(i));
            }
        }
        for (QWidget* page : dlg.findChildren<QWidget*>(QRegularExpression("^ui_device_settings_")))
            if (!page->isHidden() && page != &dlg && page->objectName() != "ui_device_settings_operating_hours_item") {
                page->resize(std::max(page->width(), 420), page->sizeHint().height());
                shoot(page, page->objectName());
            }
    }

    void factoryResetSkipsFailedReads()
    {
        pageFakeDevice d;
        d.attributes.Unit = QStringList{"mbar", "Torr", "hPa"};
        d.attributes.FilamentControl = true;
        d.ints["Unit"] = 1;
        d.ints["FilamentControl"] = 2;
        d.setMode("readFilamentControl", fakeSettingsDevice::Fail);
        ui_device_settings dlg(&d, nullptr);
        QTest::qWait(50);
        prompt.calls.clear();
        prompt.answers.enqueue(QMessageBox::Yes);
        QMetaObject::invokeMethod(&dlg, "on_pushButtonFactoryReset_clicked");
        QTRY_COMPARE(d.callCount("writeUnit"), 1);
        QTest::qWait(50);
        QCOMPARE(d.callCount("writeFilamentControl"), 0);
    }

    // A gas without a factor for a sensor clears that box: the write sends nothing for it, says
    // so, and never sends the value the box held before it was cleared.
    void clearedGasFactorIsNotWritten()
    {
        pageFakeDevice d;
        d.attributes.SensorTypeID = {1, 2};
        d.gcf[1] = 1.0f;
        d.gcf[2] = 1.0f;
        ui_device_settings dlg(&d, nullptr);
        QTRY_COMPARE(d.callCount("readGasCorrectionFactor"), 2);
        QTest::qWait(50);
        auto* combo = dlg.findChild<ui_device_settings_gas_correction_factor*>()->findChild<QComboBox*>("comboBox");
        combo->setCurrentText("Ar");
        combo->setCurrentText("Xe");
        prompt.calls.clear();
        QMetaObject::invokeMethod(&dlg, "on_pushButtonWrite_clicked");
        QTRY_VERIFY(!prompt.calls.isEmpty());
        QCOMPARE(writesText(d), QString("writeGasCorrectionFactor=2,0.41"));
        QVERIFY(prompt.hasText("Nothing written for Gas Correction Factor for Pirani: its box shows no value."));
        QVERIFY(!prompt.hasText("Pirani executed with success"));
        QCOMPARE(d.gcf.value(1), 1.0f);
    }
};

QTEST_MAIN(TestPagesDialog)
#include "test_pages_dialog.moc"
