/*
 * A double spin box that holds values multiplied by a scale factor. Ranges and values given in
 * base units are shown scaled, and value() divides back. Decimals stay at 12 whatever setDecimals
 * is given.
 */
#pragma once
// Stand-in until the settings framework lands; removed when it is merged.
#include <QDoubleSpinBox>
class QScaledScienceSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit QScaledScienceSpinBox(QWidget* p = nullptr) : QDoubleSpinBox(p) { QDoubleSpinBox::setDecimals(12); }
    // The scale is not applied to an existing range or value, so set it before setRange and
    // setValue.
    void setScale(double f) { m_scale = f; }
    void setDecimals(int) {}
    void setRange(double a, double b) { QDoubleSpinBox::setRange(a * m_scale, b * m_scale); }
    void setMinimum(double a) { QDoubleSpinBox::setMinimum(a * m_scale); }
    void setMaximum(double a) { QDoubleSpinBox::setMaximum(a * m_scale); }
    // Mode 2 takes v as already scaled. Example with scale 100: setValue(0.5) shows 50, and
    // value() returns 0.5.
    void setValue(double v, int mode = 0) { if (mode == 2) QDoubleSpinBox::setValue(v); else QDoubleSpinBox::setValue(v * m_scale); }
    double value() const { return QDoubleSpinBox::value() / m_scale; }
    bool textMatchesValue() const { return true; }
private:
    double m_scale = 1.0;
};
