#include "setupwizard.h"

#include "ui_ui_setupWizard.h"

#include "lmconf.h"
#include "userprompt.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTextStream>
#include <QTimer>
#include <sys/stat.h>

namespace {
// Runs the event loop until `done` holds or the time limit passes; the wizard stays painted meanwhile.
bool waitFor(const std::function<bool()>& done, QObject* context, const char* signal, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(context, signal, &loop, SLOT(quit()));
    limit.start(ms);
    while (!done() && limit.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done();
}

// Belongs to root and no one else may write it. In a folder with the sticky bit (as /tmp) others
// may add entries but not replace one of root's, so it may lie on the way to the script.
bool ownedByRootAndClosed(const QString& path, bool stickyWillDo = false)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != 0)
        return false;
    if (!(st.st_mode & (S_IWGRP | S_IWOTH)))
        return true;
    return stickyWillDo && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

// Ends the elevation tool. It passes SIGTERM on to the command it runs with administrator rights;
// SIGKILL would end only the tool and leave that command running.
void stopElevated(QProcess* p)
{
    if (!p || p->state() == QProcess::NotRunning)
        return;
    p->terminate();
    if (!p->waitForFinished(3000)) {
        p->kill();
        p->waitForFinished(1000);
    }
}
}  // namespace

ui_setupWizard::ui_setupWizard(QWidget* parent) : QWizard(parent), ui(new Ui::ui_setupWizard)
{
    ui->setupUi(this);
    setWizardStyle(QWizard::AeroStyle);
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
    for (QLabel* label : findChildren<QLabel*>())
        label->setText(replaceNames(label->text()));
    button(QWizard::BackButton)->setEnabled(false);
    setNext(false);
    setResourceBase(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absoluteFilePath());
    ui->lineEditPassword->setPlaceholderText(QStringLiteral("sudo ") + tr("Password"));
    ui->lineEditPassword->setEnabled(false);
    ui->pButtonInstallDriver->setEnabled(false);
}

ui_setupWizard::~ui_setupWizard()
{
    stopElevated(process);
}

int ui_setupWizard::minorVersion(const QString& productVersion)
{
    const QStringList parts = productVersion.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return 0;
    bool ok = false;
    const int minor = parts.at(1).toInt(&ok, 10);
    return ok ? minor : 0;
}

QString ui_setupWizard::replaceNames(QString text) const
{
    if (!g_lmConf)
        return text;
    text.replace(QStringLiteral("$APPLICATION"), g_lmConf->application.Name);
    return text.replace(QStringLiteral("$VENDOR"), g_lmConf->application.OrganisationNameSettings);
}

void ui_setupWizard::setResourceBase(const QString& folder)
{
    resourceBase = folder;
    loadTexts();
}

void ui_setupWizard::loadTexts()
{
    const QString licenses = resourceBase + QStringLiteral("/Resources/Licenses/");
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
    ui->rButtonAccept->setEnabled(vendorOk);
    ui->rButtonDecline->setEnabled(vendorOk);
    const bool gplOk = load("lgpl-3.0.txt", ui->licenseTextGPL, tr("Unable to open license file."));
    ui->rButtonAcceptGPL->setEnabled(gplOk);
    ui->rButtonDeclineGPL->setEnabled(gplOk);
    load("infoBefore.txt", ui->whatsNewText, tr("Unable to open changelog file."));
}

QString ui_setupWizard::driverFolder() const
{
    return resourceBase + QStringLiteral("/Resources/drivers/") +
           (osMinorVersion > 10 ? QStringLiteral("1011") : QStringLiteral("107"));
}

QString ui_setupWizard::unsafeScriptReason(const QString& folder)
{
    const QString script = folder + QStringLiteral("/install.sh");
    if (!QFileInfo::exists(script))
        return tr("The installation script was not found.");
    // The script runs with administrator rights: anyone who could change it, or swap a folder on
    // its way, would own the machine. So every folder up to "/" must be root's alone.
    const QString dir = QFileInfo(folder).canonicalFilePath();
    bool safe = !dir.isEmpty() && QFileInfo(script).canonicalFilePath() == dir + QStringLiteral("/install.sh") &&
                ownedByRootAndClosed(script) && ownedByRootAndClosed(dir);
    for (QString above = QFileInfo(dir).path(); safe && above != dir; above = QFileInfo(above).path()) {
        safe = ownedByRootAndClosed(above, true);
        if (above == QLatin1String("/"))
            break;
    }
    if (!safe)
        return tr("The installation script or its folder may be changed by other users, so it is not run.");
    return QString();
}

