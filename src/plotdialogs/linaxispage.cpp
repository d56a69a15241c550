/*
 * Sets the range of a linear axis through a pair of sliders and a pair of spin boxes joined by
 * bind, with the sliders holding the truncated whole-number value of each spin box. setRange first
 * lays out slider and spin ranges from axisrange::linLayout with signals blocked, then sets the
 * values so the usual slots run. The spin box slot keeps the bounds at least 1 apart, and each
 * accepted change goes to the plot through applyToPlot. Defaults come from Plot and are multiplied
 * by scaleFactor into the display unit.
 */
#include "linaxispage.h"

#include "axisrange.h"
#include "plot.h"
#include "ui_ui_axis_pressure_lin.h"

#include <QSignalBlocker>

using axisrange::truncated;

ui_axis_pressure_lin::ui_axis_pressure_lin(QWidget* parent)
    : AxisPageBase(parent), ui(new Ui::ui_axis_pressure_lin)
{
    ui->setupUi(this);
    // Zero decimals keep both spin boxes on whole numbers, matching the sliders.
    ui->doubleSpinBoxMin->setDecimals(0);
    ui->doubleSpinBoxMax->setDecimals(0);
    bind(ui->horizontalSliderMin, ui->horizontalSliderMax, ui->doubleSpinBoxMin, ui->doubleSpinBoxMax);
}

ui_axis_pressure_lin::~ui_axis_pressure_lin() = default;

QPair<double, double> ui_axis_pressure_lin::defaultRange() const
{
    const QPair<double, double> r = isRelativePressurePlot() ? Plot::defaultLinRelativeRange() : Plot::defaultLinRange();
    // Both ends are scaled, e.g. a default of (0, 10) with scaleFactor 100 gives (0, 1000).
    return {r.first * scaleFactor, r.second * scaleFactor};
}

void ui_axis_pressure_lin::setRange(double lower, double upper)
{
    const QPair<double, double> d = defaultRange();
    const axisrange::LinLayout l = axisrange::linLayout(lower, upper, d.first, d.second);
    {
        // Changing ranges can clamp the current values and emit valueChanged; blocking keeps the
        // slots from running on a half-built layout.
        const QSignalBlocker b1(ui->horizontalSliderMin), b2(ui->horizontalSliderMax);
        const QSignalBlocker b3(ui->doubleSpinBoxMin), b4(ui->doubleSpinBoxMax);
        for (QSlider* s : {ui->horizontalSliderMin, ui->horizontalSliderMax}) {
            s->setRange(l.sliderMin, l.sliderMax);
            s->setTickInterval(l.tickInterval);
        }
        ui->doubleSpinBoxMin->setRange(l.spinMin, l.spinMax);
        ui->doubleSpinBoxMax->setRange(l.spinMin, l.spinMax);
    }
    // Unblocked: spinBoxValueChanged moves the other box's limit and the sliders and redraws when
    // a value changes; updatePlot below covers unchanged values.
    ui->doubleSpinBoxMin->setValue(lower);
    ui->doubleSpinBoxMax->setValue(upper);
    ui->horizontalSliderMin->setValue(truncated(lower));
    ui->horizontalSliderMax->setValue(truncated(upper));
    updatePlot();
}

void ui_axis_pressure_lin::sliderMoved(int value)
{
    QObject* from = sender();
    if (from == ui->horizontalSliderMin) {
        const int top = truncated(ui->doubleSpinBoxMax->value());
        // Example: with the upper spin box at 50, moving the lower slider to 50 sets it to 49
        // instead of taking the value.
        if (top > value) {
            ui->doubleSpinBoxMin->setValue(value);
            updatePlot();
        } else {
            // Straight to the highest lower bound the upper one allows; the slider clamps.
            ui->horizontalSliderMin->setValue(top - 1);
        }
    } else if (from == ui->horizontalSliderMax) {
        const int bottom = truncated(ui->doubleSpinBoxMin->value());
        if (value > bottom) {
            ui->doubleSpinBoxMax->setValue(value);
            updatePlot();
        } else {
            // Mirror case: with the lower bound at 20 the upper slider is put back to 21.
            ui->horizontalSliderMax->setValue(bottom + 1);
        }
    }
}

void ui_axis_pressure_lin::spinBoxValueChanged(double value)
{
    QObject* from = sender();
    // A lower value of 20 raises the upper minimum to 21, and an upper value of 50 caps the lower
    // one at 49.
    if (from == ui->doubleSpinBoxMin)
        ui->doubleSpinBoxMax->setMinimum(value + 1.0);
    else if (from == ui->doubleSpinBoxMax)
        ui->doubleSpinBoxMin->setMaximum(value - 1.0);
    const int lo = truncated(ui->doubleSpinBoxMin->value());
    const int hi = truncated(ui->doubleSpinBoxMax->value());
    // Sliders are only set when they differ, which avoids extra signals.
    if (ui->horizontalSliderMin->value() != lo)
        ui->horizontalSliderMin->setValue(lo);
    if (ui->horizontalSliderMax->value() != hi)
        ui->horizontalSliderMax->setValue(hi);
    // sender() is null on a direct call, so only changes from the spin boxes redraw.
    if (from == ui->doubleSpinBoxMin || from == ui->doubleSpinBoxMax)
        updatePlot();
}

void ui_axis_pressure_lin::updatePlot()
{
    applyToPlot(ui->doubleSpinBoxMin->value(), ui->doubleSpinBoxMax->value(),
                "void ui_axis_pressure_lin::updatePlot()");
}

void ui_axis_pressure_lin::restoreDefaults()
{
    const QPair<double, double> d = defaultRange();
    // The sliders are set first; the spin box changes that follow run spinBoxValueChanged, which
    // redraws.
    ui->horizontalSliderMin->setValue(truncated(d.first));
    ui->horizontalSliderMax->setValue(truncated(d.second));
    ui->doubleSpinBoxMin->setValue(d.first);
    ui->doubleSpinBoxMax->setValue(d.second);
}
