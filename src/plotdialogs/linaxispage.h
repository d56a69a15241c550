#pragma once
// Range of a linear pressure axis in whole numbers of the display unit; the upper bound
// stays at least 1 above the lower.

#include "axispage.h"

#include <memory>

namespace Ui {
class ui_axis_pressure_lin;
}

class ui_axis_pressure_lin : public AxisPageBase
{
    Q_OBJECT
public:
    explicit ui_axis_pressure_lin(QWidget* parent = nullptr);
    ~ui_axis_pressure_lin() override;

    void setRange(double lower, double upper) override;
    void restoreDefaults() override;
    void updatePlot();

public Q_SLOTS:
    void sliderMoved(int value) override;
    void spinBoxValueChanged(double value) override;

private:
    // Default range in the display unit; the relative one while the plot shows relative pressure.
    QPair<double, double> defaultRange() const;

    std::unique_ptr<Ui::ui_axis_pressure_lin> ui;
};
