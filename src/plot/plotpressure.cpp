/*
 * Builds the pressure plot: a logarithmic pressure axis on the left titled with the settings'
 * unit, a relative time axis along the bottom starting at 0 to 10, and no right or top axis. It
 * follows the settings manager's unit signals: a new pressure unit retitles and rescales the axis
 * and updates each curve's unit factor, while new leakage-rate or pumping-speed units only make
 * each curve refresh its shape items.
 */
#include "plotpressure.h"

#include "plotcurve.h"
#include "services.h"
#include "settingsmanager.h"

#include <qwt_plot_canvas.h>
#include <qwt_scale_engine.h>
#include <qwt_text.h>
#include <qwt_text_label.h>

#include <typeinfo>

PlotPressure::PlotPressure(QWidget* parent) : Plot(parent)
{
    canvas()->setAttribute(Qt::WA_MouseTracking, true);
    setAutoReplot(false);
    setMinimumHeight(300);
    // Read before pressureUnitChanged is called below, which applies it.
    pressureUnit = lmServices().pressureUnit(Services::UnitName::Key);

    if (settingsManager* m = settings_manager()) {
        connect(m, &settingsManager::pressureUnitChanged, this, &PlotPressure::pressureUnitChanged);
        connect(m, &settingsManager::unitLeakageRateChanged, this,
                &PlotPressure::leakageRateUnitChaged);
        connect(m, &settingsManager::unitpumpingSpeedChanged, this,
                &PlotPressure::pumpingSpeedUnitChanged);
    }

    enableAxis(QwtPlot::yLeft, true);
    // Set before pressureUnitChanged, because resetPressureAxis picks the lower bound from the
    // scale engine's type.
    setLogarithmicAxisY(true);
    pressureUnitChanged(pressureUnit);

    enableAxis(QwtPlot::xBottom, true);
    setRelativeTimeAxisX(true);
    setAxisScale(QwtPlot::xBottom, 0.0, 10.0, 0.0);

    enableAxis(QwtPlot::yRight, false);
    enableAxis(QwtPlot::xTop, false);

    titleLabel()->setStyleSheet(QStringLiteral("border: 1px solid transparent"));
    footerLabel()->setStyleSheet(QStringLiteral("border: 1px solid transparent"));
}

PlotPressure::~PlotPressure() = default;

void PlotPressure::pressureUnitChanged(QPair<QString, double> unit)
{
    settingsManager* m = settings_manager();
    // Without a settings manager the unit's key is shown as it is.
    const QString trUnit = m ? m->getTrPressureUnit(unit.first) : unit.first;
    QwtText t = axisTitle(QwtPlot::yLeft);
    t.setText(tr("Pressure") + QStringLiteral(" [%1]").arg(trUnit), QwtText::AutoText);
    setAxisTitle(QwtPlot::yLeft, t);
    resetPressureAxis(unit);
    doScaleAllAxis();
    if (isZoomerEnabled())
        resetZoomBase();
}

void PlotPressure::resetPressureAxis(QPair<QString, double> unit)
{
    double lower;
    const QwtScaleEngine* engine = axisScaleEngine(QwtPlot::yLeft);
    // A logarithmic scale cannot hold zero or negatives, so its lower bound is 1e-10; a linear one
    // starts at -2000 in relative mode, else at 0.
    if (engine && QString::fromLatin1(typeid(*engine).name()).contains(QLatin1String("LogScaleEngine")))
        lower = 1e-10;
    else
        lower = isRelativePressureMode() ? -2000.0 : 0.0;
    // Bounds are in the base unit times the unit's factor: factor 1 on the log scale gives 1e-10
    // to 2000; step size 0 lets Qwt choose.
    setAxisScale(QwtPlot::yLeft, lower * unit.second, 2000.0 * unit.second, 0);
    for (PlotCurve* c : curves())
        c->updateUnitFactor();
}

void PlotPressure::leakageRateUnitChaged(QPair<QString, double> unit)
{
    // The unit is not used; the curves read the new unit themselves.
    Q_UNUSED(unit)
    for (PlotCurve* c : curves())
        c->shapeItemUnitChanged();
}

void PlotPressure::pumpingSpeedUnitChanged(QPair<QString, double> unit)
{
    Q_UNUSED(unit)
    for (PlotCurve* c : curves())
        c->shapeItemUnitChanged();
}
