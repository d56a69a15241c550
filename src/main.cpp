#include "MainWindow.h"
#include "allocator.h"
#include "handover.h"
#include "lmconf.h"
#include "messagehandler.h"
#include "programdialogswiring.h"
#include "programservices.h"
#include "runguard.h"
#include "settingsmanager.h"
#include "startup.h"
#include "testcontrol.h"
#include "userprompt.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QTranslator>
#include <cstdio>
#include <memory>

namespace {

// Logging as the stored settings ask for it; true when several instances are allowed.
bool readEarlySettings(const application_t& appCfg)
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
    return early.value(QStringLiteral("Settings/allowMultipleInstances")).toBool();
}

void addPluginPath()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.network.ssl.warning=false"));
    QStringList libPaths = QCoreApplication::libraryPaths();
    libPaths.append(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    QCoreApplication::setLibraryPaths(libPaths);
    qDebug() << "Libpath: " << QCoreApplication::libraryPaths();
}

struct Translators
{
    QTranslator program;
    QTranslator toolkit;
};

std::unique_ptr<Translators> loadTranslators()
{
    const QString language = g_settingsManager->getLanguage();
    qDebug() << "Allowed Languages:" << g_settingsManager->getAvailableLanguages();
    qDebug() << "System Language  :" << QLocale::system().name().left(2);
    qDebug() << "Software Language:" << language;
    auto translators = std::make_unique<Translators>();
    const QString appDir = QCoreApplication::applicationDirPath();
    loadTranslation(translators->program, QStringLiteral("lmtr_") + language + QStringLiteral(".qm"), appDir, true);
    loadTranslation(translators->toolkit, QStringLiteral("qt_") + language + QStringLiteral(".qm"), appDir, false);
    QLocale::setDefault(g_settingsManager->getLocale());
    return translators;
}

// A second instance only says that one runs, or that its file could not be handed over.
int endSecondInstance(const QString& fileArg, bool handOverFailed)
{
    if (fileArg.isEmpty()) {
        UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, QObject::tr("Warning!"),
                                     QObject::tr("An instance of this application is running!"));
    } else if (handOverFailed) {
        UserPrompt::instance()->tell(
            nullptr, QMessageBox::Warning, QObject::tr("Warning!"),
            QObject::tr("An instance of this application is running, but the file %1 could not be handed "
                        "over to it. Please open the file there.")
                .arg(QDir::toNativeSeparators(QFileInfo(fileArg).absoluteFilePath())));
        return 2;
    }
    return 0;
}

void applyStyleSheet(QApplication& app)
{
    const QString editionSheet = QStringLiteral("://stylesheets/lmStylesheet.qss");
    bool applied = false;
    const QString sheet = combinedStyleSheet(app.styleSheet(), QStringLiteral("://stylesheets/lmBaseStylesheet.qss"),
                                             editionSheet, &applied);
    if (applied) {
        app.setStyleSheet(sheet);
        qDebug() << "Stylesheet set: " << editionSheet;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    configureAllocator();  // before any thread exists
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);

    ProgramServices program;
    if (!program.configurationComplete()) {
        // No application object yet, so no message box: say it where it can be seen.
        for (const QString& f : g_lmConf->unreadableFiles())
            std::fprintf(stderr, "Fatal error: Can not read %s\n", f.toLocal8Bit().constData());
        return 1;
    }
    const application_t& appCfg = g_lmConf->application;
    const bool allowMultipleInstances = readEarlySettings(appCfg);

    QCoreApplication::setOrganizationName(g_lmConf->vendor.Company);
    QCoreApplication::setOrganizationDomain(g_lmConf->vendor.URL);
    QCoreApplication::setApplicationName(appCfg.Name);
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMEROC_VERSION));
    qDebug() << "APP_Version: " << LUMEROC_VERSION;

    auto app = std::make_unique<QApplication>(argc, argv);
    const QString fileArg = startupFileArgument(QCoreApplication::arguments());
    std::unique_ptr<TestControl> control;
    if (TestControl::wanted())
        control = std::make_unique<TestControl>(program.services());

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
    // and stores no setting.
    const bool endsHere = !firstInstance && !allowMultipleInstances;
    const bool handOverFailed = endsHere && !fileArg.isEmpty() && !handOverFile(handOverName, fileArg);

    addPluginPath();
    program.openSettings(endsHere);
    if (!endsHere)
        program.startManagers();
    auto translators = loadTranslators();
    if (!allowMultipleInstances)
        qDebug() << "Check for other instances";
    if (endsHere) {
        const int rc = endSecondInstance(fileArg, handOverFailed);
        program.releaseGlobals();
        translators.reset();
        control.reset();
        guard.reset();
        app.reset();
        return rc;
    }

    program.wireDialogs();
    auto window = std::make_unique<MainWindow>(nullptr, firstInstance, handOver.get());
    applyStyleSheet(*app);
    if (control)
        control->attach(window.get());
    window->show();
    programdialogswiring::startBackgroundTasks();
    if (!fileArg.isEmpty())
        window->loadFile(fileArg, false);
    if (control)
        control->ready(window->isIpcListening());

    const int rc = app->exec();

    program.releaseGlobals();
    logStopBanner();
    window.reset();
    control.reset();
    handOver.reset();
    translators.reset();
    guard.reset();
    app.reset();
    return rc;
}
