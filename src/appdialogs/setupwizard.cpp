/*
 * Runs the setup wizard. Two license pages keep Next disabled until their license is accepted, a
 * changelog page follows, and a driver page installs a driver by running install.sh with
 * administrator rights. The license and changelog texts load from the Resources folder beside the
 * application folder. Before an install, the script and every folder above it are checked to be
 * changeable by root alone. The script and the typed password then go to an elevatedScript, whose
 * error output collects in installErrors and whose single outcome ends the busy state.
 */
#include "setupwizard.h"

#include "ui_ui_setupWizard.h"

#include "lmconf.h"
#include "services.h"
#include "userprompt.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTextStream>
#include <sys/stat.h>

namespace {
// Belongs to root and no one else may write it. In a folder with the sticky bit (as /tmp) others
// may add entries but not replace one of root's, so it may lie on the way to the script.
bool ownedByRootAndClosed(const QString& path, bool stickyWillDo = false)
{
    // stat follows symbolic links, so the owner and mode checked are those of the final target. A
    // path that cannot be read fails the check.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != 0)
        return false;
    // Neither the group nor others may write: mode 0755 passes, while 0775 needs the sticky
    // exception below.
    if (!(st.st_mode & (S_IWGRP | S_IWOTH)))
        return true;
    // A writable entry passes only as a directory with the sticky bit, and only when the caller
    // allows it. For example, /tmp with mode 1777 passes as a folder on the way, but never as the
    // script or its own folder.
    return stickyWillDo && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

}  // namespace

ui_setupWizard::ui_setupWizard(QWidget* parent) : QWizard(parent), ui(new Ui::ui_setupWizard)
{
    ui->setupUi(this);
    setWizardStyle(QWizard::AeroStyle);
    // "10.15.7" gives 15. The driver texts and the driver folder depend on this value.
    osMinorVersion = minorVersion(QSysInfo::productVersion());
    const QString agreement =
        tr("Please read the following License Agreement. You must accept the terms of this agreement before "
           "continuing.");
    ui->infoText->setText(agreement);
    ui->infoTextGPL->setText(agreement);
    QString driver = tr("Note: After installing the driver a reboot of the computer is required.");
    if (osMinorVersion > 12)
        driver += QStringLiteral(" ") +
                  tr("Furthermore your OS may require to confirm the installed driver. After reboot, go to the "
                     "security settings of the computer and confirm the driver if necessary.");
    ui->driverText->setText(driver);
    ui->cBoxInstallDriver->setText(ui->cBoxInstallDriver->text() + QStringLiteral(" (KX8)"));
    installErrors.clear();
    // Every label of the form gets the application and vendor names from the configuration.
    for (QLabel* label : findChildren<QLabel*>())
        label->setText(replaceNames(label->text()));
    // The first page has nothing to go back to, and Next waits until the license is accepted.
    button(QWizard::BackButton)->setEnabled(false);
    setNext(false);
    // The resource base is the folder above the application's folder. Setting it also loads the
    // license texts.
    setResourceBase(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath());
    ui->lineEditPassword->setPlaceholderText(QStringLiteral("sudo ") + tr("Password"));
    // The password field and the install button wait until the driver check box is ticked.
    ui->lineEditPassword->setEnabled(false);
    ui->pButtonInstallDriver->setEnabled(false);
    // Closed while installing: nothing is reported any more, and the limit inside the elevated
    // command still ends the script.
    connect(this, &QDialog::finished, this, [this] {
        // When no install is running, there is nothing to end.
        if (!isInstalling())
            return;
        // abandon ends the attempt without a done signal, so installDone never runs and the busy
        // state has to be lifted here.
        attempt->abandon();
        installErrors.clear();
        setBusy(false);
    });
}

ui_setupWizard::~ui_setupWizard() = default;

int ui_setupWizard::minorVersion(const QString& productVersion)
{
    // "11" has no second part and "10.x" has no number there; both give 0.
    const QStringList parts = productVersion.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return 0;
    bool ok = false;
    const int minor = parts.at(1).toInt(&ok, 10);
    return ok ? minor : 0;
}

QString ui_setupWizard::replaceNames(QString text) const
{
    const lmConf* conf = lmServices().configuration();
    if (!conf)
        return text;
    text.replace(QStringLiteral("$APPLICATION"), conf->application.Name);
    return text.replace(QStringLiteral("$VENDOR"), conf->application.OrganisationNameSettings);
}

void ui_setupWizard::setResourceBase(const QString& folder)
{
    resourceBase = folder;
    loadTexts();
}

void ui_setupWizard::loadTexts()
{
    const QString licenses = resourceBase + QStringLiteral("/Resources/Licenses/");
    // Each text box shows either the file's contents or the given failure message, and the return
    // value says which.
    auto load = [&licenses](const char* name, QTextEdit* edit, const QString& failure) {
        QFile f(licenses + QLatin1String(name));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            edit->setText(failure);
            return false;
        }
        QTextStream in(&f);
        edit->setText(in.readAll());
        return true;
    };
    const bool vendorOk = load("enLicense.txt", ui->licenseText, tr("Unable to open license file."));
    // A license that cannot be shown cannot be accepted or declined, so Next stays disabled on
    // that page.
    ui->rButtonAccept->setEnabled(vendorOk);
    ui->rButtonDecline->setEnabled(vendorOk);
    const bool gplOk = load("lgpl-3.0.txt", ui->licenseTextGPL, tr("Unable to open license file."));
    ui->rButtonAcceptGPL->setEnabled(gplOk);
    ui->rButtonDeclineGPL->setEnabled(gplOk);
    load("infoBefore.txt", ui->whatsNewText, tr("Unable to open changelog file."));
}

