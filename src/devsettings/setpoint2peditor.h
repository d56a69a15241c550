#pragma once
// The wizard's editor of one two-point set point: the relay switches off when the falling pressure
// reaches set point - h and on again when the rising pressure reaches set point + h. In automatic
// mode h keeps its ratio to the set point.

#include "setpointbase.h"

#include <memory>

class QScienceSpinBox;
namespace Ui {
class ui_setpoint2p;
}

struct SetpointParameter2p
{
    qint32 relay = 1;
    double setpoint = 10.0;
    bool automaticHysteresis = true;
    double maxHysteresisPercent = 90.0;
    double hysteresis = 1.0;
};

class ui_setpoint2p : public SetpointSwitchpointBase
{
    Q_OBJECT

public:
    explicit ui_setpoint2p(QWidget* parent = nullptr);
    ~ui_setpoint2p() override;

    void setRange(double min, double max);
    void setParameter(SetpointParameter2p p);
    SetpointParameter2p parameter() const { return current; }
    void reset();

public Q_SLOTS:
    void updateCurrentValues(double value);
    void updateHysteresisMode(int index);
    void showSP(bool on);

private:
    void updateCurves();
    void hysteresisFromFactor();
    void setHysteresisConnected(bool on);

    std::unique_ptr<Ui::ui_setpoint2p> ui;
    QScienceSpinBox* setpointSpinBox = nullptr;
    QScienceSpinBox* hysteresisSpinBox = nullptr;
    SetpointParameter2p current;
    SetpointParameter2p initial;
    QColor color;
    int colorIndex = 0;
    double hysteresisFactor = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    setpointCycle cycle;
    double offPressure = 0.0;
    double onPressure = 0.0;
};
