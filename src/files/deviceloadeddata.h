#ifndef DEVICELOADEDDATA_H
#define DEVICELOADEDDATA_H

#include "device.h"
#include "measuredata.h"

#include <array>
#include <memory>

class lmwCurve;
class lmwData;
struct devAttributes_t;
struct SeriesScan;

// Stands for a curve loaded from a file, so that it travels the same road as live readings.
// Never connected; every gauge operation keeps the base behaviour and answers nothing.
class deviceLoadedData : public device
{
    Q_OBJECT
public:
    // Copies everything it needs out of `curve`; keeps no pointer to it.
    deviceLoadedData(lmwCurve* curve, QObject* parent);
    ~deviceLoadedData() override;

    // Scans the samples of every curve of a tree for display, the curves side by side on the
    // thread pool, so that the devices and plot curves made of them have nothing left to scan on
    // the GUI thread. Only for a tree nothing else uses yet: the load task calls it once the file
    // is read. Without the memory for it, no curve keeps a scan (each device then scans its own).
    static void scanCurves(lmwData* data) noexcept;

    measureData* getMeasureData() { return &series; }
    // Recipient volume, then x, y, width and height of the marking; NaN volume = no marking.
    std::array<double, 5> getLeakageRateData() const { return leakageRateData; }
    // The scan of the stored samples, for the plot curve that shows them.
    std::shared_ptr<const SeriesScan> preparedScan() const { return scan; }

private:
    measureData series;
    std::array<double, 5> leakageRateData{{0.0, 0.0, 0.0, 0.0, 0.0}};
    std::unique_ptr<devAttributes_t> ownAttributes;
    std::shared_ptr<const SeriesScan> scan;
};

#endif // DEVICELOADEDDATA_H
