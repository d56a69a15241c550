/*
 * Runs one firmware update as a chain of asynchronous gauge commands. loadFile checks the file
 * against the gauge; start() pauses polling and asks for the boot loader mode; each answer's
 * handler then issues the next command until every page record is written, the gauge is restarted
 * and the version it reports is compared with the file's. Every command goes through step(), which
 * rearms the single-shot watchdog and tags the answer callback with a fresh stepSerial. Any later
 * bump of the serial (time-out, settle wait, finish) turns an older callback into a no-op.
 * finish() is the only place that clears running, and loadFile must come before start().
 */
#include "firmwareupdate.h"

#include "device.h"

#include <QDebug>
#include <QFile>

// parent is kept in its own member as well as being handed to QObject.
firmwareUpdate::firmwareUpdate(QObject* parent) : QObject(parent), parent(parent)
{
    // Single-shot because step() rearms it for each command, so it times the wait for one answer,
    // not the whole update.
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [this]() {
        qDebug() << Q_FUNC_INFO << "no answer in time:" << watchdogFailure;
        ++stepSerial;  // the late answer, if any, is ignored
        // watchdogFailure is the message step() stored for the command that timed out, e.g. "Flash
        // erase failed." when the erase got no answer.
        abortUpdate(watchdogFailure);
    });
}

firmwareUpdate::~firmwareUpdate()
{
    // Only while running: after a success or an abort the polling has already been resumed, and
    // after a lost gauge there is nothing to resume.
    if (running && target)
        target->unpauseReading();
}

QString firmwareUpdate::loadFile(QPointer<device> dev, const QString& fileName)
{
    // Stored before any check, so target is set even when the file is rejected, and start() works
    // on whatever the last loadFile left.
    target = dev;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return tr("Can not open update file.");
    // parse() reports problems through file.error, not a return value; an empty error means
    // file.pages holds usable records.
    file.parse(f.readAll());
    if (!file.error.isEmpty())
        return file.error;
    if (!target)
        return tr("The device is no longer connected.");
    if (!firmwarefile::fits(file.Type, file.HWv, target->getType(), target->getHardwareVersion()))
        return tr("The update file is not compatible with this type of device.");
    // Flashing while windows poll the gauge would interleave their requests with the boot loader's.
    for (int source = 0; source < device::numSources; ++source) {
        if (target->getMeasureUsers(source) > 0)
            return tr("The device is being measured. Stop its measurements before updating the firmware.");
    }
    // Kept for verifyVersion(), which compares it with what the restarted gauge reports.
    firmwareVersion = file.SWv;
    return QString();
}

int firmwareUpdate::start()
{
    Q_EMIT updateState(0);
    // Reset for each run; the serial bump voids answers from an earlier run that may still arrive.
    pageIndex = 0;
    ++stepSerial;
    running = true;
    if (target) {
        target->pauseReading();
        // Drops an earlier run's connection so targetLost is never connected twice.
        QObject::disconnect(targetGone);
        targetGone = connect(target.data(), &QObject::destroyed, this, &firmwareUpdate::targetLost);
    }
    triggerCheckBLM();
    // Progress maximum: four steps up to the erase, one per page and one for the restart. With 10
    // pages the erase reports 4, the pages 5 to 14, and the restart 15 = 10 + 5.
    return file.pages.size() + 5;
}

template <class Result>
std::function<void(Result)> firmwareUpdate::step(const char* info, const QString& failure,
                                                 std::function<void(Result)> onAnswer)
{
    // Each command gets a new serial that the returned callback remembers, so only the answer to
    // the newest command is acted upon.
    const quint64 serial = ++stepSerial;
    watchdogFailure = failure;
    watchdog.start(stepTimeoutMs);
    // A QPointer because the gauge may answer after this object is deleted; the callback then only
    // logs.
    QPointer<firmwareUpdate> self(this);
    return [self, info, serial, onAnswer](Result result) {
        if (!self) {
            qDebug() << info << "this pointer is zero";
            return;
        }
        if (serial != self->stepSerial || !self->running)
            return;  // answered after the watchdog ended the update
        // Stopped before onAnswer, which usually issues the next command and so rearms the
        // watchdog.
        self->watchdog.stop();
        onAnswer(result);
    };
}

void firmwareUpdate::settleThen(const char* slot)
{
    // The watchdog covers the wait too, so a lost gauge cannot leave the update hanging.
    const quint64 serial = ++stepSerial;
    watchdog.stop();
    // The serial bump above voids any pending answer; the lambda checks the serial again, so an
    // abort or a new run during the delay cancels the call.
    QTimer::singleShot(settleDelayMs, this, [this, serial, slot]() {
        if (serial == stepSerial && running)
            QMetaObject::invokeMethod(this, slot);
    });
}

void firmwareUpdate::triggerCheckBLM()
{
    if (!target)
        return;
    target->readBootloaderMode(step<int>("firmwareUpdate::triggerCheckBLM()::<lambda(int)>",
                                         tr("Entering bootloader mode failed."), [this](int mode) {
                                             // Mode 0 leads to entering the boot loader. Mode 1
                                             // skips that step, so progress jumps to 2 and the
                                             // erase starts at once. Any other value aborts.
                                             if (mode == 0) {
                                                 Q_EMIT updateState(1);
                                                 triggerEnterBLM();
                                             } else if (mode == 1) {
                                                 Q_EMIT updateState(2);
                                                 triggerFlashErase();
                                             } else {
                                                 abortUpdate(tr("Entering bootloader mode failed."));
                                             }
                                         }));
}

