/*
 * Fills the main window's dialog hooks with lambdas that build each dialog on the stack and run it
 * modally. It also gates all network work on one environment variable. The settings dialog and the
 * first-start wizard need the services' settings store; without it they do nothing or return
 * Rejected.
 */
#include "programdialogswiring.h"

#include "aboutdialog.h"
#include "firmwarerepo.h"
#include "firmwareupdatewizard.h"
#include "firststartwizard.h"
#include "lmconf.h"
#include "mainwindowhooks.h"
#include "services.h"
#include "settingsdialog.h"
#include "updatecheckdialog.h"
#include "updatechecker.h"

#include <QDebug>
#include <QTimer>
#include <QUrl>

namespace programdialogswiring {

bool offline()
{
    // Only whether the variable is set counts; an empty value also means offline.
    return qEnvironmentVariableIsSet("LUMEROC_OFFLINE");
}

void fill(MainWindowDialogs& d)
{
    d.programSettings = [](QWidget* parent, const QString& page) {
        settingsManager* settings = lmServices().settingsStore();
        if (!settings)
            return;
        ui_settings dlg(*settings, parent);
        if (!page.isEmpty())
            dlg.setTab(page);
        dlg.exec();
    };
    d.firstStartWizard = [](QWidget* parent) {
        settingsManager* settings = lmServices().settingsStore();
        if (!settings)
            return int(QDialog::Rejected);
        ui_FirstStartWizard wizard(*settings, parent);
        return wizard.exec();
    };
    d.about = [](QWidget* parent) {
        ui_about_lumeroc dlg(parent);
        dlg.exec();
    };
    d.firmwareWizard = [](QWidget* parent) {
        ui_FirmwareUpdateWizard wizard(parent);
        wizard.exec();
    };
    d.checkForUpdates = [](QWidget* window, bool showProgress, std::function<void(QUrl)> newUpdate,
                           std::function<void()> noUpdate, std::function<void()> error) {
        if (offline()) {
            // Offline, the error callback still runs, from the event loop after this call has
            // returned.
            QTimer::singleShot(0, window, error);
            return;
        }
        startUpdateCheck(new updateChecker(), window, showProgress, updateCheckAnswers{newUpdate, noUpdate, error});
    };
}

void startBackgroundTasks()
{
    const lmConf* conf = lmServices().configuration();
    // No configuration or an empty repository URL also leaves the repository alone.
    if (offline() || !conf || conf->application.FirmwareRepoURL.isEmpty())
        return;
    firmwareRepo* repo = firmwareRepo::shared();
    // Only a log line is attached to the end of an update; nothing here waits for it.
    if (repo)
        QObject::connect(repo, &firmwareRepo::repoUpdateFinished, repo,
                         [] { qDebug() << "Firmware repository synchronised"; });
}

}  // namespace programdialogswiring
