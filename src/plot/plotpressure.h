/*
 * Declares the pressure plot's constructor and its slots for pressure, leakage-rate and
 * pumping-speed unit changes; the pressure unit is held as a name and a scale factor.
 */
#pragma once

#include "plot.h"

#include <QPair>
#include <QString>

// The pressure-over-time plot of a measurement window.
class PlotPressure : public Plot
{
    Q_OBJECT
public:
    explicit PlotPressure(QWidget* parent = nullptr);
    ~PlotPressure() override;

    void resetPressureAxis(QPair<QString, double> unit);

public Q_SLOTS:
    void pressureUnitChanged(QPair<QString, double> unit);
    void leakageRateUnitChaged(QPair<QString, double> unit);
    void pumpingSpeedUnitChanged(QPair<QString, double> unit);

private:
    QPair<QString, double> pressureUnit;
};
