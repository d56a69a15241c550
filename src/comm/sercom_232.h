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

    // True when the system lists a port with exactly this name, description and manufacturer,
    // or when a stop request came before the list (worker thread).
    bool isPortPresent(QString portName, QString description, QString manufacturer);

protected:
    void run() override;

private:
    struct runState;
    // Late answers counted per address; more are not waited for.
    static constexpr int maxLateAnswers = 4;

    // The steps of the worker loop. Under portLock: takeNextTask (waits for work; false on a
    // stop request), openPort (false: the first opening failed, fatalError emitted and portLock
    // released) and switchBaudrate. The exchange and every port list (which can take long) run
    // without the lock.
    bool takeNextTask(runState& w);
    void giveUpTask(runState& w);
    bool openPort(runState& w);
    QString openFailureText(int errorCode) const;
    void switchBaudrate(runState& w);
    sc_resp exchange(runState& w, bool& lineError);
    // Returns what was discarded: everything received before the request goes out.
    QByteArray purgeInput(QSerialPort& port);
    void writeRequest(QSerialPort& port, const QByteArray& request);
    // Appends to buffer until it holds bytes; false when none came within the budget of 1 ms
    // polls (budget is left at what remains).
    bool waitForBytes(QSerialPort& port, int& budget, QByteArray& buffer);
    void readUntilCarriageReturn(QSerialPort& port, QByteArray& buffer);
    // The request's answer frame out of buffer (see answerframes.h); waits within the remaining
    // budget while a late answer may stand in front of it. Frames in front of the answer are
    // appended to `late`; what is left is logged.
    QByteArray takeAnswer(runState& w, QByteArray& buffer, int& budget, QByteArray& late);
    // Late-answer bookkeeping: the current request's address owes one more; a frame was heard.
    void oweAnswer(runState& w);
    static void heard(runState& w, const QByteArray& frame);
    static void heardIn(runState& w, QByteArray bytes);
    // Reopen delay and the unplug check.
    void afterExchange(runState& w, int reopenDelayMs, bool failed);
    // Sleeps in short steps so a stop request is seen promptly.
    void sleepMs(int ms);
};
