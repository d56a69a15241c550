/*
 * Frames one plot widget (title label, footer label or an axis widget) in blue while the pointer
 * is over it, and emits doubleClickedLeft on a left double click. Each watcher installs itself as
 * an event filter on the widget its subclass constructor picks, and keeps that widget in a
 * QPointer, so a deleted widget reads as null. The title and footer pickers also require the event
 * source to be a QwtTextLabel. Events go on to QObject::eventFilter unless the emitted signal
 * destroyed the watcher or the widget.
 */
#include "plottitlepicker.h"

#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

#include <QDebug>
#include <QEvent>
#include <QMouseEvent>

PlotWidgetWatcher::PlotWidgetWatcher(QwtPlot* plot)
    : QObject(plot)
{
    if (!plot)
        qDebug() << "*plot==nullptr";
}

void PlotWidgetWatcher::watch(QWidget* widget, Qt::FocusPolicy focus)
{
    // Assigned before the null check, so watch(nullptr) clears the target; a widget watched
    // earlier keeps the filter installed, but its events no longer match isWatched.
    watched = widget;
    if (!widget)
        return;
    widget->setFocusPolicy(focus);
    widget->installEventFilter(this);
}

bool PlotWidgetWatcher::isWatched(QObject* object) const
{
    return object && object == watched;
}

bool PlotWidgetWatcher::eventFilter(QObject* object, QEvent* event)
{
    if (isWatched(object)) {
        switch (event->type()) {
        case QEvent::Enter:
            setHighlighted(true);
            break;
        case QEvent::Leave:
            setHighlighted(false);
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // What it opens may close the plot, and the widget with it: then the event
                // goes no further.
                const QPointer<QObject> self(this);
                emit doubleClickedLeft();
                if (!self || !watched)
                    return true;
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(object, event);
}

void PlotWidgetWatcher::setHighlighted(bool on)
{
    // A transparent border in place of no border keeps the frame taking the same room whether or
    // not it is highlighted.
    if (watched)
        watched->setStyleSheet(on ? QStringLiteral("border: 1px solid blue")
                                  : QStringLiteral("border: 1px solid transparent"));
}

PlotTitlePicker::PlotTitlePicker(QwtPlot* plot)
    : PlotWidgetWatcher(plot)
{
    if (plot)
        watch(plot->titleLabel(), Qt::StrongFocus);
}

bool PlotTitlePicker::isWatched(QObject* object) const
{
    return PlotWidgetWatcher::isWatched(object) && qobject_cast<QwtTextLabel*>(object);
}

PlotFooterPicker::PlotFooterPicker(QwtPlot* plot)
    : PlotWidgetWatcher(plot)
{
    if (plot)
        watch(plot->footerLabel(), Qt::StrongFocus);
}

bool PlotFooterPicker::isWatched(QObject* object) const
{
    return PlotWidgetWatcher::isWatched(object) && qobject_cast<QwtTextLabel*>(object);
}

PlotAxisPicker::PlotAxisPicker(QwtPlot::Axis axis, QwtPlot* plot)
    : PlotWidgetWatcher(plot)
{
    if (!plot)
        return;
    if (QWidget* widget = plot->axisWidget(axis)) {
        widget->setAttribute(Qt::WA_MouseTracking, true);
        // Unlike the title and footer labels, the axis widget is given no keyboard focus.
        watch(widget, Qt::NoFocus);
    }
}
