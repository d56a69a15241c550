/*
 * Declares the widget that edits one three-point set point and the parameter set it works on. With
 * the defaults, the set point is 10, both hysteresis values are 1, automatic hysteresis is on and
 * the percent limit is 90. The widget holds a current and an initial parameter set, two hysteresis
 * factors, a minimum and a maximum, and the example cycle its relay traces are drawn on.
 */
#pragma once
// The wizard's editor of one three-point set point driving two relays: relay 1 works between the
// set point and set point + h1, relay 2 between set point - h2 and the set point.

#include <QWidget>
#include <memory>

#include "setpointbase.h"

class QScienceSpinBox;
namespace Ui {
class ui_setpoint3p;
}

struct SetpointParameter3p
{
    qint32 relay = 1;
    double setpoint = 10.0;
    bool automaticHysteresis = true;
    double maxHysteresisPercent = 90.0;
    double hysteresis1 = 1.0;
    double hysteresis2 = 1.0;
};

class ui_setpoint3p : public QWidget
{
    Q_OBJECT

public:
    explicit ui_setpoint3p(QWidget* parent = nullptr);
    ~ui_setpoint3p() override;

    void setPlotPointer(QwtPlot* pressure, QwtPlot* relais);
    void setRange(double min, double max);
    void setParameter(SetpointParameter3p p);
    // Returns a copy, so later edits in the widget do not change a set a caller already holds.
    SetpointParameter3p parameter() const { return current; }
    void reset();

    SetpointSwitchpointBase* relay1() const { return relay1Items; }
    SetpointSwitchpointBase* relay2() const { return relay2Items; }

public Q_SLOTS:
    void updateCurrentValues(double value);
    void updateHysteresisMode(int index);
    void showSP(bool on);

private:
    void updateCurves();
    void factorsFrom(const SetpointParameter3p& p);
    void factorsFromInitial();
    void hysteresisFromFactors();
    void setHysteresisConnected(bool on);

    std::unique_ptr<Ui::ui_setpoint3p> ui;
    SetpointSwitchpointBase* relay1Items;
    SetpointSwitchpointBase* relay2Items;
    QScienceSpinBox* setpointSpinBox = nullptr;
    QScienceSpinBox* hysteresis1SpinBox = nullptr;
    QScienceSpinBox* hysteresis2SpinBox = nullptr;
    SetpointParameter3p current;
    SetpointParameter3p initial;
    double hysteresisFactor1 = 0.0;
    double hysteresisFactor2 = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    // The example pressure cycle that the relay traces are computed on; setpointCycle::between
    // builds it.
    setpointCycle cycle;
};
