#pragma once
// Range of a logarithmic pressure axis: a decade slider and an E-notation spin box per bound;
// every change reaches the plot at once, the lower bound always stays below the upper.

#include "axispage.h"

#include <memory>

namespace Ui {
class ui_axis_pressure_log;
}

class ui_axis_pressure_log : public AxisPageBase
{
    Q_OBJECT
public:
    explicit ui_axis_pressure_log(QWidget* parent = nullptr);
    ~ui_axis_pressure_log() override;

    void setRange(double lower, double upper) override;
    void restoreDefaults() override;
    void updatePlot();

    double lowerBound() const;
    double upperBound() const;

public Q_SLOTS:
    void sliderMoved(int value) override;
    void spinBoxValueChanged(double value) override;

private:
    void splitSpinValues();
    QPair<double, double> defaultRange() const;

    std::unique_ptr<Ui::ui_axis_pressure_log> ui;
    double minMantissa = 0.0;
    int minExponent = 0;
    double maxMantissa = 0.0;
    int maxExponent = 0;
};
