#include "MainWindow.h"
#include "exportwiring.h"
#include "mainwindowhooks.h"
#include "programdialogswiring.h"
#include "handover.h"
#include "testcontrol.h"
#include "dev_manager.h"
#include "device_info.h"
#include "device_settings.h"
#include "gaugedriverfactory.h"
#include "plotdialogs.h"
#include "windowdialogs.h"
#include "interface_manager.h"
#include "measurementmanager.h"
#include "lmconf.h"
#include "messagehandler.h"
#include "runguard.h"
#include "settingspages.h"
#include "settingsmanager.h"
#include "startup.h"
#include "userprompt.h"
#include "windowdialogs.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);

    g_lmConf = new lmConf();
    if (!g_lmConf->isComplete()) {
        // No application object yet, so no message box: say it where it can be seen.
        for (const QString& f : g_lmConf->unreadableFiles())
            std::fprintf(stderr, "Fatal error: Can not read %s\n", f.toLocal8Bit().constData());
        delete g_lmConf;
        return 1;
    }
    const application_t& appCfg = g_lmConf->application;

    bool allowMultipleInstances = false;
    {
        QSettings early(QSettings::NativeFormat, QSettings::UserScope, appCfg.OrganisationNameLongSettings,
                        appCfg.ApplicationNameSettings);
        const QStringList keys = early.allKeys();
        if (keys.contains(QStringLiteral("DebugEnabled")) && early.value(QStringLiteral("DebugEnabled")).toBool()) {
            qInstallMessageHandler(messageHandler);
            if (keys.contains(QStringLiteral("DebugToFile")))
                debugToFile = early.value(QStringLiteral("DebugToFile")).toBool();
            logStartBanner();
        }
        allowMultipleInstances = early.value(QStringLiteral("Settings/allowMultipleInstances")).toBool();
    }

    QCoreApplication::setOrganizationName(g_lmConf->vendor.Company);
    QCoreApplication::setOrganizationDomain(g_lmConf->vendor.URL);
    QCoreApplication::setApplicationName(appCfg.Name);
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMEROC_VERSION));
    qDebug() << "APP_Version: " << LUMEROC_VERSION;

    auto app = std::make_unique<QApplication>(argc, argv);
    const QString fileArg = startupFileArgument(QCoreApplication::arguments());
    std::unique_ptr<TestControl> control;
    if (TestControl::wanted())
        control = std::make_unique<TestControl>();

    // One instance for each user: the names are the user's own, in a folder of the user's own.
    const QString instanceDir = instanceFolder();
    const QString handOverName = instanceDir + QLatin1Char('/') + userInstanceName(appCfg.IPCServerName);
    auto guard = std::make_unique<RunGuard>(userInstanceName(appCfg.RunGuard), instanceDir);
    const bool firstInstance = guard->tryToRun();
    // The holder takes hand-overs from now on; paths wait until the main window exists.
    std::unique_ptr<HandOverServer> handOver;
    if (firstInstance) {
        handOver = std::make_unique<HandOverServer>();
        handOver->listen(handOverName);
    }
    // With several instances allowed the file opens where it was given, not twice. Otherwise a
    // second instance only hands its file over (or says one runs) and ends: it starts no service
    // and stores no setting, since a write would wait for the running instance's settings lock.
    const bool endsHere = !firstInstance && !allowMultipleInstances;
    bool handOverFailed = false;
    if (endsHere && !fileArg.isEmpty())
        handOverFailed = !handOverFile(handOverName, fileArg);

    QLoggingCategory::setFilterRules(QStringLiteral("qt.network.ssl.warning=false"));
    const QString appDir = QCoreApplication::applicationDirPath();
    QStringList libPaths = QCoreApplication::libraryPaths();
    libPaths.append(appDir + QStringLiteral("/plugins"));
    QCoreApplication::setLibraryPaths(libPaths);
    qDebug() << "Libpath: " << QCoreApplication::libraryPaths();

    g_settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope, appCfg.OrganisationNameLongSettings,
                               appCfg.ApplicationNameSettings);
    if (endsHere) {
        g_settingsManager = new settingsManager(g_settings, g_lmConf, settingsManager::ReadOnly{});
    } else {
        // A crash while the settings were written may have left their lock behind.
        clearStaleLockFile(g_settings->fileName() + QStringLiteral(".lock"));
        g_settingsManager = new settingsManager();
        // Ports named for this run (e.g. the gauge simulator's) can be searched without a visit
        // to the settings first.
        if (qEnvironmentVariableIsSet("LUMEROC_EXTRA_PORTS")) {
            const QString key = QStringLiteral("interfaceSettings");
            const QString stored = g_settings->value(key).toString();
            const QString updated =
                enableExtraPorts(stored, qEnvironmentVariable("LUMEROC_EXTRA_PORTS").split(QLatin1Char(':')));
            if (updated != stored)
                g_settings->setValue(key, updated);
        }
        gaugeDriverFactory::install();  // the device manager creates gauge drivers through it
        g_interfaceManager = new interface_manager();
        g_devManager = new dev_manager();
        g_measurementManager = new measurementManager();
        QObject::connect(g_devManager, &dev_manager::ifOpened, g_interfaceManager, &interface_manager::setIfOpened);
        QObject::connect(g_devManager, &dev_manager::ifClosed, g_interfaceManager, &interface_manager::setIfClosed);

        const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(dataDir + QStringLiteral("/autoSave/"));
        QDir().mkpath(dataDir + QStringLiteral("/FirmwareRepository/"));
        copyDeliveredFirmware(appDir + QStringLiteral("/FirmwareRepository/"),
                              dataDir + QStringLiteral("/FirmwareRepository/"));
    }

    const QString language = g_settingsManager->getLanguage();
    qDebug() << "Allowed Languages:" << g_settingsManager->getAvailableLanguages();
    qDebug() << "System Language  :" << QLocale::system().name().left(2);
    qDebug() << "Software Language:" << language;
    auto programTranslator = std::make_unique<QTranslator>();
    auto toolkitTranslator = std::make_unique<QTranslator>();
    loadTranslation(*programTranslator, QStringLiteral("lmtr_") + language + QStringLiteral(".qm"), appDir, true);
    loadTranslation(*toolkitTranslator, QStringLiteral("qt_") + language + QStringLiteral(".qm"), appDir, false);
    QLocale::setDefault(g_settingsManager->getLocale());

    auto releaseServices = [] {
        // The discovery thread reads the configuration and the store: it goes first.
        delete g_interfaceManager;
        g_interfaceManager = nullptr;
        delete g_settings;
        g_settings = nullptr;
        delete g_settingsManager;
        g_settingsManager = nullptr;
        delete g_measurementManager;
        g_measurementManager = nullptr;
        delete g_devManager;
        g_devManager = nullptr;
        delete g_lmConf;
        g_lmConf = nullptr;
    };
    auto earlyEnd = [&](int rc) {
        releaseServices();
        toolkitTranslator.reset();
        programTranslator.reset();
        control.reset();
        guard.reset();
        app.reset();
        return rc;
    };
    if (!allowMultipleInstances) {
        qDebug() << "Check for other instances";
        if (endsHere) {
            if (fileArg.isEmpty()) {
                UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, QObject::tr("Warning!"),
                                             QObject::tr("An instance of this application is running!"));
            } else if (handOverFailed) {
                UserPrompt::instance()->tell(
                    nullptr, QMessageBox::Warning, QObject::tr("Warning!"),
                    QObject::tr("An instance of this application is running, but the file %1 could not be handed "
                                "over to it. Please open the file there.")
                        .arg(QDir::toNativeSeparators(QFileInfo(fileArg).absoluteFilePath())));
                return earlyEnd(2);
            }
            return earlyEnd(0);
        }
    }

    exportwiring::install();
    // The gauge dialogs, shared by the Devices menu and the measurement windows' rows.
    registerSettingsPages();
    windowDialogs::setDeviceSettings(&ui_device_settings::openFor);
    windowDialogs::setDeviceInfo(&ui_device_info::openFor);

    // Plot and curve dialogs: the plots' axis range dialog, the windows' plot and curve settings.
    plotdialogs::install();
    windowDialogs::setPlotSettings(&plotdialogs::runCurrentPlotSettings);
    windowDialogs::setCurveSettings(&plotdialogs::runCurveSettings);

    auto window = std::make_unique<MainWindow>(nullptr, firstInstance, handOver.get());
    MainWindowDialogs dialogs;
    programdialogswiring::fill(dialogs);
    dialogs.defaultPlotSettings = &plotdialogs::runDefaultPlotSettings;
    dialogs.compareCurves = &plotdialogs::runCurveComparison;
    window->setDialogs(dialogs);

    const QString editionSheet = QStringLiteral("://stylesheets/lmStylesheet.qss");
    bool sheetApplied = false;
    const QString sheet = combinedStyleSheet(app->styleSheet(), QStringLiteral("://stylesheets/lmBaseStylesheet.qss"),
                                             editionSheet, &sheetApplied);
    if (sheetApplied) {
        app->setStyleSheet(sheet);
        qDebug() << "Stylesheet set: " << editionSheet;
    }

    if (control)
        control->attach(window.get());

    window->show();
    programdialogswiring::startBackgroundTasks();
    if (!fileArg.isEmpty())
        window->loadFile(fileArg, false);
    if (control)
        control->ready(window->isIpcListening());

    const int rc = app->exec();

    releaseServices();
    logStopBanner();
    window.reset();
    control.reset();
    handOver.reset();
    toolkitTranslator.reset();
    programTranslator.reset();
    guard.reset();
    app.reset();
    return rc;
}
