#pragma once
// Serial-port transport: the worker loop owns the QSerialPort, opens and re-opens it, switches the
// baud rate per task, keeps the quiet time, writes each request and collects its answer.

#include "sercom.h"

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
    // Sleeps in short steps so a stop request is seen promptly.
    void sleepMs(int ms);
};
