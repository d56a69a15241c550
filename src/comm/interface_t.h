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
    int status = 5;         // 5 new, 1 usable, 2 in use, 4 unplugged
};
Q_DECLARE_METATYPE(interface_t)
