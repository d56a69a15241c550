#pragma once
// One started measurement: its interval and one measureData per channel, which it owns.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include "measuredata.h"

class measurementManager;

class measure : public QObject
{
public:
    explicit measure(qint32 intervalMs, QObject* parent = nullptr);
    // Deletes every measureData still alive; a measure deleted while running is stopped first and
    // its interface load released.
    ~measure() override;

    qint32 interval = -1;    // ms
    qint64 startTime = 0;    // ms since the epoch, set by measurementManager::startMeasure; time 0 of every channel
    QVector<QPointer<measureData>> data;

private:
    friend class measurementManager;
    struct channelLoad_t
    {
        QString interfaceId;
        qint32 load = 0;
    };
    QPointer<measurementManager> manager;
    QList<channelLoad_t> recordedLoads;  // what startMeasure added, released by stopMeasure
    bool started = false;
    bool stopped = false;
};