void firmwareUpdate::triggerEnterBLM()
{
    if (!target)
        return;
    target->writeBootloaderMode(step<int>("firmwareUpdate::triggerEnterBLM()::<lambda(int)>",
                                          tr("Entering bootloader mode failed."), [this](int result) {
                                              if (result != 0) {
                                                  abortUpdate(tr("Entering bootloader mode failed."));
                                                  return;
                                              }
                                              Q_EMIT updateState(2);
                                              // Waits settleDelayMs after the gauge has switched
                                              // into the boot loader, then erases.
                                              settleThen("triggerFlashErase");
                                          }));
}

void firmwareUpdate::triggerFlashErase()
{
    if (!target)
        return;
    target->flashErase(step<int>("firmwareUpdate::triggerFlashErase()::<lambda(int)>", tr("Flash erase failed."),
                                 [this](int result) {
                                     if (result != 0) {
                                         abortUpdate(tr("Flash erase failed."));
                                         return;
                                     }
                                     Q_EMIT updateState(4);
                                     triggerFlashPage();
                                 }));
}

void firmwareUpdate::triggerSwitchBaudrate()
{
    if (!target)
        return;
    target->switchBaudrate(115200, step<int>("firmwareUpdate::triggerSwitchBaudrate()::<lambda(int)>",
                                             tr("Switch baudrate failed."), [this](int result) {
                                                 if (result != 0) {
                                                     abortUpdate(tr("Switch baudrate failed."));
                                                     return;
                                                 }
                                                 Q_EMIT updateState(3);
                                                 triggerFlashErase();
                                             }));
}

void firmwareUpdate::triggerFlashPage()
{
    if (!target)
        return;
    // Past the last record the restart follows, with no further write.
    if (pageIndex >= file.pages.size()) {
        triggerRestartDevice();
        return;
    }
    target->writeFlashPage(file.pages.at(pageIndex),
                           step<int>("firmwareUpdate::triggerFlashPage()::<lambda(int)>", tr("Write flash page failed."),
                                     [this](int result) {
                                         if (result != 0) {
                                             abortUpdate(tr("Write flash page failed."));
                                             return;
                                         }
                                         ++pageIndex;
                                         // The progress value is pageIndex + 4, e.g. the first
                                         // acknowledged page reports 1 + 4 = 5.
                                         const int reached = pageIndex + 4;
                                         triggerFlashPage();  // the next command goes out first
                                         Q_EMIT updateState(reached);
                                     }));
}

void firmwareUpdate::triggerRestartDevice()
{
    if (!target)
        return;
    target->restartDevice(step<int>("firmwareUpdate::triggerRestartDevice()::<lambda(int)>",
                                    tr("Restart device failed."), [this](int result) {
                                        if (result != 0) {
                                            abortUpdate(tr("Restart device failed."));
                                            return;
                                        }
                                        // pageIndex equals the page count here, so this reports
                                        // exactly the maximum that start() returned.
                                        Q_EMIT updateState(pageIndex + 5);
                                        settleThen("triggerAfterUpdate");
                                    }));
}

void firmwareUpdate::triggerAfterUpdate()
{
    if (!target)
        return;
    // An acknowledged page is no proof of a good flash: only the version the restarted gauge
    // reports is. Queued behind the restart, so it is read once the line is back.
    target->readFirmwareVersion(step<QString>("firmwareUpdate::triggerAfterUpdate()::<lambda(QString)>",
                                              tr("The firmware version could not be read after the restart."),
                                              [this](const QString& reported) { verifyVersion(reported); }));
}

void firmwareUpdate::verifyVersion(const QString& reported)
{
    // An empty answer counts as a failed read, not as a version mismatch.
    if (reported.isEmpty()) {
        abortUpdate(tr("The firmware version could not be read after the restart."));
        return;
    }
    if (reported != firmwareVersion) {
        abortUpdate(tr("The device reports firmware version %1 after the restart, not %2 of the update file.")
                        .arg(reported, firmwareVersion));
        return;
    }
    // finish() runs before the signal so that isRunning() is already false when listeners react,
    // e.g. a wizard that refuses to close while an update runs.
    finish();
    target->triggerUpdateConfiguration();
    target->unpauseReading();
    Q_EMIT fwuFinished();
}

void firmwareUpdate::finish()
{
    // Shared by success, abort and loss: clears running, voids any outstanding answer or settle
    // timer through the serial bump, stops the watchdog and stops watching for the gauge's
    // destruction.
    running = false;
    ++stepSerial;
    watchdog.stop();
    QObject::disconnect(targetGone);
}

void firmwareUpdate::abortUpdate(const QString& msg)
{
    if (!target)
        return;
    finish();
    target->triggerUpdateConfiguration();
    target->unpauseReading();
    Q_EMIT error(msg);
}

void firmwareUpdate::targetLost()
{
    // The target is already gone here, so unlike abortUpdate there is no polling to resume and no
    // configuration to refresh.
    if (!running)
        return;
    finish();
    Q_EMIT error(tr("The connection to the device was lost during the update."));
}
