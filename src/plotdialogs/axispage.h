#pragma once
// What the logarithmic and the linear pressure axis pages share: the plot they set, the unit
// factor, the slider/spin-box wiring with its focus rule, and the redraw of the left axis.

#include "replotcoalescer.h"

#include <QPointer>
#include <QWidget>

class QSlider;
class QDoubleSpinBox;
#include <qwt_plot.h>

class AxisPageBase : public QWidget
{
    Q_OBJECT
public:
    explicit AxisPageBase(QWidget* parent = nullptr);
    ~AxisPageBase() override;

    void setScaleFactor(double factor) { scaleFactor = factor; }
    double getScaleFactor() const { return scaleFactor; }
    // Null is ignored.
    void setPlot(QwtPlot* plot);

    virtual void setRange(double lower, double upper) = 0;
    virtual void restoreDefaults() = 0;

    // While a spin box has the focus its slider follows the typed value without feeding back.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Draws a redraw that is still waiting for the next frame.
    void flushReplot() { replot.flush(); }

public Q_SLOTS:
    virtual void sliderMoved(int value) = 0;
    virtual void spinBoxValueChanged(double value) = 0;

protected:
    // The four widgets of the form, connected to the two slots.
    void bind(QSlider* sliderMin, QSlider* sliderMax, QDoubleSpinBox* spinMin, QDoubleSpinBox* spinMax);
    // Sets the plot's left y axis and asks for a redraw.
    void applyToPlot(double lower, double upper, const char* signature);
    QwtPlot* currentPlot() const { return plot; }
    bool isRelativePressurePlot() const;

    QPointer<QwtPlot> plot;
    double scaleFactor = 1.0;

private:
    void connectSlider(QSlider* slider);
    QSlider* m_sliderMin = nullptr;
    QSlider* m_sliderMax = nullptr;
    QDoubleSpinBox* m_spinMin = nullptr;
    QDoubleSpinBox* m_spinMax = nullptr;
    ReplotCoalescer replot;
};
