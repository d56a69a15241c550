/*
 * Shared base of the axis pages. setPlot keeps the plot and points the replot coalescer at it.
 * bind connects the four widgets to the slots the derived pages implement. applyToPlot sets the
 * left y axis and requests a coalesced redraw.
 */
#include "axispage.h"

#include "plot.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QSlider>

AxisPageBase::AxisPageBase(QWidget* parent) : QWidget(parent) {}

AxisPageBase::~AxisPageBase() = default;

void AxisPageBase::setPlot(QwtPlot* p)
{
    if (!p)
        return;
    plot = p;
    replot.setPlot(p);
}

void AxisPageBase::bind(QSlider* sliderMin, QSlider* sliderMax, QDoubleSpinBox* spinMin, QDoubleSpinBox* spinMax)
{
    m_sliderMin = sliderMin;
    m_sliderMax = sliderMax;
    m_spinMin = spinMin;
    m_spinMax = spinMax;
    connectSlider(sliderMin);
    connectSlider(sliderMax);
    // UniqueConnection keeps a repeated bind from calling the slot twice per change.
    connect(spinMin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &AxisPageBase::spinBoxValueChanged, Qt::UniqueConnection);
    connect(spinMax, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &AxisPageBase::spinBoxValueChanged, Qt::UniqueConnection);
    spinMin->installEventFilter(this);
    spinMax->installEventFilter(this);
}

void AxisPageBase::connectSlider(QSlider* slider)
{
    connect(slider, &QSlider::valueChanged, this, &AxisPageBase::sliderMoved, Qt::UniqueConnection);
}

bool AxisPageBase::eventFilter(QObject* watched, QEvent* event)
{
    // Maps a watched spin box to its own slider; any other object yields nullptr and is passed
    // through.
    QSlider* slider = watched == m_spinMin ? m_sliderMin : watched == m_spinMax ? m_sliderMax : nullptr;
    if (slider) {
        // While a spin box has focus, its slider is disconnected, so moving the slider to follow
        // the typed value does not call sliderMoved and overwrite the spin box. Focus out
        // reconnects it.
        if (event->type() == QEvent::FocusIn)
            disconnect(slider, &QSlider::valueChanged, this, &AxisPageBase::sliderMoved);
        else if (event->type() == QEvent::FocusOut)
            connectSlider(slider);
    }
    return QWidget::eventFilter(watched, event);
}

bool AxisPageBase::isRelativePressurePlot() const
{
    auto* p = qobject_cast<Plot*>(plot.data());
    return p && p->isRelativePressureMode();
}

void AxisPageBase::applyToPlot(double lower, double upper, const char* signature)
{
    // A missing plot is only logged here; the cast below then fails and returns.
    if (!plot)
        qDebug() << signature << "*pPlot==nullptr";
    auto* p = qobject_cast<Plot*>(plot.data());
    if (!p) {
        qDebug() << signature << "*plotptr==nullptr";
        return;
    }
    // Step size 0 lets Qwt choose the major step itself.
    p->setAxisScale(QwtPlot::yLeft, lower, upper, 0);
    replot.request();
}
