#include "plottitlepicker.h"

#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

#include <QDebug>
#include <QEvent>
#include <QMouseEvent>

namespace
{
void highlight(QWidget* widget, bool on)
{
    if (widget)
        widget->setStyleSheet(on ? QStringLiteral("border: 1px solid blue")
                                 : QStringLiteral("border: 1px solid transparent"));
}

// Shared reaction of the three watchers; returns whether a left double click was seen.
bool react(QWidget* widget, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        highlight(widget, true);
        break;
    case QEvent::Leave:
        highlight(widget, false);
        break;
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    default:
        break;
    }
    return false;
}
}

PlotTitlePicker::PlotTitlePicker(QwtPlot* plot)
    : QObject(plot)
{
    if (!plot) {
        qDebug() << Q_FUNC_INFO << "*plot==nullptr";
        return;
    }
    watched = plot->titleLabel();
    watched->setFocusPolicy(Qt::StrongFocus);
    watched->installEventFilter(this);
}

bool PlotTitlePicker::eventFilter(QObject* object, QEvent* event)
{
    if (object && object == watched && qobject_cast<QwtTextLabel*>(object)) {
        if (react(watched, event))
            emit doubleClickedLeft();
    }
    return QObject::eventFilter(object, event);
}

void PlotTitlePicker::setHighlighted(bool on)
{
    highlight(watched, on);
}

PlotFooterPicker::PlotFooterPicker(QwtPlot* plot)
    : QObject(plot)
{
    if (!plot) {
        qDebug() << Q_FUNC_INFO << "*plot==nullptr";
        return;
    }
    watched = plot->footerLabel();
    watched->setFocusPolicy(Qt::StrongFocus);
    watched->installEventFilter(this);
}

bool PlotFooterPicker::eventFilter(QObject* object, QEvent* event)
{
    if (object && object == watched && qobject_cast<QwtTextLabel*>(object)) {
        if (react(watched, event))
            emit doubleClickedLeft();
    }
    return QObject::eventFilter(object, event);
}

void PlotFooterPicker::setHighlighted(bool on)
{
    highlight(watched, on);
}

PlotAxisPicker::PlotAxisPicker(QwtPlot::Axis axis, QwtPlot* plot)
    : QObject(plot)
{
    if (!plot) {
        qDebug() << Q_FUNC_INFO << "*plot==nullptr";
        return;
    }
    watched = plot->axisWidget(axis);
    if (!watched)
        return;
    watched->setAttribute(Qt::WA_MouseTracking, true);
    watched->setFocusPolicy(Qt::NoFocus);
    watched->installEventFilter(this);
}

bool PlotAxisPicker::eventFilter(QObject* object, QEvent* event)
{
    if (object && object == watched) {
        if (react(watched, event))
            emit doubleClickedLeft();
    }
    return QObject::eventFilter(object, event);
}

void PlotAxisPicker::setHighlighted(bool on)
{
    highlight(watched, on);
}
