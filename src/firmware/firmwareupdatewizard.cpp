/*
 * Guides the user through updating one gauge. The user picks a gauge, whose entry shows whether
 * the repository holds newer firmware, then picks a repository file or loads one from disk, reads
 * notes comparing the two versions, and watches progress while firmwareUpdate runs. Page changes
 * drive the work through on_ui_FirmwareUpdateWizard_currentIdChanged, and selectedDevice,
 * chosenFile and chosenVersion carry the choice from page to page. The wizard feeds
 * firmwareUpdate's progress to the bar, moves to the last page on fwuFinished, and closes with a
 * warning on error. While an update runs it ignores cancel and close.
 */
#include "firmwareupdatewizard.h"

#include "ui_ui_FirmwareUpdateWizard.h"

#include "dev_manager.h"
#include "device.h"
#include "fileprompt.h"
#include "lmconf.h"
#include "services.h"
#include "lmhelp.h"
#include "userprompt.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSettings>
#include <algorithm>

namespace {
// Wizard page ids, matched against the id that currentIdChanged receives.
enum Page { SelectDevice = 0, SelectFile = 1, Notes = 2, Upload = 3, Finished = 4 };

void colourText(QWidget* w, const QColor& colour)
{
    // The wizard's pages have a Base background, so their labels and boxes draw with the Text
    // role rather than WindowText: both get the colour.
    QPalette p = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setBrush(group, QPalette::WindowText, QBrush(colour));
        p.setBrush(group, QPalette::Text, QBrush(colour));
    }
    w->setPalette(p);
}

// A gauge without attributes counts as not offering updates.
bool offersUpdate(const device* dev)
{
    const devAttributes_t* attributes = dev->getDevAttributes();
    return attributes && attributes->FWU != 0;
}
}  // namespace

int compareFirmwareVersions(const QString& version, const QString& gaugeVersion)
{
    // Both strings become numbers through firmwareVersionValue, so the order is numeric, not
    // textual; the result is -1, 0 or 1, like a comparator.
    const int a = firmwareVersionValue(version);
    const int b = firmwareVersionValue(gaugeVersion);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Without a device manager the gauge list is empty; shared() may return nullptr, which build and
// fillRepoList both handle.
ui_FirmwareUpdateWizard::ui_FirmwareUpdateWizard(QWidget* parent)
    : ui_FirmwareUpdateWizard(g_devManager ? g_devManager->getDevList() : QList<QPointer<device>>(),
                              firmwareRepo::shared(), parent)
{
}

ui_FirmwareUpdateWizard::ui_FirmwareUpdateWizard(const QList<QPointer<device>>& devices, firmwareRepo* repo,
                                                 QWidget* parent)
    : QWizard(parent), ui(new Ui::ui_FirmwareUpdateWizard), fwRepo(repo)
{
    ui->setupUi(this);
    build(devices);
}

ui_FirmwareUpdateWizard::~ui_FirmwareUpdateWizard() = default;

void ui_FirmwareUpdateWizard::build(const QList<QPointer<device>>& devices)
{
    // Exclusive, so the check boxes act as radio buttons and at most one gauge is checked.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const QPointer<device>& dev : devices) {
        if (!dev)
            continue;
        auto* box = new QCheckBox(ui->widgetDevices);
        const QString newest =
            fwRepo ? fwRepo->getNewestVersion(dev->getType(), dev->getHardwareVersion()) : QStringLiteral("0");
        QString text = dev->getName() + QStringLiteral("  ") + tr("Firmware Version") + QStringLiteral(": ") +
                       dev->getFirmwareVersion();
        // Green, with the newer version on a second line, only when the repository holds a higher
        // version and the gauge accepts updates.
        if (compareFirmwareVersions(newest, dev->getFirmwareVersion()) > 0 && offersUpdate(dev)) {
            // On a line of its own, so the entry fits the list.
            text += QLatin1Char('\n') + tr("New firmware version available") + QStringLiteral(": ") + newest;
            colourText(box, Qt::darkGreen);
        }
        box->setText(text);
        // A gauge that offers no update stays selectable only when it reports version "0000".
        if (!offersUpdate(dev) && dev->getFirmwareVersion() != QLatin1String("0000"))
            box->setEnabled(false);
        // Pairs each box with its gauge so deviceSelected can find the gauge of the checked box.
        deviceBoxes.append(qMakePair(box, dev));
        group->addButton(box);
        ui->formLayout_2->addRow(box);
        connect(box, &QCheckBox::clicked, this, &ui_FirmwareUpdateWizard::deviceSelected);
    }
    // The load button sits in the wizard's own button row; only the SelectFile page shows it.
    setButtonText(QWizard::CustomButton1, QStringLiteral("  ") + tr("Load Update File") + QStringLiteral("  "));
    button(QWizard::CustomButton1)->hide();
    connect(button(QWizard::CustomButton1), &QAbstractButton::clicked, this,
            &ui_FirmwareUpdateWizard::pushButtonLoadFile);
}

