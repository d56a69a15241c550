#pragma once
// Starting and stopping several measurement windows at once: the tool-bar command, its icon and
// check mark following the windows, and the tab selection dialog it runs.

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;
class ui_graph_window;
class ui_tab_selection;

class MultiMeasurement : public QObject
{
    Q_OBJECT
public:
    MultiMeasurement(QAction* multipleMeasurementsAct, QAction* searchDevicesAct,
                     std::function<QList<ui_graph_window*>()> windows, QWidget* dialogParent);

    // Wires a new measuring window to the command.
    void connectWindow(ui_graph_window* gw);
    bool isRunning() const { return multipleMeasurementsRunning; }

public Q_SLOTS:
    void setMultipleMeasurements(bool on);
    void enableMultipleMeasurements();
    void setMultipleMeasurementsButton();

Q_SIGNALS:
    // Some window measures (true) or none does any more (false).
    void anyMeasuringChanged(bool measuring);

private:
    int selectGraphWindows(bool stopMode);
    void setChecked(bool on);

    QAction* multipleMeasurementsAct;
    QAction* searchDevicesAct;
    std::function<QList<ui_graph_window*>()> windows;
    QPointer<QWidget> parent;
    QPointer<ui_tab_selection> tabSelectionDialog;
    bool multipleMeasurementsRunning = false;
};
