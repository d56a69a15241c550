#pragma once
// Updates one gauge from one update file through its boot loader: read the mode, enter the boot
// loader, erase, write every flash record, restart, let the gauge read its identity again.
// Reports progress steps, completion and failure by signals; shows nothing itself. Success means
// the gauge reports the file's firmware version after the restart.

#include "firmwarefile.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

class device;

class firmwareUpdate : public QObject
{
    Q_OBJECT

public:
    explicit firmwareUpdate(QObject* parent = nullptr);
    // Resumes the gauge's polling when an update is still running.
    ~firmwareUpdate() override;

    // Empty on success, else the reason the file cannot be used for this gauge.
    QString loadFile(QPointer<device> dev, const QString& fileName);
    // Returns the progress maximum (records + 5). Emits exactly one fwuFinished() or error().
    int start();
    QString getFirmwareVersion() const { return firmwareVersion; }
    bool isRunning() const { return running; }

    // Longest wait for one answer of the gauge; longer than the driver's time-out with its resends.
    void setStepTimeout(int ms) { stepTimeoutMs = ms; }
    // Pauses before the erase after entering the boot loader and after the restart.
    void setSettleDelay(int ms) { settleDelayMs = ms; }

Q_SIGNALS:
    void updateState(int percent);
    void fwuFinished();
    void error(QString msg);

public Q_SLOTS:
    void triggerEnterBLM();
    void triggerFlashErase();
    void triggerSwitchBaudrate();
    void triggerFlashPage();
    void triggerRestartDevice();
    void triggerAfterUpdate();

private:
    void triggerCheckBLM();
    void abortUpdate(const QString& msg);
    void targetLost();
    // Arms the watchdog for one outstanding command; a late answer after it fired is dropped.
    template <class Result>
    std::function<void(Result)> step(const char* info, const QString& failure, std::function<void(Result)> onAnswer);
    void verifyVersion(const QString& reported);
    void settleThen(const char* slot);
    void finish();

    QPointer<device> target;
    firmwarefile file;
    QObject* parent;
    int pageIndex = 0;
    QString firmwareVersion;

    bool running = false;
    quint64 stepSerial = 0;
    int stepTimeoutMs = 20000;
    int settleDelayMs = 3000;
    QTimer watchdog;
    QString watchdogFailure;
    QMetaObject::Connection targetGone;
};
