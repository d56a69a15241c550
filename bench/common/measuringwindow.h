#pragma once
// A measurement window as a user leaves it measuring: a row per device, every row ticked, the
// timebase told their shortest interval, shown at a desktop size.

#include <QList>
#include <QPointer>

#include "deviceitem.h"
#include "graphwindow.h"
#include "measurecfg.h"
#include "timebasesettings.h"
#include "ui_ui_device_item.h"

class graphWindowDocument;
class measurementManager;

inline ui_graph_window* measuringWindow(measurementManager& mm, const QList<QPointer<device>>& devices,
                                        graphWindowDocument* documents = nullptr)
{
    auto* w = new ui_graph_window;
    w->setMeasurementManager(&mm);
    if (documents)
        w->setDocument(documents);
    w->resize(1535, 900);
    w->show();
    w->setup_transmitterlist(devices);
    QList<measureCfg> cfgs;
    for (MeasurementChannel* channel : w->model()->channels()) {
        w->rowOf(channel)->form()->checkBoxCurveEnabled->setChecked(true);
        cfgs << channel->cfg();
    }
    w->getTimebaseSettings()->setMinimumInterval(cfgs);
    return w;
}
