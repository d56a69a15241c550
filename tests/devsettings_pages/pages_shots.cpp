// Not a test: shows one scenario of the settings pages on fake gauges as a real window, for a
// look under a display (xvfb-run, then a screenshot of the screen). Scenarios: "pages" (gas
// factors with a cleared box, a 1.5 s logging interval, switches and degas on a gauge that does
// not answer), "values" (the one-value pages and the cold-cathode page after their first
// answers, the digital logic failing), "wizard-mtorr" and "wizard-mbar" (the analog-output wizard, 0-2000 mbar, linear).
// "dialog FOLDER" saves pictures of the settings dialog of a gauge with every feature, each of its
// tabs and each page into FOLDER, and ends.

#include "device_settings.h"
#include "fakeservices.h"
#include "fileprompt.h"
#include "page_aoc_tab.h"
#include "page_aowizard.h"
#include "page_autooff.h"
#include "page_cathodemode.h"
#include "page_cathodemode_pmt.h"
#include "page_controllerStatus.h"
#include "page_degas.h"
#include "page_digitalLogic.h"
#include "page_display_datasource.h"
#include "page_display_orientation.h"
#include "page_filamentcontrol.h"
#include "page_gas_correction_factor.h"
#include "page_logging_interval.h"
#include "page_panelLock.h"
#include "page_unitswitch.h"
#include "pagetestkit.h"
#include "settingsmanager.h"
#include "settingspages.h"
#include "shotsupport.h"
#include "recordingprompts.h"
#include "widgetbehaviour.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {
bool dialogShots(const QString& out)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    FakeServices services;
    services.setGlobal(g_settings, &store);
    RecordingUserPrompt prompt;
    RecordingFilePrompt files;
    services.userPrompt = &prompt;
    services.filePrompt = &files;
    registerSettingsPages();

    bool ok = true;
    {
        pageFakeDevice d;
        giveEveryFeature(d);
        ui_device_settings dlg(&d, nullptr);
        dlg.resize(760, 900);
        dlg.show();
        ok &= saveShot(&dlg, out, QStringLiteral("dialog"));
        if (auto* tabs = dlg.findChild<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                ok &= saveShot(&dlg, out, QStringLiteral("dialog-tab%1").arg(i));
            }
        }
        for (QWidget* page : dlg.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^ui_device_settings_"))))
            if (!page->isHidden() && page != &dlg
                && page->objectName() != QLatin1String("ui_device_settings_operating_hours_item")) {
                page->resize(std::max(page->width(), 420), page->sizeHint().height());
                ok &= saveShot(page, out, page->objectName());
            }
    }
    {
        // The table editor of an analog output, too low for its 64 rows: its bar and its boxes.
        pageFakeDevice d;
        giveEveryFeature(d);
        measureRange range;
        range.min = 1e-4;
        range.max = 1000;
        ui_device_settings_aoc_tab table(&d, {{1000, 10}, {1, 5}, {0.001f, 0.5f}}, range, 1, nullptr);
        table.resize(532, 400);
        table.show();
        ok &= saveShot(&table, out, QStringLiteral("aoc-table"));
        auto* bar = table.findChild<QTableWidget*>(QStringLiteral("tableWidget"))->verticalScrollBar();
        bar->setValue(bar->maximum());
        ok &= saveShot(&table, out, QStringLiteral("aoc-table-end"));
    }
    return ok;
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the program sets up every window.
    widgetBehaviour::installProgramWide();
    const QString scenario = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("pages");
    lmConf conf{QStringList{}};
    fillTestConfig(conf);
    FakeServices services;
    services.conf = &conf;
    const bool mtorr = scenario == QLatin1String("wizard-mtorr");
    services.pressureUnitSource = [mtorr] {
        return mtorr ? qMakePair(QStringLiteral("mTorr"), 750.061683) : qMakePair(QStringLiteral("mbar"), 1.0);
    };
    if (scenario == QLatin1String("dialog"))
        return dialogShots(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath()) ? 0 : 1;

    pageFakeDevice d;
    d.attributes.SensorTypeID = {1, 2};
    d.attributes.LoggingRange = {1.0, 3600.0};
    d.gcf[1] = 1.0f;
    d.gcf[2] = 1.0f;
    d.ints["LoggingMode"] = 150020;
    d.ints["Degas"] = 1;
    d.emitCombi(1e-7, device::NoError);

    std::unique_ptr<QWidget> top;
    if (scenario.startsWith(QLatin1String("wizard"))) {
        AnalogOutputParameter p;
        p.name = QStringLiteral("NDA208");
        p.sensorTypes = {1};
        p.scaleType = 1;
        p.rangeMin = 0;
        p.rangeMax = 2000;
        p.outputMax = 10.5;
        p.gain = 0.005;
        // Sized by itself for the screen.
        top.reset(new ui_device_settings_analog_output(QStringLiteral("V"), p, nullptr));
    } else if (scenario == QLatin1String("values")) {
        d.attributes.Unit = QStringList{"mbar", "Torr", "hPa"};
        d.attributes.DisplayDS = true;
        d.attributes.SensorTypeID = {14, 31};
        d.attributes.CathodeMode = 3;
        d.ints["Unit"] = 1;
        d.ints["AutoOff"] = 12;
        d.ints["DisplayOrientation"] = 1;
        d.ints["FilamentControl"] = 2;
        d.ints["CathodeMode"] = 0;
        d.cathode = 0;
        d.displaySource = 3;
        d.setMode("readDigitalLogic", fakeSettingsDevice::Fail);
        top.reset(new QWidget);
        auto* l = new QVBoxLayout(top.get());
        l->addWidget(new ui_device_settings_unitswitch(&d, top.get()));
        l->addWidget(new ui_device_settings_autooff(&d, top.get()));
        l->addWidget(new ui_device_settings_display_orientation(&d, top.get()));
        l->addWidget(new ui_device_settings_display_datasource(&d, top.get()));
        l->addWidget(new ui_device_settings_filamentcontrol(&d, top.get()));
        l->addWidget(new ui_device_settings_digitalLogic(&d, top.get()));
        l->addWidget(new ui_device_settings_cathodemode(&d, top.get()));
        l->addWidget(new ui_device_settings_cathodemode_pmt(&d, top.get()));
        l->addStretch();
        top->resize(620, 1000);
    } else {
        top.reset(new QWidget);
        auto* l = new QVBoxLayout(top.get());
        auto* gas = new ui_device_settings_gas_correction_factor(&d, top.get());
        l->addWidget(gas);
        l->addWidget(new ui_device_settings_logging_interval(&d, top.get()));
        l->addWidget(new ui_device_settings_controllerStatus(&d, top.get()));
        l->addWidget(new ui_device_settings_panelLock(&d, top.get()));
        l->addWidget(new ui_device_settings_degas(&d, top.get()));
        l->addStretch();
        top->resize(520, 560);
        // after the first answers: Ar, then Xe (no Pirani factor); the gauge stops answering
        QTimer::singleShot(500, [&d, gas] {
            auto* combo = gas->findChild<QComboBox*>("comboBox");
            combo->setCurrentText("Ar");
            combo->setCurrentText("Xe");
            for (const char* op : {"readControllerStatus", "readPanelLock", "readDegas"})
                d.setMode(op, fakeSettingsDevice::Fail);
        });
    }
    top->move(0, 0);
    top->show();
    QTimer::singleShot(argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 8000, &app, &QApplication::quit);
    return app.exec();
}
