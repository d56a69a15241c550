#include "MainWindow.h"
#include "allocator.h"
#include "handover.h"
#include "lmconf.h"
#include "messagehandler.h"
#include "portenumerator.h"
#include "programdialogswiring.h"
#include "programservices.h"
#include "runguard.h"
#include "sessionendsignals.h"
#include "settingsmanager.h"
#include "startup.h"
#include "testcontrol.h"
#include "userprompt.h"
#include "widgetbehaviour.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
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

// Why this start cannot go on, or nothing: the user's private folder for the guard and the
// hand-over is not to be had, or the guard's lock file cannot be used.
QString startProblem(const InstanceFolder& folder, const RunGuard* guard)
{
    const QString where = QDir::toNativeSeparators(folder.path);
    switch (folder.problem) {
    case InstanceFolder::NotOwn:
        return QObject::tr("The program cannot start: %1 keeps it to one instance per user, but it is not a "
                           "folder of your own (another user may have made it). Please remove it, or set "
                           "XDG_RUNTIME_DIR to a folder that only you can enter.")
            .arg(where);
    case InstanceFolder::Unusable:
        return QObject::tr("The program cannot start: the folder %1, which keeps it to one instance per user, "
                           "cannot be used (%2).")
            .arg(where, folder.detail);
    case InstanceFolder::None:
        break;
    }
    if (guard && !guard->errorString().isEmpty())
        return QObject::tr("The program cannot start: its instance lock %1 cannot be used (%2).")
            .arg(QDir::toNativeSeparators(guard->lockFilePath()), guard->errorString());
    return QString();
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
    // What every window and dialog shares, set before the first one is made.
    widgetBehaviour::installProgramWide();
    const QString fileArg = startupFileArgument(QCoreApplication::arguments());
    TestControl* control = TestControl::wanted() ? program.startTestControl() : nullptr;

    // One instance for each user: the guard's lock and the hand-over socket live in a folder
    // only this user can enter.
    const InstanceFolder instanceDir = instanceFolder();
    const QString handOverName = instanceDir.path + QLatin1Char('/') + appCfg.IPCServerName;
    std::unique_ptr<RunGuard> guard;
    if (instanceDir.isValid())
        guard = std::make_unique<RunGuard>(appCfg.RunGuard, instanceDir.path);
    const bool firstInstance = guard && guard->tryToRun();
    // Several instances allowed: the guard only decides which one takes hand-overs.
    const QString problem = startProblem(instanceDir, allowMultipleInstances ? nullptr : guard.get());
    // The holder takes hand-overs from now on; paths wait until the main window exists.
    std::unique_ptr<HandOverServer> handOver;
    if (firstInstance) {
        handOver = std::make_unique<HandOverServer>();
        handOver->listen(handOverName);
    }
    // With several instances allowed the file opens where it was given, not twice. Otherwise a
    // second instance only hands its file over (or says one runs) and ends: it starts no service
    // and stores no setting.
    const bool endsHere = !problem.isEmpty() || (!firstInstance && !allowMultipleInstances);
    const bool handOverFailed =
        endsHere && problem.isEmpty() && !fileArg.isEmpty() && !handOverFile(handOverName, fileArg);

    addPluginPath();
    program.openSettings(endsHere);
    if (!endsHere)
        program.startManagers();
    auto translators = loadTranslators();
    if (!allowMultipleInstances)
        qDebug() << "Check for other instances";
    if (endsHere) {
        int rc = 1;
        if (problem.isEmpty())
            rc = endSecondInstance(fileArg, handOverFailed);
        else
            UserPrompt::instance()->tell(nullptr, QMessageBox::Critical, QObject::tr("Error"), problem);
        program.releaseGlobals();
        translators.reset();
        program.stopTestControl();
        guard.reset();
        app.reset();
        return rc;
    }

    program.wireDialogs();
    auto window = std::make_unique<MainWindow>(nullptr, firstInstance, handOver.get());
    // Logout, shutdown or a closed terminal: nobody answers a question any more. The unsaved data
    // go to their autosave files for the next start, then every event loop ends, those of
    // modal dialogs included. It outlives the window, so a signal while the windows go is no
    // sudden end.
    auto sessionEnd = std::make_unique<SessionEndSignals>();
    QObject::connect(sessionEnd.get(), &SessionEndSignals::sessionEnding, window.get(), [&program, &window] {
        program.endSession();
        window->endSession();
        QCoreApplication::exit(0);
    });
    program.showNotificationsIn(window->popups());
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
    sessionEnd.reset();
    program.stopTestControl();
    handOver.reset();
    translators.reset();
    guard.reset();
    app.reset();
    // A thread left waiting for the system's port list (a hanging adapter or driver) may come
    // back at any moment and would touch Qt's and the program's static objects on its way out.
    // Everything is written and closed by now: the process ends without freeing them.
    if (PortEnumerator::anyLeftInList()) {
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