void ui_FirmwareUpdateWizard::setNext(bool enabled)
{
    if (QAbstractButton* next = button(QWizard::NextButton))
        next->setEnabled(enabled);
}

void ui_FirmwareUpdateWizard::on_ui_FirmwareUpdateWizard_currentIdChanged(int id)
{
    switch (id) {
    case SelectDevice: {
        // Going back to the gauge list throws away the file boxes and the choice; clearing
        // repoBoxes lets fillRepoList build a fresh list for whichever gauge is picked next.
        const QList<QWidget*> boxes = ui->repoWidget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(boxes);
        repoBoxes.clear();
        chosenFile.clear();
        button(QWizard::CustomButton1)->hide();
        break;
    }
    case SelectFile:
        button(QWizard::CustomButton1)->show();
        // A file already chosen, for example one loaded from disk before stepping Back from Notes,
        // keeps Next enabled and the list as it is.
        if (chosenFile.isEmpty()) {
            setNext(false);
            fillRepoList();
        }
        break;
    case Notes:
        button(QWizard::CustomButton1)->hide();
        fillNotes();
        break;
    case Upload:
        button(QWizard::CustomButton1)->hide();
        // startUpdate runs before the buttons are disabled; when it fails, updateError closes the
        // wizard at once.
        startUpdate();
        setNext(false);
        button(QWizard::BackButton)->setEnabled(false);
        // Cancelling would leave the gauge in its boot loader.
        button(QWizard::CancelButton)->setEnabled(false);
        break;
    case Finished:
        button(QWizard::CustomButton1)->hide();
        // Back stays disabled so the finished update cannot be started again from here.
        button(QWizard::BackButton)->setEnabled(false);
        break;
    default:
        break;
    }
}

void ui_FirmwareUpdateWizard::fillRepoList()
{
    // Builds the list once per gauge choice; returning to SelectDevice clears repoBoxes, which
    // allows a rebuild.
    if (!repoBoxes.isEmpty() || !selectedDevice || !fwRepo)
        return;
    QList<firmwareRepoEntry> records =
        fwRepo->getFirmwareList(selectedDevice->getType(), selectedDevice->getHardwareVersion());
    // Highest version first, compared as numbers like everywhere else (no locale collation needed).
    std::stable_sort(records.begin(), records.end(), [](const firmwareRepoEntry& a, const firmwareRepoEntry& b) {
        // stable_sort keeps the repository's order among files with the same version.
        return firmwareVersionValue(a.swVersion) > firmwareVersionValue(b.swVersion);
    });
    auto* group = new QButtonGroup(this);
    const QString gaugeVersion = selectedDevice->getFirmwareVersion();
    for (const firmwareRepoEntry& record : qAsConst(records)) {
        auto* box = new QCheckBox(ui->repoWidget);
        const int order = compareFirmwareVersions(record.swVersion, gaugeVersion);
        // Red for files older than the gauge's firmware, green for newer ones, the default colour
        // for the same version.
        if (order < 0)
            colourText(box, Qt::red);
        else if (order > 0)
            colourText(box, Qt::darkGreen);
        box->setText(tr("Firmware Version") + QStringLiteral(": ") + record.swVersion);
        group->addButton(box);
        ui->formLayout->addRow(box);
        // Maps each box to its record so a click can recover the file path and version.
        repoBoxes.insert(box, record);
        connect(box, &QCheckBox::clicked, this, &ui_FirmwareUpdateWizard::repoItemSelected);
    }
}

void ui_FirmwareUpdateWizard::repoItemSelected()
{
    // sender() is the clicked box; a sender that is not in repoBoxes is ignored.
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box || !repoBoxes.contains(box))
        return;
    setNext(true);
    // A repository file is not checked here; startUpdate checks it with loadFile before anything
    // is flashed.
    chosenFile = repoBoxes.value(box).filePath;
    chosenVersion = repoBoxes.value(box).swVersion;
}

void ui_FirmwareUpdateWizard::pushButtonLoadFile()
{
    QSettings settings;
    // The folder of the last loaded file becomes the start folder next time.
    const QString startDir = FilePrompt::startFolder(settings.value(QStringLiteral("loadUpdateFilePath")).toString());
    chosenFile = FilePrompt::instance()->openFileName(this, tr("Load Firmware Update File"), startDir,
                                                      tr("Firmware Update Files") + QStringLiteral(" (*.oeff)"));
    if (chosenFile.isEmpty())
        return;
    settings.setValue(QStringLiteral("loadUpdateFilePath"), QFileInfo(chosenFile).absolutePath());
    // Checked at once against the selected gauge, so an unfit file never reaches the Notes page.
    const QString failure = fwUpdate.loadFile(selectedDevice, chosenFile);
    if (!failure.isEmpty()) {
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Error occured while loading firmware file."),
                                     failure);
        chosenFile.clear();
        return;
    }
    chosenVersion = fwUpdate.getFirmwareVersion();
    // Jumps straight to Notes; with chosenFile non-empty, going back leaves the file list
    // untouched.
    next();
}

