/*
 * Builds an 800 by 600 measurement plot with one curve reading a hand-filled channel, and drives
 * its canvas with synthetic mouse input. The constructor wires device, channel data and curve,
 * fills `samples` points from the caller's pressure function at times 0, 1, 2…, fixes both axis
 * scales, then shows and replots. pixel() and value() convert through the plot's scale maps, so
 * they match the canvas only after that replot. press, moveTo and release send single events to
 * the canvas; drag chains them with a midpoint move in between.
 */
#pragma once
// A shown measurement plot with one curve fed from a hand-filled channel.

#include "device.h"
#include "measuredata.h"
#include "plot.h"
#include "plotcurve.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>
#include <cmath>
#include <functional>

struct ToolPlot
{
    device dev;
    measureData md;
    Plot plot;
    PlotCurve* curve = nullptr;  // owned here, as the device row owns it

    // Deletes the curve in the body, before the plot and the channel data, which are members, are
    // destroyed.
    ~ToolPlot() { delete curve; }

    ToolPlot(const QString& title, std::function<double(double)> pressure, int samples,
             double xMax, double yMin, double yMax)
    {
        md.device = &dev;
        plot.resize(800, 600);
        curve = new PlotCurve(title);
        curve->setDataPointer(&md);
        curve->attachToPlot(&plot);
        curve->setColor(Qt::darkBlue);
        for (int i = 0; i < samples; ++i)
            add(i, pressure(i));
        plot.setAxisScale(QwtPlot::xBottom, 0.0, xMax);
        plot.setAxisScale(QwtPlot::yLeft, yMin, yMax);
        plot.show();
        plot.replot();
    }

    void add(double t, double v)
    {
        // The first sample sets both minimum and maximum; after that each bound only widens, so
        // the channel's range always spans every value added.
        const bool first = md.values.isEmpty();
        md.flags.append(0);
        md.values.append(v);
        md.times.append(t);
        if (first || v < md.minimum)
            md.minimum = v;
        if (first || v > md.maximum)
            md.maximum = v;
        // Announcing lets the attached curve pull the new sample in, as a live channel would.
        emit md.new_data_available();
    }

    QWidget* canvas() { return plot.canvas(); }

    QPoint pixel(double t, double p) const
    {
        // Rounds to whole pixels, so value(pixel(t, p)) returns t and p only to within one pixel's
        // worth of scale.
        return QPoint(qRound(plot.transform(QwtPlot::xBottom, t)),
                      qRound(plot.transform(QwtPlot::yLeft, p)));
    }

    QPointF value(QPoint pixel) const
    {
        return QPointF(plot.invTransform(QwtPlot::xBottom, pixel.x()),
                       plot.invTransform(QwtPlot::yLeft, pixel.y()));
    }

    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(canvas(), button, Qt::NoModifier, p);
    }

    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(canvas(), button, Qt::NoModifier, p);
    }

    void moveTo(QPoint p, Qt::MouseButtons buttons)
    {
        // The move is built by hand so that it carries `buttons` as the held state and no button
        // as its cause.
        QMouseEvent move(QEvent::MouseMove, p, canvas()->mapToGlobal(p), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas(), &move);
    }

    void drag(QPoint from, QPoint to)
    {
        press(from);
        // The midpoint gives the canvas a move between press and release, not only the two end
        // points.
        moveTo((from + to) / 2, Qt::LeftButton);
        moveTo(to, Qt::LeftButton);
        release(to);
    }
};
