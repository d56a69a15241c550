#pragma once
// One serial interface as the interface list knows it. Passed by value through queued signals.

#include <QList>
#include <QMetaType>
#include <QString>

struct ioDescription_t;

struct interface_t
{
    QString identifier;     // "SP#" + port name
    QString type;           // "Serial"
    QString description;
    QString manufacturer;
    QString portName;
    QList<ioDescription_t*> ioDescriptions; // owned by the configuration
    QString settings;       // "0": automatic baud detection, else the fixed baud rate
    bool enabled = false;
    bool known = true;      // false hides it from the user's list
    // The values are the ones the interface list has always used.
    enum Status { Usable = 1, InUse = 2, Unplugged = 4, New = 5 };
    Status status = New;
};
Q_DECLARE_METATYPE(interface_t)
