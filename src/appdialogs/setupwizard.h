#pragma once
// Setup wizard: two licence agreements, an information text, and the optional installation of the
// device driver through the system's elevation tool. Nothing in the program opens it yet.

#include "elevatedscript.h"

#include <QPointer>
#include <QStringList>
#include <QWizard>
#include <memory>

namespace Ui {
class ui_setupWizard;
}

class ui_setupWizard : public QWizard
{
    Q_OBJECT

public:
    explicit ui_setupWizard(QWidget* parent = nullptr);
    ~ui_setupWizard() override;

    // The second dot-separated number of a version text ("10.13.6" -> 13); 0 when there is none.
    static int minorVersion(const QString& productVersion);
    // Why the installation script may not be run: empty when it, its folder and every folder
    // above up to "/" belong to root and no one else may write them (above it, a folder with the
    // sticky bit will do).
    static QString unsafeScriptReason(const QString& folder);

    // For tests: the limit of each wait (start, finish), the elevation tool (an empty program runs
    // the script without one) and the folder that holds "Resources".
    void setTimeLimit(int ms) { timeLimitMs = ms; }
    void setElevationTool(const elevatedScript::tool& tool) { elevation = tool; }
    void setResourceBase(const QString& folder);
    QString driverFolder() const;
    // An installation has started and its outcome has not come yet.
    bool isInstalling() const { return attempt && attempt->isRunning(); }

public Q_SLOTS:
    void on_rButtonAccept_clicked();
    void on_rButtonDecline_clicked();
    void on_rButtonAcceptGPL_clicked();
    void on_rButtonDeclineGPL_clicked();
    void on_ui_setupWizard_currentIdChanged(int id);
    void on_cBoxInstallDriver_clicked();
    void on_lineEditPassword_textChanged();
    void on_pButtonInstallDriver_clicked();
    void readProcessErrors();

private:
    void installDone(elevatedScript::outcome result);
    void loadTexts();
    void setBusy(bool busy);
    void setNext(bool enabled);
    QString replaceNames(QString text) const;
    static QString tryAgainText();

    std::unique_ptr<Ui::ui_setupWizard> ui;
    int osMinorVersion = 0;
    QStringList installErrors;
    QPointer<elevatedScript> attempt;
    elevatedScript::tool elevation = elevatedScript::sudo();
    QString resourceBase;
    int timeLimitMs = 30000;
};
