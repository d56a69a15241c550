#pragma once
// Watchers of the plot's title, footer and an axis: a blue hover frame and a left double click
// signal. They never consume an event.

#include <qwt_plot.h>

#include <QObject>
#include <QPointer>

class PlotTitlePicker : public QObject
{
    Q_OBJECT
public:
    explicit PlotTitlePicker(QwtPlot* plot);
    bool eventFilter(QObject* object, QEvent* event) override;
    void setHighlighted(bool on);

Q_SIGNALS:
    void doubleClickedLeft();

private:
    QPointer<QWidget> watched;
};

class PlotFooterPicker : public QObject
{
    Q_OBJECT
public:
    explicit PlotFooterPicker(QwtPlot* plot);
    bool eventFilter(QObject* object, QEvent* event) override;
    void setHighlighted(bool on);

Q_SIGNALS:
    void doubleClickedLeft();

private:
    QPointer<QWidget> watched;
};

class PlotAxisPicker : public QObject
{
    Q_OBJECT
public:
    PlotAxisPicker(QwtPlot::Axis axis, QwtPlot* plot);
    bool eventFilter(QObject* object, QEvent* event) override;
    void setHighlighted(bool on);

Q_SIGNALS:
    void doubleClickedLeft();

private:
    QPointer<QWidget> watched;
};