QString ui_setupWizard::driverFolder() const
{
    // Minor versions above 10 get the "1011" drivers and all others "107": 10.13 gives
    // .../drivers/1011, and 10.9 gives .../drivers/107.
    return resourceBase + QStringLiteral("/Resources/drivers/") +
           (osMinorVersion > 10 ? QStringLiteral("1011") : QStringLiteral("107"));
}

// Returns the reason the script must not run, or an empty string when it may.
QString ui_setupWizard::unsafeScriptReason(const QString& folder)
{
    const QString script = folder + QStringLiteral("/install.sh");
    // A missing script is refused before any path is resolved.
    if (!QFileInfo::exists(script))
        return tr("The installation script was not found.");
    // The script runs with administrator rights: anyone who could change it, or swap a folder on
    // its way, would own the machine. So every folder up to "/" must be root's alone.
    const QString dir = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath resolves links and is empty for a missing folder. Comparing the script's
    // resolved path with the folder's plus "/install.sh" refuses a script that is a link leading
    // elsewhere.
    bool safe = !dir.isEmpty() && QFileInfo(script).canonicalFilePath() == dir + QStringLiteral("/install.sh") &&
                ownedByRootAndClosed(script) && ownedByRootAndClosed(dir);
    // Climbs from the folder's parent up to "/", allowing sticky folders on the way: for
    // /opt/a/drivers it checks /opt/a, /opt and /. When the folder is "/" itself, its parent
    // equals it and the loop does not run.
    for (QString above = QFileInfo(dir).path(); safe && above != dir; above = QFileInfo(above).path()) {
        safe = ownedByRootAndClosed(above, true);
        // path() of "/" is "/" again, so this ends the climb.
        if (above == QLatin1String("/"))
            break;
    }
    if (!safe)
        return tr("The installation script or its folder may be changed by other users, so it is not run.");
    return QString();
}

void ui_setupWizard::setNext(bool enabled)
{
    // The wizard may have no Next button, so its presence is checked first.
    if (QAbstractButton* next = button(QWizard::NextButton))
        next->setEnabled(enabled);
}

void ui_setupWizard::on_rButtonAccept_clicked()
{
    setNext(ui->rButtonAccept->isChecked());
}

void ui_setupWizard::on_rButtonDecline_clicked()
{
    // A checked Decline disables Next, and a click that leaves it unchecked enables Next.
    setNext(!ui->rButtonDecline->isChecked());
}

void ui_setupWizard::on_rButtonAcceptGPL_clicked()
{
    setNext(ui->rButtonAcceptGPL->isChecked());
}

void ui_setupWizard::on_rButtonDeclineGPL_clicked()
{
    setNext(!ui->rButtonDeclineGPL->isChecked());
}

void ui_setupWizard::on_ui_setupWizard_currentIdChanged(int id)
{
    // Ids 0 and 1 are the two license pages. Coming back to one whose license is declined keeps
    // Next disabled.
    if (id == 0) {
        button(QWizard::BackButton)->setEnabled(false);
        if (ui->rButtonDecline->isChecked())
            setNext(false);
    } else if (id == 1) {
        button(QWizard::BackButton)->setEnabled(true);
        if (ui->rButtonDeclineGPL->isChecked())
            setNext(false);
    }
}

void ui_setupWizard::on_cBoxInstallDriver_clicked()
{
    if (ui->cBoxInstallDriver->isChecked()) {
        ui->lineEditPassword->setEnabled(true);
        // A password of three characters or more enables the install button.
        if (ui->lineEditPassword->text().size() > 2)
            ui->pButtonInstallDriver->setEnabled(true);
    } else {
        ui->lineEditPassword->setEnabled(false);
        ui->pButtonInstallDriver->setEnabled(false);
    }
}

