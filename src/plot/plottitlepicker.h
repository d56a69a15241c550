#pragma once
// Watchers of the plot's title, footer and an axis: a blue hover frame and a left double click
// signal. They never consume an event.

#include <qwt_plot.h>

#include <QObject>
#include <QPointer>

// What the three watchers share: the hover frame and the double-click signal.
class PlotWidgetWatcher : public QObject
{
    Q_OBJECT
public:
    bool eventFilter(QObject* object, QEvent* event) override;
    void setHighlighted(bool on);

Q_SIGNALS:
    void doubleClickedLeft();

protected:
    explicit PlotWidgetWatcher(QwtPlot* plot);
    void watch(QWidget* widget, Qt::FocusPolicy focus);
    // Whether events of this object are the watched widget's.
    virtual bool isWatched(QObject* object) const;

    QPointer<QWidget> watched;
};

class PlotTitlePicker : public PlotWidgetWatcher
{
    Q_OBJECT
public:
    explicit PlotTitlePicker(QwtPlot* plot);

protected:
    bool isWatched(QObject* object) const override;
};

class PlotFooterPicker : public PlotWidgetWatcher
{
    Q_OBJECT
public:
    explicit PlotFooterPicker(QwtPlot* plot);

protected:
    bool isWatched(QObject* object) const override;
};

class PlotAxisPicker : public PlotWidgetWatcher
{
    Q_OBJECT
public:
    PlotAxisPicker(QwtPlot::Axis axis, QwtPlot* plot);
};
