#pragma once
// The modal "Firmware Upgrade Wizard": pick a gauge, pick an update file from the repository or the
// disk, read the notes, flash behind a progress bar, see the result.

#include "firmwarerepo.h"
#include "firmwareupdate.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QWizard>
#include <memory>

class QCheckBox;
class device;

namespace Ui {
class ui_FirmwareUpdateWizard;
}

class ui_FirmwareUpdateWizard : public QWizard
{
    Q_OBJECT

public:
    // Lists the device manager's gauges and uses the program's repository.
    explicit ui_FirmwareUpdateWizard(QWidget* parent = nullptr);
    // For tests: the gauges and the repository to use (the repository is not owned).
    ui_FirmwareUpdateWizard(const QList<QPointer<device>>& devices, firmwareRepo* repo, QWidget* parent = nullptr);
    ~ui_FirmwareUpdateWizard() override;

    firmwareUpdate* sequence() { return &fwUpdate; }

public Q_SLOTS:
    void pushButtonLoadFile();
    void on_ui_FirmwareUpdateWizard_currentIdChanged(int id);
    void deviceSelected();
    void updateFinished();
    void updateError(QString errorMsg);
    void repoItemSelected();
    // While the gauge is being flashed the wizard cannot be cancelled or closed.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build(const QList<QPointer<device>>& devices);
    void fillRepoList();
    void fillNotes();
    void startUpdate();
    void setNext(bool enabled);

    std::unique_ptr<Ui::ui_FirmwareUpdateWizard> ui;
    QList<QPair<QCheckBox*, QPointer<device>>> deviceBoxes;
    firmwareUpdate fwUpdate;
    QString chosenFile;
    QString chosenVersion;
    QPointer<device> selectedDevice;
    QPointer<firmwareRepo> fwRepo;
    QMap<QCheckBox*, firmwareRepoEntry> repoBoxes;
};

// Colour of a version compared with the gauge's: -1 older (red), 0 same, 1 newer (green).
int compareFirmwareVersions(const QString& version, const QString& gaugeVersion);
