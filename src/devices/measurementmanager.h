#pragma once
// Creates, starts and stops measurements and keeps the share of each interface's time (in
// thousandths) that running channels occupy.

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include "measure.h"
#include "measurecfg.h"

class measurementManager : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 loadBudget = 950;       // thousandths of an interface's time
    static constexpr double intervalFactor = 1.2;
    static constexpr double intervalMargin = 0.01;  // s

    explicit measurementManager(QObject* parent = nullptr);
    ~measurementManager() override;

    measure* createMeasure(QList<measureCfg> cfgs, qint32 intervalMs);
    void startMeasure(QPointer<measure> m);
    void stopMeasure(QPointer<measure> m);
    qint32 getMaxInterfaceLoad(QList<measureCfg> cfgs, qint32 intervalMs);
    float getMinimumInterval(QList<measureCfg> cfgs);
    int getNumOfRunningMeasures() const { return measures.size(); }

    // Load of the running channels on one interface (0 when none ever ran there).
    qint32 getInterfaceLoad(const QString& interfaceId) const { return interfaceLoad.value(interfaceId, 0); }
    bool hasInterfaceLoad(const QString& interfaceId) const { return interfaceLoad.contains(interfaceId); }

    // Load of one channel of enquiry duration durationMs polled every intervalMs.
    static qint32 channelLoad(qint32 durationMs, qint32 intervalMs);

private:
    friend class measure;
    void releaseLoads(measure* m);
    void forgetMeasure(measure* m);

    QList<measure*> measures;
    QMap<QString, qint32> interfaceLoad;
};

// The process-wide instance, created by start-up.
extern measurementManager* g_measurementManager;
