#include "simports.h"

#include <QMutexLocker>

void SimPortEnumerator::addPort(const QString& portName, const QString& description, const QString& manufacturer,
                                quint16 vid, quint16 pid)
{
    QMutexLocker l(&lock_);
    portInfo_t p;
    p.portName = portName;
    p.description = description;
    p.manufacturer = manufacturer;
    p.vid = vid;
    p.pid = pid;
    ports_.append(p);
}

void SimPortEnumerator::dropPort(const QString& portName)
{
    QMutexLocker l(&lock_);
    for (int i = ports_.size() - 1; i >= 0; --i)
        if (ports_.at(i).portName == portName)
            ports_.removeAt(i);
}

void SimPortEnumerator::clear()
{
    QMutexLocker l(&lock_);
    ports_.clear();
}

QList<portInfo_t> SimPortEnumerator::availablePorts()
{
    QMutexLocker l(&lock_);
    return ports_;
}
