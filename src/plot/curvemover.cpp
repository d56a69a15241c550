/*
 * Lets the user drag the selected curve along the x axis. A CurvePicker picks the curve and
 * signals curveSelected, which stores the curve and its data. While enabled, the event filter
 * handles the canvas mouse: a press grabs the curve unless it is being measured and turns off auto
 * replot and axis auto scale; each move only shifts the drawing and the leakage rate rectangle by
 * dx; the release adds dx to the stored times, emits curveMoved and puts back auto replot and x
 * auto scale. setCurveMoverEnabled must run for the filter to be installed.
 */
#include "curvemover.h"

#include "curvepicker.h"
#include "measuredata.h"
#include "plotcurve.h"
#include "userprompt.h"

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_shapeitem.h>

#include <QDebug>
#include <QMouseEvent>
#include <QThread>

class CurveMover::PrivateData
{
public:
    QPointer<PlotCurve> pCurve;
    QPoint startPos;
    double dx = 0.0;
    bool savedXAutoScale = false;
    bool savedAutoReplot = false;
    bool markersHidden = false;
    bool grabbed = false;  // the last press took hold of a curve
    bool moved = false;    // a drag step ran since the press; the release makes it permanent
};

CurveMover::CurveMover(QWidget* canvas)
    : QwtPlotPicker(canvas)
    , d_data(new PrivateData)
{
    // On failure the picker is never created, which is why later code checks picker before use.
    if (!CurvePicker::setUpClickPicker(this, canvas, QwtPicker::AlwaysOff))
        return;
    picker = new CurvePicker(canvas);
    picker->setEnabled(false);
    canvas->setFocusPolicy(Qt::StrongFocus);
}

CurveMover::~CurveMover()
{
    delete picker;
}

PlotCurve* CurveMover::getSelectedCurve() const
{
    return d_data->pCurve.data();
}

bool CurveMover::isBeingMeasured(const measureData* data)
{
    return data && data->isRunning();
}

void CurveMover::setCurveMoverEnabled(bool on)
{
    QwtPicker::setEnabled(on);
    QwtPlot* p = plot();
    if (!p) {
        qDebug() << Q_FUNC_INFO << "plot()==nullptr";
    } else if (on) {
        p->canvas()->installEventFilter(this);
        p->canvas()->setFocus(Qt::OtherFocusReason);
        // UniqueConnection keeps repeated enabling from connecting the slot twice.
        connect(picker, &CurvePicker::curveSelected, this, &CurveMover::curveSelected,
                Qt::UniqueConnection);
    } else {
        p->canvas()->removeEventFilter(this);
        disconnect(picker, &CurvePicker::curveSelected, this, &CurveMover::curveSelected);
    }
    // last, so that the picker's filter runs before the mover's for the very first press
    if (picker)
        picker->setCurvePickerEnabled(on);
}

void CurveMover::curveSelected(bool on)
{
    if (on && picker) {
        // A picked item that is not a PlotCurve leaves both pointers null, so no drag can start.
        d_data->pCurve = dynamic_cast<PlotCurve*>(picker->getSelectedCurve());
        m_data = d_data->pCurve ? d_data->pCurve->getDataPointer() : nullptr;
    } else {
        d_data->pCurve = nullptr;
        m_data = nullptr;
    }
}

