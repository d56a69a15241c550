#ifndef LMWDATA_H
#define LMWDATA_H

#include "lmwmarker.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include "sampleseries.h"

#include <array>
#include <limits>
#include <memory>

struct SeriesScan;

// Everything a stored curve holds. Kept apart from the QObject so that lmwPlot::copy() takes
// every field in one assignment: a field added here is copied without further ado; one declared
// in lmwCurve itself would not be (its size is checked for that).
struct lmwCurveFields
{
    bool curveFlag = false;
    bool hasTimestamps = false;
    QString type;
    QString serialNumber;
    QString interfaceType;
    QString portName;
    QString baudrate;
    QString address;
    QString hardwareVersion;
    QString firmwareVersion;
    QString name;
    qint32 intervalMs = 0;
    QColor color = QColor(Qt::black);
    // recipient volume (l), then x (s), y (base unit), width, height; NaN volume = no marking
    std::array<double, 5> leakageRateData{{std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0, 0.0}};
    qint8 auxByte = 0;
    double rangeMin = 0.0;
    double rangeMax = 0.0;
    double auxValue = 20.0;
    // Copies share their blocks with the series they came from (see sampleSeries).
    sampleSeries<double> values;
    sampleSeries<double> timestamps;
    sampleSeries<int> flags;
    sampleSeries<double> errorTimes;
    // The samples scanned for display (deviceLoadedData::scanCurves), or null.
    std::shared_ptr<const SeriesScan> scan;
};

// One stored curve: gauge identity, appearance and all samples. Its fields live in
// lmwCurveFields; declare new ones there.
class lmwCurve : public QObject, public lmwCurveFields
{
    Q_OBJECT
public:
    lmwCurve();
    ~lmwCurve() override;
};

// A plot's settings and user markers: everything of a plot but its curves, which it owns. Apart
// from the QObject for the same reason as lmwCurveFields: a field added here is copied.
struct lmwPlotFields
{
    qint64 startTime = 0;
    int plotType = 0;
    int flagB = 0;
    QString title;
    QString footer;
    qint32 intervalMs = -1;
    QList<lmwMarker> markers;
};

// One plot of a document with its curves, settings and user markers. Owns its curves. Its other
// fields live in lmwPlotFields; declare new ones there.
class lmwPlot : public QObject, public lmwPlotFields
{
    Q_OBJECT
public:
    lmwPlot();
    ~lmwPlot() override;

    QVector<QPointer<lmwCurve>> curves;

    // A new plot (owned by the caller) with copies of every field and curve; the curves share
    // their sample blocks with this plot's, so nothing long is copied.
    lmwPlot* copy() const;
};

// A measurement document: its plots in file order. Owns its plots.
class lmwData : public QObject
{
    Q_OBJECT
public:
    lmwData();
    ~lmwData() override;

    qint16 formatWord = 0;
    qint16 formatExtra = 0;
    QVector<QPointer<lmwPlot>> plots;

    // Set by the readers: a file whose checksum did not match, or whose data area ended early,
    // is still loaded, but the user has to be told and such a file must not be treated as a
    // clean copy (e.g. a recovery file must not be deleted).
    bool checksumOk = true;
    bool dataComplete = true;
    QStringList warnings;
    // Parts of a sound file that were left out (an imported line whose date cannot be right):
    // the load is still complete and clean, but the user is told.
    QStringList notes;

    bool isCleanLoad() const { return checksumOk && dataComplete; }

    // The readers run on pool threads, whose objects would otherwise keep that thread's affinity
    // (no event loop there, so a deleteLater would never run). Called by the reader from the
    // thread that created the plots and curves: gives them the thread this tree lives in.
    void adoptPlotsAndCurves();
};

#endif // LMWDATA_H
