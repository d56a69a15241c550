#pragma once

#include <QList>
#include <QWidget>
#include <memory>

class PlotPressure;
class QwtPlot;

// Plot area of one measurement window: the pressure plot and the window's tool
// switches. At most one tool of the exclusive group is on; the magnifier is apart.
class PlotManager : public QWidget
{
    Q_OBJECT
public:
    explicit PlotManager(QWidget* parent = nullptr);
    ~PlotManager() override;

    PlotPressure* getPressurePlot() const;
    QList<QwtPlot*> getPlots() const;

    bool isMagnifierEnabled() const;
    bool isPannerEnabled() const;
    bool isZoomerEnabled() const;
    bool isTrackerEnabled() const;
    bool isCursorEnabled() const;
    bool isCurvePickerEnabled() const;
    bool isCurveMoverEnabled() const;
    bool isLeakageRatePickerEnabled() const;
    bool isPlotMarkerEnabled() const;

public Q_SLOTS:
    void setMagnifierEnabled(bool on);
    void setPannerEnabled(bool on);
    void setZoomerEnabled(bool on);
    void setTrackerEnabled(bool on);
    void setCursorEnabled(bool on);
    void setCurvePickerEnabled(bool on);
    void setCurveMoverEnabled(bool on);
    void setLeakageRatePickerEnabled(bool on);
    void setPlotMarkerEnabled(bool on);
    void disableExclusiveTools();

private:
    struct ToolFlags;
    void setExclusive(bool ToolFlags::*flag, void (PlotPressure::*plotSwitch)(bool), bool on);

    PlotPressure* pressurePlot = nullptr;
    QwtPlot* temperaturePlot = nullptr;
    std::unique_ptr<ToolFlags> flags;
};
