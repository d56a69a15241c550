// Read-all, write-all and factory reset of the settings dialog.

#include "device_settings.h"

#include "device_settings_baseclass.h"
#include "ui_ui_device_settings.h"
#include "userprompt.h"

#include <QDebug>

namespace {
// A page that has already been destroyed gives an empty name, so the timeout log can still print a
// line for it.
QString pageName(const QPointer<ui_device_settings_baseclass>& page)
{
    return page ? page->getName() : QString();
}

// One line per answer in arrival order; a failed answer without text gets the template with the
// page's name, and no line when that page is gone.
QString failureText(const QList<ui_device_settings::pageAnswer>& answers, const QString& templ)
{
    QStringList lines;
    for (const auto& a : answers) {
        if (!a.err)
            continue;
        // A page's own message takes precedence over the template. For example, a failed answer
        // "X" and a failed empty answer from page "Pressure" give "X\nRead command for Pressure
        // failed.".
        if (!a.msg.isEmpty())
            lines << a.msg;
        else if (a.page)
            lines << QString(templ).replace(QLatin1String("$TASKNAME"), a.page->getName());
    }
    return lines.join(QLatin1Char('\n'));
}
}  // namespace

void ui_device_settings::on_pushButtonRead_clicked()
{
    read();
}

void ui_device_settings::on_pushButtonWrite_clicked()
{
    write();
}

// Answers from the previous read-all are dropped first. With no pages the dialog is neither
// disabled nor timed, and no message appears. One shared timer bounds the whole read-all; if it
// expires, answersTimedOut reports the pages still waiting.
void ui_device_settings::read()
{
    ui->groupBoxProfileInfo->hide();
    readAnswers.clear();
    awaitingRead.clear();
    if (pages.isEmpty())
        return;
    setEnabled(false);
    for (ui_device_settings_baseclass* page : qAsConst(pages)) {
        awaitingRead.append(page);
        page->read();
        // UniqueConnection stops a second read-all from adding another connection while an earlier
        // one is still in place, so one answer is counted only once.
        connect(page, &ui_device_settings_baseclass::readStatus, this, &ui_device_settings::readFeedback,
                Qt::UniqueConnection);
    }
    answerTimer.start(answerTimeLimitMs);
}

void ui_device_settings::readFeedback(bool errorFlg, QString msg)
{
    auto* page = qobject_cast<ui_device_settings_baseclass*>(sender());
    if (!page)
        return;
    // Disconnecting at once keeps repeated or late signals from this page away until the next
    // read-all reconnects it.
    disconnect(page, &ui_device_settings_baseclass::readStatus, this, &ui_device_settings::readFeedback);
    // A page the timeout has already reported is no longer listed, so its late answer is ignored
    // here.
    if (!awaitingRead.removeOne(page))
        return;  // not asked in this read-all (or already counted as timed out)
    readAnswers.append({page, msg, errorFlg});
    qDebug() << "read" << page->getName() << (errorFlg ? "true" : "false") << msg;
    qDebug() << readAnswers.size() << pages.size();
    if (awaitingRead.isEmpty())
        finishRead();
}

void ui_device_settings::finishRead()
{
    // The timer is shared with write-all: it is stopped only when no write is waiting, so a write
    // started in the meantime stays bounded.
    if (awaitingWrite.isEmpty())
        answerTimer.stop();
    const QString failures = failureText(readAnswers, tr("Read command for $TASKNAME failed."));
    setEnabled(true);
    if (!failures.isEmpty())
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Error"), failures);
    else
        UserPrompt::instance()->tell(this, QMessageBox::Information, tr("Success"),
                                     tr("All settings successfully read."));
}

