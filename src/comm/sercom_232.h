#pragma once
// Serial-port transport: the worker loop owns the QSerialPort, opens and re-opens it, switches the
// baud rate per task, keeps the quiet time, writes each request and collects its answer.

#include "sercom.h"

class QSerialPort;

class sercom_232 : public sercom
{
    Q_OBJECT
public:
    explicit sercom_232(QObject* parent = nullptr);
    ~sercom_232() override;

    // True when the system lists a port with exactly this name, description and manufacturer.
    bool isPortPresent(QString portName, QString description, QString manufacturer);

protected:
    void run() override;

private:
    struct runState;

    // The steps of the worker loop. Under portLock: takeNextTask (waits for work; false on a
    // stop request), openPort (false: the first opening failed, fatalError emitted and portLock
    // released) and switchBaudrate. The exchange runs without the lock.
    bool takeNextTask(runState& w);
    void giveUpTask(runState& w);
    bool openPort(runState& w);
    QString openFailureText(int errorCode) const;
    void switchBaudrate(runState& w);
    sc_resp exchange(runState& w, bool& lineError);
    // Returns what was discarded.
    QByteArray purgeInput(QSerialPort& port);
    void writeRequest(QSerialPort& port, const QByteArray& request);
    // False when no byte came within the budget of 1 ms polls.
    bool waitFirstByte(QSerialPort& port, int budgetPolls, QByteArray& buffer);
    void readUntilCarriageReturn(QSerialPort& port, QByteArray& buffer);
    // The frame up to its carriage return, without leading non-digits; the rest is logged.
    static QByteArray trimAnswer(QByteArray buffer, const QByteArray& request);
    // Reopen delay and the unplug check.
    void afterExchange(runState& w, int reopenDelayMs, bool failed);
    // Sleeps in short steps so a stop request is seen promptly.
    void sleepMs(int ms);
};
