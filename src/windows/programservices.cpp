/*
 * Creates and deletes the process-wide objects in the order their users need. The constructor
 * makes the configuration, openSettings the settings store and manager, startManagers the managers
 * and data folders, and wireDialogs the dialog tables. Each object is published through a global
 * and, where the services hold it, through m_services, which m_scope installs. The destructor
 * clears the service pointers into members before the members go. Prompts can be handed to the
 * test control or to silent implementations that log and cancel.
 */
#include "programservices.h"

#include "dev_manager.h"
#include "device_info.h"
#include "device_settings.h"
#include "exportwiring.h"
#include "interface_manager.h"
#include "lmconf.h"
#include "measurementmanager.h"
#include "plotdialogs.h"
#include "programdialogswiring.h"
#include "settingsmanager.h"
#include "settingspages.h"
#include "qnotifier.h"
#include "startup.h"
#include "testcontrol.h"
#include "fileprompt.h"
#include "userprompt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

ProgramServices::ProgramServices()
{
    g_lmConf = new lmConf();
    // Routed through notify so a notice reaches the popups once showNotificationsIn has set them,
    // and the log before that.
    m_services.notifier = [this](const QString& text, int kind, int displayTimeMs) {
        notify(text, kind, displayTimeMs);
    };
}

ProgramServices::~ProgramServices()
{
    // Unsets the test control's prompts from the services before it is deleted.
    stopTestControl();
    releaseGlobals();
    // What the services point at goes with this object.
    m_services.notifier = nullptr;
    // Members are destroyed in reverse order of declaration, so m_gauges and the dialog tables go
    // before m_scope and m_services. The pointers to them are cleared here first.
    m_services.gauges = nullptr;
    m_services.windowDialogs = nullptr;
    m_services.mainWindowDialogs = nullptr;
    m_services.axisDialog = nullptr;
}

bool ProgramServices::configurationComplete() const
{
    // False when the configuration is missing or incomplete.
    return g_lmConf && g_lmConf->isComplete();
}

void ProgramServices::openSettings(bool readOnly)
{
    // Requires the configuration from the constructor; it is dereferenced unchecked.
    const application_t& appCfg = g_lmConf->application;
    g_settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope, appCfg.OrganisationNameLongSettings,
                               appCfg.ApplicationNameSettings);
    if (readOnly) {
        // The read-only path never touches the lock file.
        g_settingsManager = new settingsManager(g_settings, g_lmConf, settingsManager::ReadOnly{});
        return;
    }
    // A crash while the settings were written may have left their lock behind.
    clearStaleLockFile(g_settings->fileName() + QStringLiteral(".lock"));
    g_settingsManager = new settingsManager(g_settings, g_lmConf);
    // Ports named for this run (e.g. the gauge simulator's) can be searched without a visit to
    // the settings first.
    if (qEnvironmentVariableIsSet("LUMEROC_EXTRA_PORTS")) {
        const QString key = QStringLiteral("interfaceSettings");
        const QString stored = g_settings->value(key).toString();
        const QString updated =
            enableExtraPorts(stored, qEnvironmentVariable("LUMEROC_EXTRA_PORTS").split(QLatin1Char(':')));
        if (updated != stored)
            g_settings->setValue(key, updated);
    }
}

void ProgramServices::startManagers()
{
    m_services.gauges = &m_gauges;  // the device manager creates gauge drivers through it
    g_interfaceManager = new interface_manager();
    g_devManager = new dev_manager();
    g_measurementManager = new measurementManager();
    // The device manager's interface open and close reports are forwarded to the interface
    // manager.
    QObject::connect(g_devManager, &dev_manager::ifOpened, g_interfaceManager, &interface_manager::setIfOpened);
    QObject::connect(g_devManager, &dev_manager::ifClosed, g_interfaceManager, &interface_manager::setIfClosed);

    const QString appDir = QCoreApplication::applicationDirPath();
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // mkpath creates missing parents and succeeds when the folder already exists.
    QDir().mkpath(dataDir + QStringLiteral("/autoSave/"));
    QDir().mkpath(dataDir + QStringLiteral("/FirmwareRepository/"));
    // Firmware shipped beside the executable goes into the user's writable repository folder made
    // above.
    copyDeliveredFirmware(appDir + QStringLiteral("/FirmwareRepository/"),
                          dataDir + QStringLiteral("/FirmwareRepository/"));
}

