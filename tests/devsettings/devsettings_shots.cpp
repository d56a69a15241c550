// Not a test: shows the settings dialog of each simulated gauge type, the relay pages and the
// set-point wizard, and saves a picture of each into the folder given as the first argument.
// Run under a display (xvfb-run) to look at them.

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "device_info.h"
#include "fakeservices.h"
#include "device_settings.h"
#include "device_settings_relay.h"
#include "device_settings_sp_wizard.h"
#include "fakesettingsdevice.h"
#include "fileprompt.h"
#include "gaugetestkit.h"
#include "settingspages.h"
#include "recordingprompts.h"
#include "widgetbehaviour.h"

namespace {
QString outDir;

void save(QWidget* w, const QString& name)
{
    w->grab().save(QDir(outDir).filePath(name + QStringLiteral(".png")));
}

void dialogShot(std::shared_ptr<GaugeModel> model, const QString& name)
{
    GaugeBench bench;
    if (!bench.start(model)) {
        qWarning() << "no simulated gauge for" << name;
        return;
    }
    ui_device_settings dlg(bench.dev.data(), nullptr);
    dlg.show();
    QTest::qWait(2500);  // the pages' first reads
    save(&dlg, name);
    // Load Profile: the dialog keeps its size and its buttons their place.
    if (!bench.dev->getSerialNumber().isEmpty()) {
        RecordingFilePrompt files;
        FakeServices filePrompts;
        filePrompts.filePrompt = &files;
        const QString profile = QDir(outDir).filePath(name + QStringLiteral(".lmds"));
        files.answers.enqueue({profile});
        dlg.on_pushButtonSaveProfile_clicked();
        const QSize before = dlg.size();
        files.answers.enqueue({profile});
        dlg.on_pushButtonLoadProfile_clicked();
        QTest::qWait(500);
        save(&dlg, name + QStringLiteral("-profile"));
        qInfo().noquote() << name << "before load" << before.width() << "x" << before.height() << "after"
                          << dlg.width() << "x" << dlg.height();
    }
    if (auto* group = dlg.findChild<QGroupBox*>(QStringLiteral("groupBoxDeviceInformation"))) {
        const int before = dlg.height();
        group->setChecked(true);
        dlg.on_groupBoxDeviceInformation_clicked();
        QTest::qWait(300);
        save(&dlg, name + QStringLiteral("-expanded"));
        const int expanded = dlg.height();
        // Collapsed again: the room goes back.
        group->setChecked(false);
        dlg.on_groupBoxDeviceInformation_clicked();
        QTest::qWait(300);
        save(&dlg, name + QStringLiteral("-collapsed"));
        qInfo().noquote() << name << "height" << before << "expanded" << expanded << "collapsed" << dlg.height();
    }
    ui_device_info info;
    info.setDevice(bench.dev.data());
    info.show();
    QTest::qWait(800);
    save(&info, name + QStringLiteral("-info"));
}

void wizardShot(int controllerType, const QString& name)
{
    fakeSettingsDevice dev;
    dev.attributes.SensorTypeID = {14, 31};
    dev.attributes.RelayCount = 2;
    dev.attributes.ControllerType = controllerType;
    dev.attributes.FixHysteresis = 30;
    // The gauge's own defaults: lines close together on the pressure axis.
    dev.setPoints[1] = 1e-3f;
    dev.setPoints[2] = 2e-3f;
    dev.hysteresis[1] = 4e-4f;
    dev.hysteresis[2] = 2e-4f;
    ui_device_settings_relay block(&dev, nullptr);
    block.show();
    QTest::qWait(300);
    save(&block, name + QStringLiteral("-block"));
    QTimer::singleShot(800, [&block, name] {
        if (auto* w = block.runningWizard()) {
            // As it opened: no taller than the screen allows.
            QTest::qWait(400);
            save(w, name);
            qInfo().noquote() << name << "opened" << w->width() << "x" << w->height();
            w->reject();
        }
    });
    block.on_pushButtonWizard_clicked();
}

// Relay V2 pages: a value row (relay 1), a function without one (relay 2), a relative function
// whose channel's head has no relative sensor (relay 3), and a code the page does not offer (relay 4).
void relayV2Shot(const QString& name)
{
    fakeSettingsDevice dev;
    dev.attributes.SensorTypeID = {14, 31};
    dev.attributes.RelayCount = 4;
    dev.attributes.RelayV2 = 1;
    dev.attributes.RelayChannelCount = 2;
    dev.attributes.RelDSSupport = true;
    dev.attributes.RelDS = true;
    dev.relaysV2[1] = {1, 1e-3, 2e-3, 1};
    dev.relaysV2[2] = {2, 1e-3, 2e-3, 2};
    dev.relaysV2[3] = {263, 100.0, -100.0, 1};
    dev.relaysV2[4] = {77, 1.0, 1.0, 2};
    fakeSettingsDevice head;
    head.setIdentity("HEAD", "*", "*", "*", "*");
    head.setPort("/dev/ttyFAKE", 1, 9600);
    dev.setPort("/dev/ttyFAKE", 5, 9600);
    FakeServices onPort;
    onPort.deviceList = [&] { return QList<QPointer<device>>{&dev, &head}; };
    ui_device_settings_relay block(&dev, nullptr);
    onPort.deviceList = nullptr;
    block.resize(640, block.sizeHint().height());
    block.show();
    QTest::qWait(500);
    save(&block, name);
}
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the program sets up every window.
    widgetBehaviour::installProgramWide();
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    FakeServices services;
    services.conf = GaugeBench::config();
    registerSettingsPages();
    RecordingUserPrompt prompt;
    services.userPrompt = &prompt;
    dialogShot(GaugeModel::makeK8T005(), QStringLiteral("dialog-K8T005"));
    dialogShot(GaugeModel::makeNDA208("02", "0200"), QStringLiteral("dialog-NDA208-0200"));
    dialogShot(GaugeModel::makeNDA208("02", "0214"), QStringLiteral("dialog-NDA208-0214"));
    wizardShot(0, QStringLiteral("wizard-switchpoints"));
    wizardShot(2, QStringLiteral("wizard-2p"));
    wizardShot(3, QStringLiteral("wizard-3p"));
    relayV2Shot(QStringLiteral("relayV2-block"));
    return 0;
}
