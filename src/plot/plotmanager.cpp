/*
 * Builds the pressure plot of a measurement window and keeps a flag for each tool beside it. Each
 * setter passes its switch to the plot and records it in ToolFlags, which the getters report.
 * Turning an exclusive tool on first turns every other exclusive tool off through its own setter;
 * the magnifier is switched alone. The constructor applies the defaults: magnifier and tracker on,
 * the rest off.
 */
#include "plotmanager.h"

#include "plotpressure.h"

#include <QGridLayout>

// The getters read these flags, not the plot's state, and they are updated even when there is no
// plot.
struct PlotManager::ToolFlags
{
    bool magnifier = true;
    bool panner = false;
    bool zoomer = false;
    bool tracker = true;
    bool cursor = false;
    bool curvePicker = false;
    bool curveMover = false;
    bool leakageRatePicker = false;
    bool plotMarker = false;
};

PlotManager::PlotManager(QWidget* parent) : QWidget(parent), flags(new ToolFlags)
{
    auto* layout = new QGridLayout(this);
    pressurePlot = new PlotPressure(this);
    // Nothing here sets the temperature plot, so getPlots returns a null second entry.
    temperaturePlot = nullptr;
    layout->addWidget(pressurePlot, 0, 0);

    pressurePlot->setMagnifierEnabled(flags->magnifier);
    setPannerEnabled(flags->panner);
    // The tracker starts flagged on, so enabling it here turns it off and then on again through
    // disableExclusiveTools.
    setZoomerEnabled(flags->zoomer);
    setTrackerEnabled(flags->tracker);
}

PlotManager::~PlotManager() = default;

PlotPressure* PlotManager::getPressurePlot() const { return pressurePlot; }

QList<QwtPlot*> PlotManager::getPlots() const
{
    return {pressurePlot, temperaturePlot};
}

void PlotManager::setMagnifierEnabled(bool on)
{
    if (pressurePlot)
        pressurePlot->setMagnifierEnabled(on);
    flags->magnifier = on;
}

// The others are turned off before this flag is set, or disableExclusiveTools would turn this tool
// off as well. Turning a tool off touches no other tool. The recursion stops because
// disableExclusiveTools calls setters only with false.
void PlotManager::setExclusive(bool ToolFlags::*flag, void (PlotPressure::*plotSwitch)(bool), bool on)
{
    if (on)
        disableExclusiveTools();
    if (pressurePlot)
        (pressurePlot->*plotSwitch)(on);
    (*flags).*flag = on;
}

// Plot's switches apply to the PlotPressure through the implicit base-to-derived member-pointer
// conversion.
void PlotManager::setPannerEnabled(bool on) { setExclusive(&ToolFlags::panner, &Plot::setPannerEnabled, on); }
void PlotManager::setZoomerEnabled(bool on) { setExclusive(&ToolFlags::zoomer, &Plot::setZoomerEnabled, on); }
void PlotManager::setTrackerEnabled(bool on) { setExclusive(&ToolFlags::tracker, &Plot::setTrackerEnabled, on); }
void PlotManager::setCursorEnabled(bool on) { setExclusive(&ToolFlags::cursor, &Plot::setCursorEnabled, on); }
void PlotManager::setCurvePickerEnabled(bool on)
{
    setExclusive(&ToolFlags::curvePicker, &Plot::setCurvePickerEnabled, on);
}
void PlotManager::setCurveMoverEnabled(bool on)
{
    setExclusive(&ToolFlags::curveMover, &Plot::setCurveMoverEnabled, on);
}
void PlotManager::setLeakageRatePickerEnabled(bool on)
{
    setExclusive(&ToolFlags::leakageRatePicker, &Plot::setLeakageRatePickerEnabled, on);
}
void PlotManager::setPlotMarkerEnabled(bool on)
{
    setExclusive(&ToolFlags::plotMarker, &Plot::setPlotMarkerEnabled, on);
}

void PlotManager::disableExclusiveTools()
{
    // Only tools flagged on are switched off; the magnifier is left as it is.
    if (flags->panner) setPannerEnabled(false);
    if (flags->zoomer) setZoomerEnabled(false);
    if (flags->tracker) setTrackerEnabled(false);
    if (flags->cursor) setCursorEnabled(false);
    if (flags->curvePicker) setCurvePickerEnabled(false);
    if (flags->curveMover) setCurveMoverEnabled(false);
    if (flags->leakageRatePicker) setLeakageRatePickerEnabled(false);
    if (flags->plotMarker) setPlotMarkerEnabled(false);
}

bool PlotManager::isMagnifierEnabled() const { return flags->magnifier; }
bool PlotManager::isPannerEnabled() const { return flags->panner; }
bool PlotManager::isZoomerEnabled() const { return flags->zoomer; }
bool PlotManager::isTrackerEnabled() const { return flags->tracker; }
bool PlotManager::isCursorEnabled() const { return flags->cursor; }
bool PlotManager::isCurvePickerEnabled() const { return flags->curvePicker; }
bool PlotManager::isCurveMoverEnabled() const { return flags->curveMover; }
bool PlotManager::isLeakageRatePickerEnabled() const { return flags->leakageRatePicker; }
bool PlotManager::isPlotMarkerEnabled() const { return flags->plotMarker; }