void ui_device_settings::write()
{
    // Only pages whose isChanged is true are written and awaited.
    pendingWrites = 0;
    writeAnswers.clear();
    awaitingWrite.clear();
    setEnabled(false);
    for (ui_device_settings_baseclass* page : qAsConst(pages)) {
        if (!page->isChanged())
            continue;
        awaitingWrite.append(page);
        page->write();
        qDebug() << "Write on: " << page->getName();
        ++pendingWrites;
        connect(page, &ui_device_settings_baseclass::writeStatus, this, &ui_device_settings::writeFeedback,
                Qt::UniqueConnection);
    }
    // With nothing changed, the dialog is enabled again at once and no timer is started.
    if (pendingWrites == 0) {
        setEnabled(true);
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("No settings changed"),
                                     tr("You have not changed any settings. Therefore no write command was "
                                        "executed."));
    } else {
        answerTimer.start(answerTimeLimitMs);
    }
    qDebug() << "Start writing on " << pendingWrites << "elements";
}

void ui_device_settings::writeFeedback(bool errorFlg, QString msg)
{
    auto* page = qobject_cast<ui_device_settings_baseclass*>(sender());
    if (!page)
        return;
    disconnect(page, &ui_device_settings_baseclass::writeStatus, this, &ui_device_settings::writeFeedback);
    if (!awaitingWrite.removeOne(page))
        return;
    writeAnswers.append({page, msg, errorFlg});
    qDebug() << "write" << page->getName() << (errorFlg ? "true" : "false") << msg;
    qDebug() << writeAnswers.size() << pendingWrites;
    if (awaitingWrite.isEmpty())
        finishWrite();
}

void ui_device_settings::finishWrite()
{
    // The timer is stopped only when no read is still waiting.
    if (awaitingRead.isEmpty())
        answerTimer.stop();
    const QString failures = failureText(writeAnswers, tr("Write command for $TASKNAME failed."));
    QStringList successes;
    for (const auto& a : qAsConst(writeAnswers)) {
        if (!a.err && a.page)
            successes << tr("Write command for $TASKNAME executed with success.")
                             .replace(QLatin1String("$TASKNAME"), a.page->getName());
    }
    setEnabled(true);
    // When any write fails, only the failures are shown and the success lines are dropped.
    if (!failures.isEmpty())
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Error"), failures);
    else
        UserPrompt::instance()->tell(this, QMessageBox::Information, tr("Success"),
                                     successes.join(QLatin1Char('\n')));
}

void ui_device_settings::answersTimedOut()
{
    // A page that never answers is reported as failed instead of leaving the dialog disabled.
    const bool reading = !awaitingRead.isEmpty();
    // Both flags are taken before the lists are cleared. Clearing first lets each finish call see
    // the other list empty and stop the timer, and any answer arriving later fails removeOne and
    // is dropped.
    const bool writing = !awaitingWrite.isEmpty();
    for (const auto& page : qAsConst(awaitingRead)) {
        if (page)
            disconnect(page, &ui_device_settings_baseclass::readStatus, this, &ui_device_settings::readFeedback);
        qDebug() << Q_FUNC_INFO << "no read answer from" << pageName(page);
        // An empty message makes failureText use the template; a page that is gone adds no line.
        readAnswers.append({page, QString(), true});
    }
    for (const auto& page : qAsConst(awaitingWrite)) {
        if (page)
            disconnect(page, &ui_device_settings_baseclass::writeStatus, this, &ui_device_settings::writeFeedback);
        qDebug() << Q_FUNC_INFO << "no write answer from" << pageName(page);
        writeAnswers.append({page, QString(), true});
    }
    awaitingRead.clear();
    awaitingWrite.clear();
    if (reading)
        finishRead();
    if (writing)
        finishWrite();
}

// Returns at the first changed page; with no pages it returns false.
bool ui_device_settings::isAnyPageChanged()
{
    for (ui_device_settings_baseclass* page : qAsConst(pages)) {
        if (page->isChanged())
            return true;
    }
    return false;
}

void ui_device_settings::on_pushButtonFactoryReset_clicked()
{
    const auto answer = UserPrompt::instance()->ask(
        this, tr("Factory Reset"), tr("Are you sure you want to reset all settings to factory condition?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // Anything but an explicit Yes, including closing the prompt, leaves every page untouched.
    if (answer != QMessageBox::Yes)
        return;
    for (ui_device_settings_baseclass* page : qAsConst(pages))
        page->setFactoryDefaults();
    // Only pages that now report a change are written, so if the defaults match the shown values
    // the user gets the "No settings changed" warning.
    write();
}