void ui_setupWizard::on_lineEditPassword_textChanged()
{
    ui->pButtonInstallDriver->setEnabled(ui->lineEditPassword->text().size() > 2);
}

void ui_setupWizard::setBusy(bool busy)
{
    ui->cBoxInstallDriver->setEnabled(!busy);
    ui->lineEditPassword->setEnabled(!busy);
    // After the busy state ends, the install button again needs a password of three characters or
    // more.
    ui->pButtonInstallDriver->setEnabled(!busy && ui->lineEditPassword->text().size() > 2);
    button(QWizard::BackButton)->setEnabled(!busy);
    setNext(!busy);
    ui->pButtonInstallDriver->setText(busy ? tr("Installing Driver") + QStringLiteral("...") : tr("Install Driver"));
}

void ui_setupWizard::on_pButtonInstallDriver_clicked()
{
    // A second click while an install is running is ignored.
    if (isInstalling())
        return;
    const QString folder = driverFolder();
    const QString unsafe = unsafeScriptReason(folder);
    // A refused script gets no attempt, and the typed password is dropped.
    if (!unsafe.isEmpty()) {
        ui->lineEditPassword->clear();
        UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, tr("Error installing driver."),
                                     unsafe + QStringLiteral(" ") + tryAgainText());
        return;
    }
    setBusy(true);
    installErrors.clear();
    // Each click gets a fresh elevatedScript, and the earlier one is scheduled for deletion.
    if (attempt)
        attempt->deleteLater();
    attempt = new elevatedScript(elevation, this);
    attempt->setTimeLimit(timeLimitMs);
    connect(attempt, &elevatedScript::standardErrorReady, this, &ui_setupWizard::readProcessErrors);
    connect(attempt, &elevatedScript::done, this, &ui_setupWizard::installDone);
    // The folder that was checked, not whatever its path leads to later.
    attempt->start(QFileInfo(folder).canonicalFilePath(), QStringLiteral("install.sh"),
                   ui->lineEditPassword->text().toUtf8());
    ui->lineEditPassword->clear();  // the password lives no longer than the attempt
}

void ui_setupWizard::installDone(elevatedScript::outcome result)
{
    const QString title = tr("Error installing driver.");
    // Nothing ran, so no error output is read.
    if (result == elevatedScript::outcome::notStarted) {
        setBusy(false);
        UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, title,
                                     replaceNames(tr("$APPLICATION was not able to start the install process.")) +
                                         QStringLiteral(" ") + tryAgainText());
        return;
    }
    // Collects the last error output before the result is judged.
    readProcessErrors();
    if (result == elevatedScript::outcome::succeeded) {
        QString text = replaceNames(tr("The driver was installed successfully. Please continue with the setup of "
                                       "$APPLICATION, and reboot the computer afterwards."));
        if (osMinorVersion > 12)
            text += QStringLiteral("\n\n") +
                    tr("Note: Your OS may require to confirm the installed driver. After reboot, go to the security "
                       "settings of the computer and confirm the driver if necessary.");
        UserPrompt::instance()->tell(nullptr, QMessageBox::Information, tr("Finished installing driver."), text);
    } else {
        // A timeout is reported to the user like any other failure and is only logged separately.
        if (result == elevatedScript::outcome::timedOut)
            qDebug() << "driver installation ended at its time limit";
        // Looks for "incorrect password" as a whole entry or anywhere in the joined entries, which
        // also finds it when the text was split across two reads.
        const bool wrongPassword = installErrors.contains(QStringLiteral("incorrect password")) ||
                                   installErrors.join(QString()).contains(QStringLiteral("incorrect password"));
        const QString reason = wrongPassword
                                   ? tr("Wrong password entered.")
                                   : replaceNames(tr("$APPLICATION was not able to complete the install process."));
        UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, title, reason + QStringLiteral(" ") + tryAgainText());
    }
    // Cleared so the next attempt starts with an empty error list.
    installErrors.clear();
    setBusy(false);
}

QString ui_setupWizard::tryAgainText()
{
    return tr("Please try again or start the process manually from the application folder.");
}

void ui_setupWizard::readProcessErrors()
{
    if (!attempt)
        return;
    QByteArray bytes = attempt->readAllStandardError();
    if (bytes.isEmpty())
        return;
    // Text after a NUL byte is dropped, so "abc\0xyz" keeps "abc".
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // Each read becomes one trimmed entry.
    installErrors.append(QString::fromUtf8(bytes).trimmed());
    qDebug() << "error(s) driver installation: " << installErrors;
}
