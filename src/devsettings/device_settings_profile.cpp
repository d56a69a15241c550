// Save Profile and Load Profile of the settings dialog.

#include "device_settings.h"

#include "device_settings_baseclass.h"
#include "fileprompt.h"
#include "helptextbuilder.h"
#include "lmconf.h"
#include "services.h"
#include "transmitterprofile.h"
#include "ui_ui_device_settings.h"
#include "userprompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Falls back to the user's Documents folder when nothing is stored under the key, when the stored
// folder no longer exists, or when there is no settings object.
QString startFolder(const char* key)
{
    QSettings* settings = lmServices().userSettings();
    const QString stored = settings ? settings->value(QLatin1String(key)).toString() : QString();
    if (!stored.isEmpty() && QDir(stored).exists())
        return stored;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Stores the folder of the chosen file, not the file itself, so the next dialog of the same kind
// opens there.
void storeFolder(const char* key, const QString& file)
{
    if (QSettings* settings = lmServices().userSettings())
        settings->setValue(QLatin1String(key), QFileInfo(file).absolutePath());
}

QString profileFilter()
{
    return QCoreApplication::translate("ui_device_settings", "Transmitter Profiles") + QStringLiteral(" (*.lmds)");
}
}  // namespace

// Builds the profile header from the gauge, adds one block per page under that page's key, and
// writes the file in a single commit.
void ui_device_settings::on_pushButtonSaveProfile_clicked()
{
    if (!dev)
        return;
    QString fileName = FilePrompt::instance()->saveFileName(this, tr("Save Transmitter Profile"),
                                                            startFolder("saveProfilePath"), profileFilter());
    // An empty name means the user cancelled the dialog.
    if (fileName.isEmpty())
        return;
    // Adds the extension when it is missing, so "pump" becomes "pump.lmds" and "pump.lmds" is kept
    // as it is.
    if (!fileName.endsWith(QLatin1String(".lmds")))
        fileName += QLatin1String(".lmds");

    transmitterProfile profile;
    profile.type = dev->getType();
    if (const devAttributes_t* attr = dev->getDevAttributes())
        profile.attributeName = attr->Name;
    profile.savedAt = QDateTime::currentDateTime();
    profile.hardwareVersion = dev->getHardwareVersion();
    profile.firmwareVersion = dev->getFirmwareVersion();
    for (ui_device_settings_baseclass* page : qAsConst(pages))
        profile.blocks.insert(page->getKey(), page->getData());

    // Written beside the target and moved over it only when complete.
    QSaveFile file(fileName);
    const QByteArray bytes = transmitterProfileFile::encode(profile);
    // A failed open, a short write or a failed commit leaves any existing file at the target as it
    // was. The folder is remembered only after a successful save.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Error"),
                                     tr("Unable to save Transmitter Profile."));
        return;
    }
    storeFolder("saveProfilePath", fileName);
}

// Every check runs before any widget changes: the file opens, its size is within the limit, it
// decodes, and its gauge type matches. Only then are the header rows shown and each page given its
// block.
void ui_device_settings::on_pushButtonLoadProfile_clicked()
{
    if (!dev)
        return;
    const QString fileName = FilePrompt::instance()->openFileName(this, tr("Load Transmitter Profile"),
                                                                  startFolder("loadProfilePath"), profileFilter());
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Error"),
                                     tr("Unable to load Transmitter Profile."));
        return;
    }
    // Remembered as soon as the file opens, even if its content turns out to be unusable.
    storeFolder("loadProfilePath", fileName);
    transmitterProfile profile;
    // The size test comes first and && stops there, so an oversized file is never read into
    // memory.
    const bool sane = file.size() <= transmitterProfileFile::maxFileSize &&
                      transmitterProfileFile::decode(file.readAll(), &profile);
    file.close();
    if (!sane) {
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Error"), tr("Wrong or corrupted file loaded."));
        return;
    }
    if (profile.type != dev->getType()) {
        UserPrompt::instance()->tell(
            this, QMessageBox::Warning, tr("Error"),
            tr("The profile transmitter type does not match the currently connected transmitter type."));
        return;
    }

    ui->labelProfileDeviceValue->setText(profile.attributeName);
    ui->labelProfileDateValue->setText(QLocale().toString(profile.savedAt, QLocale::ShortFormat));
    // "*" marks an unknown version. Its row is then hidden instead of showing the star.
    const bool fwKnown = profile.firmwareVersion != QLatin1String("*");
    ui->labelProfileFWVValue->setText(fwKnown ? profile.firmwareVersion : QString());
    ui->labelProfileFWV->setVisible(fwKnown);
    ui->labelProfileFWVValue->setVisible(fwKnown);
    const bool hwKnown = profile.hardwareVersion != QLatin1String("*");
    ui->labelProfileHWVValue->setText(hwKnown ? profile.hardwareVersion : QString());
    ui->labelProfileHWV->setVisible(hwKnown);
    ui->labelProfileHWVValue->setVisible(hwKnown);
    // Collapsed (or expanded) before it shows: showing a child lays the dialog out at once, and
    // the group with all its rows would grow the dialog for a moment that it never gives back.
    on_groupBoxDeviceInformation_clicked();
    ui->groupBoxProfileInfo->show();
    refitAfterInformationChange();

    QStringList failed;
    // A page fails when its key is missing or its setData rejects the block. The other pages still
    // take their values, so a partial load leaves a mix of profile values and earlier values.
    for (ui_device_settings_baseclass* page : qAsConst(pages)) {
        const auto it = profile.blocks.constFind(page->getKey());
        if (it == profile.blocks.constEnd() || !page->setData(*it))
            failed << page->getName();
    }
    // Only a warning: loading changes widgets and never writes to the gauge.
    if (!failed.isEmpty()) {
        UserPrompt::instance()->tell(
            this, QMessageBox::Warning, tr("Error"),
            tr("For the following settings, the profile is incomplete or non-compliant:") + QStringLiteral("\n- ") +
                failed.join(QStringLiteral("\n- ")) + QLatin1Char('\n') +
                tr("Please check the configuration and all values. It is not recommended to write these values."));
    }
    ui->groupBoxProfileInfo->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Loaded Profile Information"), tr("Shows information about the currently loaded transmitter profile.")));
}
