#include "MainWindow.h"
#include "dev_manager.h"
#include "gaugedriverfactory.h"
#include "interface_manager.h"
#include "measurementmanager.h"
#include "lmconf.h"
#include "messagehandler.h"
#include "runguard.h"
#include "settingsmanager.h"
#include "startup.h"
#include "userprompt.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

const char* const kVersion = "11.1.04";

// Test driving (LUMEROC_TEST_CONTROL set): message boxes go to stderr instead of blocking,
// "READY" and every file to open are written to stdout, and a line "close" on stdin closes
// the main window.
class StderrPrompt : public UserPrompt
{
public:
    QMessageBox::StandardButton ask(QWidget*, const QString& title, const QString& text, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton defaultButton) override
    {
        std::fprintf(stderr, "PROMPT %s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        return defaultButton;
    }
    void tell(QWidget*, QMessageBox::Icon, const QString& title, const QString& text) override
    {
        std::fprintf(stderr, "PROMPT %s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stderr);
    }
    void notify(const QString& text, int, int) override
    {
        std::fprintf(stderr, "NOTIFY %s\n", text.toUtf8().constData());
    }
};

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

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
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    qDebug() << "APP_Version: " << kVersion;

    auto app = std::make_unique<QApplication>(argc, argv);
    const QString fileArg = startupFileArgument(QCoreApplication::arguments());
    const bool testControl = qEnvironmentVariableIsSet("LUMEROC_TEST_CONTROL");
    StderrPrompt testPrompt;
    if (testControl)
        UserPrompt::setInstance(&testPrompt);

    auto guard = std::make_unique<RunGuard>(appCfg.RunGuard);
    const bool firstInstance = guard->tryToRun();
    g_holdsRunGuard = firstInstance;
    // With several instances allowed the file opens where it was given, not twice.
    if (!firstInstance && !fileArg.isEmpty() && !allowMultipleInstances)
        handOverFile(appCfg.IPCServerName, fileArg);

    QLoggingCategory::setFilterRules(QStringLiteral("qt.network.ssl.warning=false"));
    const QString appDir = QCoreApplication::applicationDirPath();
    QStringList libPaths = QCoreApplication::libraryPaths();
    libPaths.append(appDir + QStringLiteral("/plugins"));
    QCoreApplication::setLibraryPaths(libPaths);
    qDebug() << "Libpath: " << QCoreApplication::libraryPaths();

    g_settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope, appCfg.OrganisationNameLongSettings,
                               appCfg.ApplicationNameSettings);
    g_settingsManager = new settingsManager();
    gaugeDriverFactory::install();  // the device manager creates gauge drivers through it
    g_interfaceManager = new interface_manager();
    g_devManager = new dev_manager();
    g_measurementManager = new measurementManager();
    QObject::connect(g_devManager, &dev_manager::ifOpened, g_interfaceManager, &interface_manager::setIfOpened);
    QObject::connect(g_devManager, &dev_manager::ifClosed, g_interfaceManager, &interface_manager::setIfClosed);

    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dataDir + QStringLiteral("/autoSave/"));
    QDir().mkpath(dataDir + QStringLiteral("/FirmwareRepository/"));
    copyDeliveredFirmware(appDir + QStringLiteral("/FirmwareRepository/"), dataDir + QStringLiteral("/FirmwareRepository/"));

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
    auto earlyEnd = [&] {
        releaseServices();
        toolkitTranslator.reset();
        programTranslator.reset();
        guard.reset();
        app.reset();
        return 0;
    };
    if (!allowMultipleInstances) {
        qDebug() << "Check for other instances";
        if (!firstInstance) {
            if (fileArg.isEmpty())
                UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, QObject::tr("Warning!"),
                                             QObject::tr("An instance of this application is running!"));
            return earlyEnd();
        }
    }

    auto window = std::make_unique<MainWindow>(nullptr);

    const QString editionSheet = QStringLiteral("://stylesheets/lmStylesheet.qss");
    bool sheetApplied = false;
    const QString sheet = combinedStyleSheet(app->styleSheet(), QStringLiteral("://stylesheets/lmBaseStylesheet.qss"),
                                             editionSheet, &sheetApplied);
    if (sheetApplied) {
        app->setStyleSheet(sheet);
        qDebug() << "Stylesheet set: " << editionSheet;
    }

    std::unique_ptr<QSocketNotifier> control;
    if (testControl) {
        QObject::connect(window.get(), &MainWindow::fileOpenRequested,
                         [](const QString& f) { say("LOADFILE " + f.toUtf8()); });
        control = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QMainWindow* w = window.get();
        QObject::connect(control.get(), &QSocketNotifier::activated, [w, &control] {
            char buf[256];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0 || QByteArray(buf, static_cast<int>(n)).contains("close")) {
                control->setEnabled(false);
                w->close();
            }
        });
    }

    window->show();
    if (!fileArg.isEmpty())
        window->loadFile(fileArg, false);
    if (testControl)
        say(QByteArray("READY ") + (window->isIpcListening() ? "listening" : "not-listening"));

    const int rc = app->exec();

    control.reset();
    releaseServices();
    logStopBanner();
    window.reset();
    toolkitTranslator.reset();
    programTranslator.reset();
    guard.reset();
    app.reset();
    return rc;
}