void ui_setupWizard::setNext(bool enabled)
{
    if (QAbstractButton* next = button(QWizard::NextButton))
        next->setEnabled(enabled);
}

void ui_setupWizard::on_rButtonAccept_clicked()
{
    setNext(ui->rButtonAccept->isChecked());
}

void ui_setupWizard::on_rButtonDecline_clicked()
{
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
    ui->pButtonInstallDriver->setEnabled(!busy && ui->lineEditPassword->text().size() > 2);
    button(QWizard::BackButton)->setEnabled(!busy);
    setNext(!busy);
    ui->pButtonInstallDriver->setText(busy ? tr("Installing Driver") + QStringLiteral("...") : tr("Install Driver"));
}

void ui_setupWizard::on_pButtonInstallDriver_clicked()
{
    const QString title = tr("Error installing driver.");
    const QString folder = driverFolder();
    const QString unsafe = unsafeScriptReason(folder);
    if (!unsafe.isEmpty()) {
        ui->lineEditPassword->clear();
        UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, title, unsafe + QStringLiteral(" ") + tr("Please try again or start the process manually from the application folder."));
        return;
    }
    setBusy(true);
    installErrors.clear();
    auto* p = new QProcess(this);
    process = p;
    p->setWorkingDirectory(QFileInfo(folder).canonicalFilePath());  // the path that was checked
    connect(p, &QProcess::readyReadStandardError, this, &ui_setupWizard::readProcessErrors);
    // -k: always ask, so the password typed here is the one that counts; -p "": no prompt text
    // mixed into the error output; -S: the password comes on standard input, never as an argument.
    p->start(QStringLiteral("sudo"),
             {QStringLiteral("-k"), QStringLiteral("-S"), QStringLiteral("-p"), QString(), QStringLiteral("sh"),
              QStringLiteral("install.sh")},
             QIODevice::ReadWrite);
    QPointer<QProcess> guard(p);
    const bool started = waitFor([guard]() { return !guard || guard->state() == QProcess::Running ||
                                                    guard->error() == QProcess::FailedToStart; },
                                 p, SIGNAL(stateChanged(QProcess::ProcessState)), timeLimitMs) &&
                         guard && guard->state() == QProcess::Running;
    if (!started) {
        ui->lineEditPassword->clear();
        setBusy(false);
        stopElevated(guard);
        UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, title,
                                     replaceNames(tr("$APPLICATION was not able to start the install process.")) +
                                         QStringLiteral(" ") + tr("Please try again or start the process manually from the application folder."));
        return;
    }
    p->write(ui->lineEditPassword->text().toUtf8() + '\n');
    p->closeWriteChannel();
    ui->lineEditPassword->clear();  // the password lives no longer than the attempt
    const bool finished = waitFor([guard]() { return !guard || guard->state() == QProcess::NotRunning; }, p,
                                  SIGNAL(finished(int, QProcess::ExitStatus)), timeLimitMs);
    if (!finished)
        stopElevated(guard);  // never left running with administrator rights in the background
    readProcessErrors();
    const bool success = finished && guard && guard->exitStatus() == QProcess::NormalExit && guard->exitCode() == 0;
    if (success) {
        QString text = replaceNames(tr("The driver was installed successfully. Please continue with the setup of "
                                       "$APPLICATION, and reboot the computer afterwards."));
        if (osMinorVersion > 12)
            text += QStringLiteral("\n\n") +
                    tr("Note: Your OS may require to confirm the installed driver. After reboot, go to the security "
                       "settings of the computer and confirm the driver if necessary.");
        UserPrompt::instance()->tell(nullptr, QMessageBox::Information, tr("Finished installing driver."), text);
    } else {
        const bool wrongPassword = installErrors.contains(QStringLiteral("incorrect password")) ||
                                   installErrors.join(QString()).contains(QStringLiteral("incorrect password"));
        const QString reason = wrongPassword
                                   ? tr("Wrong password entered.")
                                   : replaceNames(tr("$APPLICATION was not able to complete the install process."));
        UserPrompt::instance()->tell(nullptr, QMessageBox::Warning, title,
                                     reason + QStringLiteral(" ") + tr("Please try again or start the process manually from the application folder."));
    }
    installErrors.clear();
    if (guard)
        guard->deleteLater();
    setBusy(false);
}

void ui_setupWizard::readProcessErrors()
{
    if (!process)
        return;
    QByteArray bytes = process->readAllStandardError();
    if (bytes.isEmpty())
        return;
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    installErrors.append(QString::fromUtf8(bytes).trimmed());
    qDebug() << "error(s) driver installation: " << installErrors;
}