void ProgramServices::wireDialogs()
{
    // The gauge dialogs, shared by the Devices menu and the measurement windows' rows.
    registerSettingsPages();
    m_windowDialogs.deviceSettings = &ui_device_settings::openFor;
    m_windowDialogs.deviceInfo = &ui_device_info::openFor;
    // Plot and curve dialogs: the plots' axis range dialog, the windows' plot and curve settings.
    m_windowDialogs.plotSettings = &plotdialogs::runCurrentPlotSettings;
    m_windowDialogs.curveSettings = &plotdialogs::runCurveSettings;
    // Export entries go into the same table, which is published only once complete.
    exportwiring::fill(m_windowDialogs);
    m_services.windowDialogs = &m_windowDialogs;
    m_services.axisDialog = &plotdialogs::runAxisDialog;

    // Filled first; the plot entries below are added to the same table before it is published.
    programdialogswiring::fill(m_mainWindowDialogs);
    m_mainWindowDialogs.defaultPlotSettings = &plotdialogs::runDefaultPlotSettings;
    m_mainWindowDialogs.compareCurves = &plotdialogs::runCurveComparison;
    m_services.mainWindowDialogs = &m_mainWindowDialogs;
}

void ProgramServices::showNotificationsIn(QNotifier* popups)
{
    m_popups = popups;
}

void ProgramServices::notify(const QString& text, int kind, int displayTimeMs) const
{
    // Kinds are clamped to the four message types: 7 shows as msgInfo, -1 as msgOk. A destroyed
    // notifier leaves the QPointer null, and notices then go to the log.
    if (m_popups)
        m_popups->showMessage(text, QNotifier::msgType_t(qBound(0, kind, 3)), displayTimeMs);
    else
        qInfo().noquote() << "Notification:" << text;
}

TestControl* ProgramServices::startTestControl()
{
    // Later calls return the same instance and leave the prompts as they are.
    if (!m_testControl) {
        m_testControl = std::make_unique<TestControl>();
        m_services.userPrompt = &m_testControl->userPrompt();
        m_services.filePrompt = &m_testControl->filePrompt();
    }
    return m_testControl.get();
}

namespace {

// Nobody is there to answer: every question is cancelled, every message only logged.
class SilentPrompt : public UserPrompt
{
public:
    using UserPrompt::ask;
    QMessageBox::StandardButton ask(QWidget*, const Question& q) override
    {
        qWarning().noquote() << "Not asked, the session ends:" << q.title << q.text;
        // NoButton: the caller sees that no button was chosen.
        return QMessageBox::NoButton;
    }
    void tell(QWidget*, QMessageBox::Icon, const QString& title, const QString& text) override
    {
        qWarning().noquote() << "Not shown, the session ends:" << title << text;
    }
    void notify(const QString& text, int, int) override { qInfo().noquote() << "Notification:" << text; }
};

class SilentFilePrompt : public FilePrompt
{
public:
    // Every dialog answers with an empty result, as a cancelled one would.
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override { return {}; }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
};

}  // namespace

void ProgramServices::silencePrompts()
{
    // Prompts are shown on the GUI thread only, which is where this runs.
    static SilentPrompt prompt;
    static SilentFilePrompt files;
    m_services.userPrompt = &prompt;
    m_services.filePrompt = &files;
}

void ProgramServices::stopSearches()
{
    // Each manager is checked, so this may run before startManagers or after releaseGlobals.
    if (g_interfaceManager)
        g_interfaceManager->stopDiscovery();
    if (g_devManager)
        g_devManager->endSearches();
}

void ProgramServices::endSession()
{
    // Prompts are silenced before the searches are stopped.
    silencePrompts();
    stopSearches();
}

void ProgramServices::stopTestControl()
{
    m_services.userPrompt = nullptr;
    m_services.filePrompt = nullptr;
    // The service pointers are cleared before the object they point into is deleted.
    m_testControl.reset();
}

void ProgramServices::releaseGlobals()
{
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
    // The configuration goes last, after every object here that was built with it.
    delete g_lmConf;
    g_lmConf = nullptr;
}