bool CurveMover::eventFilter(QObject* object, QEvent* event)
{
    QwtPlot* p = plot();
    if (!p || object != p->canvas())
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Recorded on every press; dx is always measured from this point, not from the last move.
        d_data->startPos = mouse->localPos().toPoint();
        d_data->grabbed = false;
        if (d_data->pCurve) {
            if (isBeingMeasured(m_data)) {
                // The curve is not grabbed, so the following moves and the release change nothing
                // but still emit curveMoved with dx 0.
                UserPrompt::instance()->notify(
                    tr("A curve cannot be moved while it is being measured."), UserPrompt::Warning,
                    3000);
            } else {
                d_data->savedAutoReplot = p->autoReplot();
                d_data->savedXAutoScale = p->axisAutoScale(QwtPlot::xBottom);
                p->setAutoReplot(false);
                p->setAxisAutoScale(QwtPlot::yLeft, false);
                p->setAxisAutoScale(QwtPlot::xBottom, false);
                d_data->grabbed = true;
            }
        }
        if (picker)
            picker->setEnabled(false);
        // Returning true keeps the press from the base picker.
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Exact compare: left together with another button does not drag.
        if (d_data->pCurve && d_data->grabbed && mouse->buttons() == Qt::LeftButton) {
            move(mouse->localPos().toPoint());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (picker)
            picker->setEnabled(true);
        const double dx = d_data->dx;
        const bool grabbed = d_data->grabbed;
        d_data->grabbed = false;
        // The series moves before anyone hears of the move, so that what follows the signal
        // (the marker labels) reads the curve where it now is.
        if (d_data->moved) {
            d_data->moved = false;
            curveMovedFinished(dx);
        }
        // Emitted on every release, with 0 when no drag step ran.
        emit curveMoved(dx);
        d_data->dx = 0.0;
        // Settings were saved only when grabbed, so only then are they put back.
        if (grabbed) {
            p->setAutoReplot(d_data->savedAutoReplot);
            p->setAxisAutoScale(QwtPlot::xBottom, d_data->savedXAutoScale);
        }
        return true;
    }
    default:
        break;
    }
    return QwtPicker::eventFilter(object, event);
}

PlotCurve* CurveMover::curveAndSeries(const char* where) const
{
    // Null only without a series; a series without a curve is logged but the null curve is still
    // returned.
    if (!m_data) {
        qDebug() << where << "m_data==nullptr";
        if (!d_data->pCurve)
            qDebug() << where << "d_data->pCurve==nullptr";
        return nullptr;
    }
    if (!d_data->pCurve)
        qDebug() << where << "d_data->pCurve==nullptr";
    return d_data->pCurve;
}

void CurveMover::move(const QPoint& pos)
{
    PlotCurve* curve = curveAndSeries(Q_FUNC_INFO);
    if (!curve)
        return;
    if (!d_data->grabbed)
        return;

    d_data->moved = true;
    if (!d_data->markersHidden) {
        curve->setMarkerCurvesVisible(false);
        d_data->markersHidden = true;
    }

    // Only the drawing is shifted while dragging; the series moves once, on release.
    d_data->dx = invTransform(pos).x() - invTransform(d_data->startPos).x();
    curve->setDragOffset(d_data->dx);

    if (curve->hasLeakageRate()) {
        if (QwtPlotShapeItem* item = curve->getLeackageRateShapeItemPointer()) {
            const QRectF r = curve->getLeakageRateRect().normalized();
            const double f = curve->getUnitFactor();
            // Only left moves by dx; top and height are scaled by the unit factor.
            item->setRect(QRectF(r.left() + d_data->dx, r.top() * f, r.width(), r.height() * f));
        } else {
            qDebug() << Q_FUNC_INFO << "getLeackageRateShapeItemPointer()==nullptr";
        }
    }

    if (QwtPlot* p = plot())
        p->replot();
    else
        qDebug() << Q_FUNC_INFO << "plot()==nullptr";
}

void CurveMover::curveMovedFinished(double dx)
{
    PlotCurve* curve = curveAndSeries(Q_FUNC_INFO);
    if (!curve)
        return;

    // Every time stamp and error time is shifted by the same dx.
    m_data->times.transform([dx](double& t) { t += dx; });
    m_data->errorTimes.transform([dx](double& t) { t += dx; });

    curve->setDragOffset(0.0);
    curve->setMarkerCurvesVisible(true);
    curve->setTimeOffset(dx);
    // The store views the shifted series again (a reduced copy is rebuilt from it).
    curve->newCurveData();
    d_data->markersHidden = false;

    if (QwtPlot* p = plot())
        p->replot();
    else
        qDebug() << Q_FUNC_INFO << "plot()==nullptr";
    // Emitted after the replot, so listeners see the curve already drawn in place.
    emit curve->curveDataChanged();
}
