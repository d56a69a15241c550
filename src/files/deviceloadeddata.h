#ifndef DEVICELOADEDDATA_H
#define DEVICELOADEDDATA_H

#include "device.h"
#include "measuredata.h"

#include <array>
#include <memory>

class lmwCurve;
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
