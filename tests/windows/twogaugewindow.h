#pragma once
// A measurement window listing two simulated gauges (addresses 1 and 2, each on its own line)
// that are reading: the set-up of the end-to-end test and of the window pictures.

#include <QPointer>

#include "../gauge/gaugetestkit.h"
#include "deviceitem.h"
#include "graphwindow.h"
#include "measurementmanager.h"

struct twoGaugeWindow
{
    GaugeBench first, second;
    measurementManager manager;
    ui_graph_window window;

    // Starts both gauges at the given pressures and shows the window with a row for each.
    bool start(double firstPressure, double secondPressure)
    {
        if (!first.start(GaugeModel::makeNDA208("02", "0200", 1)) || !second.start(GaugeModel::makeNDA208("02", "0200", 2)))
            return false;
        first.model->setPressure(0, firstPressure);
        second.model->setPressure(0, secondPressure);
        first.dev->unpauseReading();
        second.dev->unpauseReading();
        window.setMeasurementManager(&manager);
        window.setPlotTitle(QStringLiteral("Graph 1"));
        window.resize(1100, 650);
        window.show();
        window.setup_transmitterlist({QPointer<device>(first.dev.data()), QPointer<device>(second.dev.data())});
        return window.document()->channels().size() == 2;
    }
    ui_device_item* row(int i) const { return window.rowOf(window.document()->channels().at(i)); }
};