void ui_FirmwareUpdateWizard::fillNotes()
{
    if (!selectedDevice)
        return;
    const QString gaugeVersion = selectedDevice->getFirmwareVersion();
    // order > 0 is an upgrade, 0 a reinstall, < 0 a downgrade; each gets its own note and colour.
    const int order = compareFirmwareVersions(chosenVersion, gaugeVersion);
    if (order > 0) {
        colourText(ui->additionalNotes, Qt::darkGreen);
        ui->additionalNotes->setText(tr("Please check the transmitter settings afterwards."));
    } else if (order == 0) {
        colourText(ui->additionalNotes, Qt::red);
        ui->additionalNotes->setText(tr("The selected firmware file has the same version as the firmware on the device.") +
                                     QStringLiteral("\n") + tr("Applying this firmware file is not necessary."));
    } else {
        colourText(ui->additionalNotes, Qt::red);
        ui->additionalNotes->setText(tr("The device has a newer firmware version than the selected firmware file.") +
                                     QStringLiteral("\n") + tr("This may lead to problems and is not recommended.") +
                                     QStringLiteral("\n") + tr("Please check the transmitter settings afterwards."));
    }
    ui->firmwareInfo->setText(tr("Firmware version change") + QStringLiteral(": ") + gaugeVersion +
                              QStringLiteral(" -> ") + chosenVersion);
    ui->labelTransmitterIdentifier->setText(tr("Upgrading device") + QStringLiteral(": ") + selectedDevice->getName());
}

void ui_FirmwareUpdateWizard::startUpdate()
{
    // UniqueConnection keeps a repeated startUpdate from connecting the handlers twice.
    connect(&fwUpdate, &firmwareUpdate::fwuFinished, this, &ui_FirmwareUpdateWizard::updateFinished,
            Qt::UniqueConnection);
    connect(&fwUpdate, &firmwareUpdate::updateState, ui->progressBar, &QProgressBar::setValue, Qt::UniqueConnection);
    connect(&fwUpdate, &firmwareUpdate::error, this, &ui_FirmwareUpdateWizard::updateError, Qt::UniqueConnection);
    // Loaded again whatever the source: a repository file is checked here for the first time, and
    // the gauge may have started measuring since the file was picked.
    const QString failure = fwUpdate.loadFile(selectedDevice, chosenFile);
    if (!failure.isEmpty()) {
        updateError(failure);
        return;
    }
    // start() returns the maximum, e.g. with 10 records the bar runs from 0 to 15.
    const int maximum = fwUpdate.start();
    ui->progressBar->setValue(0);
    ui->progressBar->setRange(0, maximum);
}

void ui_FirmwareUpdateWizard::updateFinished()
{
    next();
}

void ui_FirmwareUpdateWizard::updateError(QString errorMsg)
{
    // $VENDOR is replaced by the configured organisation name; without a configuration the
    // placeholder stays in the text.
    QString contact = tr("You can apply the firmware upgrade again or contact $VENDOR.");
    if (const lmConf* conf = lmServices().configuration())
        contact.replace(QStringLiteral("$VENDOR"), conf->application.OrganisationNameSettings);
    UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Error occured while upgrading firmware."),
                                 errorMsg + QStringLiteral("\n") + contact);
    // close() takes effect because firmwareUpdate ends its run before emitting error(), so
    // closeEvent no longer refuses it.
    close();
}

void ui_FirmwareUpdateWizard::deviceSelected()
{
    selectedDevice = nullptr;
    // The group is exclusive, so at most one box is checked and its gauge becomes selectedDevice.
    for (const auto& pair : qAsConst(deviceBoxes)) {
        if (pair.first->isChecked())
            selectedDevice = pair.second;
    }
    if (selectedDevice)
        setNext(true);
}

void ui_FirmwareUpdateWizard::reject()
{
    // The cancel request does nothing while the gauge is being flashed.
    if (fwUpdate.isRunning())
        return;
    QWizard::reject();
}

void ui_FirmwareUpdateWizard::closeEvent(QCloseEvent* event)
{
    if (fwUpdate.isRunning()) {
        event->ignore();
        return;
    }
    QWizard::closeEvent(event);
}

void ui_FirmwareUpdateWizard::keyPressEvent(QKeyEvent* event)
{
    // QWizard's own key handling is not called; every key goes to handleDialogKey.
    lmhelp::handleDialogKey(event);
}

void ui_FirmwareUpdateWizard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Next starts disabled until a gauge is chosen.
    setNext(false);
}
