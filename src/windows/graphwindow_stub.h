/*
 * Declares a measurement window widget whose state is four public fields: a title, an active row
 * count and the measuring and unsaved flags. The getters return these fields, while the plot,
 * manager, save and file accessors return fixed null or false values and the tool setters do
 * nothing.
 */
#pragma once
// TEMPORARY STUB (not committed): stands in for the measurement window until it lands.
#include <QPointer>
#include <QWidget>
class Plot;
class PlotManager;
class device;
class lmwPlot;
class ui_graph_window : public QWidget
{
    Q_OBJECT
public:
    explicit ui_graph_window(QWidget* parent = nullptr);
    QString getPlotTitle() const { return title; }
    void setPlotTitle(const QString& t) { title = t; }
    int getNumOfActiveDevItems() const { return active; }
    bool hasMeasuringDevItem() const { return measuring; }
    bool hasUnsavedData() const { return unsaved; }
    // Reads the same flag as hasMeasuringDevItem, so the two always agree.
    bool isMeasureing() const { return measuring; }
    bool isTableOrTextViewShown() const { return false; }
    void setAskBeforeClose(bool) {}
    Plot* getPressurePlot() const { return nullptr; }
    PlotManager* getPlotManager() const { return nullptr; }
    bool saveMeasurement() { return false; }
    lmwPlot* createLmwPlot() { return nullptr; }
    void loadLmwPlot(lmwPlot*) {}
    void loadDataLogger(QPointer<device>) {}
    void setMagnifierEnabled(bool) {}
    void setPannerEnabled(bool) {}
    void setZoomerEnabled(bool) {}
    void setTrackerEnabled(bool) {}
    void setCursorEnabled(bool) {}
    void setCurveMoverEnabled(bool) {}
    void setLeakageRatePickerEnabled(bool) {}
    void setPlotMarkerEnabled(bool) {}
    QString title;
    int active = 0;
    bool measuring = false;
    bool unsaved = false;
public Q_SLOTS:
    void setup_transmitterlist(QList<QPointer<device>>) {}
    // Flips the measuring flag and emits measurementStartStop on each call; isMeasureingChanged is
    // not emitted here.
    void startStopMultipleMeasurements() { measuring = !measuring; Q_EMIT measurementStartStop(); }
Q_SIGNALS:
    void isMeasureingChanged(bool);
    void viewTablePlotChanged();
    void numOfActiveDevItemsChanged();
    void numOfActiveRelPressureSensorsChanged(int);
    void measurementStartStop();
};
