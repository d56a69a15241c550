#pragma once
// A limit field for logarithmic axes: steps the mantissa by 0.1 within a decade and carries into
// the neighbouring decade (9.9E-06 up gives 1.0E-05).

#include "qsciencespinbox.h"

class QLogScienceSpinBox : public QScienceSpinBox
{
public:
    explicit QLogScienceSpinBox(QWidget* parent = nullptr);
    ~QLogScienceSpinBox() override;

    void stepBy(int steps) override;

    // The value one step away from v (steps < 0: down), before clamping.
    static double steppedValue(double v, int steps, double step = 0.1);

private:
    double mantissa = 0.0;
    int exponent = 0;
    double lowerMantissa = 0.0;
    int lowerExponent = 0;
    double higherMantissa = 0.0;
    int higherExponent = 0;
};
