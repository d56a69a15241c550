/*
 * Keeps the multiple-measurements action and the device search action in step with the graph
 * windows, which the windows callback supplies anew on every query. Signals from each connected
 * window recompute whether the action is enabled, and also its icon, check mark and running flag.
 * Toggling the action runs the tab selection dialog in start or stop mode.
 * multipleMeasurementsRunning is the state both paths share, and setChecked changes the check mark
 * while the action's signals are blocked.
 */
#include "multimeasurement.h"

#include "graphwindow.h"
#include "tabselectiondialog.h"

#include <QAction>
#include <QSignalBlocker>

MultiMeasurement::MultiMeasurement(QAction* multiAct, QAction* searchAct,
                                   std::function<QList<ui_graph_window*>()> list, QWidget* dialogParent)
    : QObject(dialogParent), multipleMeasurementsAct(multiAct), searchDevicesAct(searchAct),
      windows(std::move(list)), parent(dialogParent)
{
}

void MultiMeasurement::connectWindow(ui_graph_window* gw)
{
    connect(gw, &ui_graph_window::numOfActiveDevItemsChanged, this, &MultiMeasurement::enableMultipleMeasurements);
    connect(gw, &ui_graph_window::measurementStartStop, this, &MultiMeasurement::setMultipleMeasurementsButton);
    connect(gw, &QObject::destroyed, this, [this] {
        // A closed window may have been the last one measuring or with active sources.
        QMetaObject::invokeMethod(this, [this] {
            enableMultipleMeasurements();
            setMultipleMeasurementsButton();
        }, Qt::QueuedConnection);
    });
}

void MultiMeasurement::setChecked(bool on)
{
    const QSignalBlocker block(multipleMeasurementsAct);
    multipleMeasurementsAct->setChecked(on);
}

void MultiMeasurement::enableMultipleMeasurements()
{
    bool any = false;
    // Enabled while any window has at least one active device item; with no windows it is
    // disabled.
    for (ui_graph_window* gw : windows())
        any = any || gw->getNumOfActiveDevItems() > 0;
    multipleMeasurementsAct->setEnabled(any);
}

void MultiMeasurement::setMultipleMeasurementsButton()
{
    bool measuring = false;
    for (ui_graph_window* gw : windows())
        measuring = measuring || gw->isMeasureing();
    // Follows the windows, not the last toggle: a single measuring window gives the Stop icon and
    // blocks device searches.
    if (measuring) {
        multipleMeasurementsAct->setIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-Stop.svg")));
        multipleMeasurementsRunning = true;
        multipleMeasurementsAct->setChecked(true);
        searchDevicesAct->setEnabled(false);
    } else {
        multipleMeasurementsAct->setIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-Start.svg")));
        multipleMeasurementsRunning = false;
        multipleMeasurementsAct->setChecked(false);
        searchDevicesAct->setEnabled(true);
    }
    Q_EMIT anyMeasuringChanged(measuring);
}

int MultiMeasurement::selectGraphWindows(bool stopMode)
{
    // Parented to the dialog parent and deleted after exec. The QPointer turns null if the dialog
    // is destroyed during exec, which the check below guards against.
    tabSelectionDialog = new ui_tab_selection(windows(), stopMode, parent);
    int result = tabSelectionDialog->exec();
    // An accepted dialog whose own result is -1 is reported as -1, which the callers, comparing
    // with 1, treat as declined.
    if (tabSelectionDialog && result == 1 && tabSelectionDialog->getResult() == -1)
        result = -1;
    delete tabSelectionDialog;
    return result;
}

void MultiMeasurement::setMultipleMeasurements(bool on)
{
    if (on) {
        // A second "on" while running changes nothing.
        if (multipleMeasurementsRunning)
            return;
        if (selectGraphWindows(false) == 1) {
            multipleMeasurementsAct->setIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-Stop.svg")));
            multipleMeasurementsRunning = true;
        } else {
            // A declined selection takes the check mark back without the action emitting signals.
            setChecked(false);
        }
        return;
    }
    if (!multipleMeasurementsRunning)
        return;
    if (selectGraphWindows(true) == 1) {
        bool stillMeasuring = false;
        for (ui_graph_window* gw : windows())
            stillMeasuring = stillMeasuring || gw->isMeasureing();
        // The running state ends only when no window measures any more; otherwise the Stop icon
        // stays.
        if (!stillMeasuring) {
            multipleMeasurementsAct->setIcon(QIcon(QStringLiteral(":/images/Measurement/Measurement-Start.svg")));
            multipleMeasurementsRunning = false;
        }
    } else {
        // A declined stop keeps the mark set.
        setChecked(true);
    }
}
