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

class DocumentWriter;
class measurementManager;

inline ui_graph_window* measuringWindow(measurementManager& mm, const QList<QPointer<device>>& devices,
                                        DocumentWriter* documents = nullptr)
{
    auto* w = new ui_graph_window;
    w->setMeasurementManager(&mm);
    if (documents)
        w->setWriter(documents);
    w->resize(1535, 900);
    w->show();
    w->setup_transmitterlist(devices);
    QList<measureCfg> cfgs;
    for (MeasurementChannel* channel : w->document()->channels()) {
        w->rowOf(channel)->form()->checkBoxCurveEnabled->setChecked(true);
        cfgs << channel->cfg();
    }
    w->getTimebaseSettings()->setMinimumInterval(cfgs);
    return w;
}
