/*
 * Edits the lower and upper bound of a logarithmic axis, each through a decade slider and a spin
 * box, and caches a mantissa and exponent per bound that every path refreshes from the spin boxes.
 * setRange first sets the limits with all signals blocked and only then the values. The two slots
 * keep each slider and its spin box in step and keep the lower value below the upper. Every
 * accepted change goes out through updatePlot, which joins the cached parts again and hands them
 * to applyToPlot.
 */
#include "logaxispage.h"

#include "axisrange.h"
#include "plot.h"
#include "ui_ui_axis_pressure_log.h"

#include <QSignalBlocker>

using namespace axisrange;

ui_axis_pressure_log::ui_axis_pressure_log(QWidget* parent)
    : AxisPageBase(parent), ui(new Ui::ui_axis_pressure_log)
{
    ui->setupUi(this);
    ui->doubleSpinBoxMin->setDecimals(3);
    ui->doubleSpinBoxMax->setDecimals(3);
    // Room for the longest E-notation text plus the arrows.
    const int textWidth = fontMetrics().horizontalAdvance(QStringLiteral("-8.888E-188"));
    ui->doubleSpinBoxMin->setMinimumWidth(textWidth + 30);
    ui->doubleSpinBoxMax->setMinimumWidth(textWidth + 30);
    bind(ui->horizontalSliderMin, ui->horizontalSliderMax, ui->doubleSpinBoxMin, ui->doubleSpinBoxMax);
}

ui_axis_pressure_log::~ui_axis_pressure_log() = default;

QPair<double, double> ui_axis_pressure_log::defaultRange() const
{
    const QPair<double, double> r = Plot::defaultLogRange();
    // The plot's default log range scaled by the page's scaleFactor: with a factor of 100, a
    // default of (1, 1000) becomes (100, 100000).
    return {r.first * scaleFactor, r.second * scaleFactor};
}

// Both bounds are read from the cached parts, which setRange and both slots refresh from the spin
// boxes.
double ui_axis_pressure_log::lowerBound() const { return join(minMantissa, minExponent); }
double ui_axis_pressure_log::upperBound() const { return join(maxMantissa, maxExponent); }

// The slots call this before reading the cached parts and again after a spin box may have changed.
void ui_axis_pressure_log::splitSpinValues()
{
    const Decimal lo = split(ui->doubleSpinBoxMin->value());
    const Decimal hi = split(ui->doubleSpinBoxMax->value());
    minMantissa = lo.mantissa;
    minExponent = lo.exponent;
    maxMantissa = hi.mantissa;
    maxExponent = hi.exponent;
}

void ui_axis_pressure_log::setRange(double lower, double upper)
{
    const QPair<double, double> d = defaultRange();
    const LogLayout l = logLayout(lower, upper, d.first, d.second);
    {
        // Limits first, quietly: a clamp here must not run the slots on half-set limits.
        const QSignalBlocker b1(ui->horizontalSliderMin), b2(ui->horizontalSliderMax);
        const QSignalBlocker b3(ui->doubleSpinBoxMin), b4(ui->doubleSpinBoxMax);
        for (QSlider* s : {ui->horizontalSliderMin, ui->horizontalSliderMax}) {
            s->setTickInterval(1);
            // Tick interval 1 puts one tick on each exponent step; both sliders share the same
            // limits from logLayout.
            s->setRange(l.sliderMin, l.sliderMax);
        }
        ui->doubleSpinBoxMin->setRange(l.spinMin, l.spinMax);
        ui->doubleSpinBoxMax->setRange(l.spinMin, l.spinMax);
    }
    // The cache is filled before the values go in, so anything that reads it while setValue runs
    // already sees the new bounds.
    const Decimal lo = split(lower);
    const Decimal hi = split(upper);
    minMantissa = lo.mantissa;
    minExponent = lo.exponent;
    maxMantissa = hi.mantissa;
    maxExponent = hi.exponent;
    ui->doubleSpinBoxMin->setValue(lower);
    ui->doubleSpinBoxMax->setValue(upper);
    // Each slider holds only the exponent part of its bound.
    ui->horizontalSliderMin->setValue(minExponent);
    ui->horizontalSliderMax->setValue(maxExponent);
    // The plot shows the page's rounded bounds from the start, even where no value changed.
    updatePlot();
}

void ui_axis_pressure_log::sliderMoved(int value)
{
    QObject* from = sender();
    // Refreshed first, because the candidate keeps the bound's current mantissa and takes only the
    // slider's new exponent.
    splitSpinValues();
    bool took = false;
    if (from == ui->horizontalSliderMin) {
        ui->horizontalSliderMin->setToolTip(QStringLiteral("E%1").arg(value));
        const double candidate = join(minMantissa, value);
        // The move is taken only while the candidate stays strictly below the upper spin value; an
        // equal value is refused as well.
        if (ui->doubleSpinBoxMax->value() > candidate) {
            ui->doubleSpinBoxMin->setValue(candidate);
            took = true;
        } else {
            // Would cross the upper bound: one decade back (stops at the slider's end).
            ui->horizontalSliderMin->setValue(value - 1);
        }
    } else if (from == ui->horizontalSliderMax) {
        ui->horizontalSliderMax->setToolTip(QStringLiteral("E%1").arg(value));
        const double candidate = join(maxMantissa, value);
        if (candidate > ui->doubleSpinBoxMin->value()) {
            ui->doubleSpinBoxMax->setValue(candidate);
            took = true;
        } else {
            // Same rule for the upper bound: a candidate at or below the lower value pushes the
            // slider one decade back up.
            ui->horizontalSliderMax->setValue(value + 1);
        }
    }
    // Refreshed again because a spin box may have taken the candidate; took decides whether the
    // plot hears of it.
    splitSpinValues();
    if (took)
        updatePlot();
}

void ui_axis_pressure_log::spinBoxValueChanged(double value)
{
    QObject* from = sender();
    // Each spin box bounds the other one step away, so a lower value v raises the upper box's
    // minimum to stepUp(v) and the two values can never meet.
    if (from == ui->doubleSpinBoxMin)
        ui->doubleSpinBoxMax->setMinimum(stepUp(value));
    else if (from == ui->doubleSpinBoxMax)
        ui->doubleSpinBoxMin->setMaximum(stepDown(value));
    splitSpinValues();
    // A slider is moved only when its exponent differs, so a mantissa change inside the same
    // decade leaves both sliders untouched.
    if (ui->horizontalSliderMin->value() != minExponent)
        ui->horizontalSliderMin->setValue(minExponent);
    if (ui->horizontalSliderMax->value() != maxExponent)
        ui->horizontalSliderMax->setValue(maxExponent);
    // Only a change coming from one of the spin boxes redraws; with any other sender the method
    // just syncs the sliders.
    if (from == ui->doubleSpinBoxMin || from == ui->doubleSpinBoxMax)
        updatePlot();
}

void ui_axis_pressure_log::updatePlot()
{
    applyToPlot(join(minMantissa, minExponent), join(maxMantissa, maxExponent),
                "void ui_axis_pressure_log::updatePlot()");
}

void ui_axis_pressure_log::restoreDefaults()
{
    // Only the values are set; the limits stay as the last setRange left them, so a default
    // outside them is clamped by the spin box.
    const QPair<double, double> d = defaultRange();
    ui->doubleSpinBoxMin->setValue(d.first);
    ui->doubleSpinBoxMax->setValue(d.second);
}
