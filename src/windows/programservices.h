#pragma once
// The program's services and process-wide objects, built once by main: the configuration, the
// settings store and manager, the gauge factory, the interface, device and measurement
// managers, and the dialog runners. It installs its Services for its lifetime and creates and
// releases the globals in the order their users need. It alone fills the Services, and it
// unsets whatever they point at before that goes.

#include "gaugedriverfactory.h"
#include "mainwindowhooks.h"
#include "services.h"
#include "windowdialogs.h"

#include <QPointer>
#include <memory>

class QNotifier;
class TestControl;

class ProgramServices
{
public:
    // Reads the configuration (g_lmConf); see configurationComplete().
    ProgramServices();
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    bool configurationComplete() const;

    // The user's settings (g_settings, g_settingsManager). Read-only for an instance that only
    // hands over its file: a write would wait for the running instance's settings lock.
    void openSettings(bool readOnly);
    // The gauge factory and the interface, device and measurement managers, the data folders.
    void startManagers();
    // The dialogs the windows, rows and plots open, and the settings dialog's pages.
    void wireDialogs();
    // Deletes the globals (also done on destruction); the services stay installed.
    void releaseGlobals();

    // Notifications from anywhere show in `popups` (the main window's) while it lives; until
    // then, and after, they are only logged.
    void showNotificationsIn(QNotifier* popups);

    // The test entry (LUMEROC_TEST_CONTROL): its prompts answer every question and file dialog
    // until stopTestControl(), which puts the real dialogs back and deletes it. Call it before
    // the application object goes.
    TestControl* startTestControl();
    void stopTestControl();

    // From now on no question, message box or file dialog is shown: each is only logged and
    // answered as if cancelled. For the end of the session, when nobody is there to answer.
    void silencePrompts();
    // For the same end: interface discovery and every device search stop, and nothing waits
    // for a scan under way.
    void stopSearches();
    // The session ends (logout, shutdown, a closed terminal): both of the above. A scan or probe
    // still under way reports nothing when its answer comes.
    void endSession();

private:
    void notify(const QString& text, int kind, int displayTimeMs) const;

    Services m_services;
    ServicesScope m_scope{m_services};
    gaugeDriverFactory m_gauges;
    WindowDialogs m_windowDialogs;
    MainWindowDialogs m_mainWindowDialogs;
    QPointer<QNotifier> m_popups;
    std::unique_ptr<TestControl> m_testControl;
};
