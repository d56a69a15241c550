#pragma once
// A pressure box: callers set and read values in mbar, the user sees and types the display unit
// (shown = mbar x scale). Until the user edits it, value() returns exactly what was last set, so an
// untouched value is written back as read. Steps by decades. Out-of-range values are clamped for
// both the display and value(), so a page never writes something the box does not show.
//
// These members hide QDoubleSpinBox's non-virtual ones: always call them on this type.

#include "qsciencespinbox.h"

class QScaledScienceSpinBox : public QScienceSpinBox
{
public:
    explicit QScaledScienceSpinBox(QWidget* parent = nullptr);
    ~QScaledScienceSpinBox() override;

    void setScale(double factor);
    double scale() const { return displayScale; }
    void setDecimals(int count);
    void setMinimum(double v);
    void setMaximum(double v);
    void setRange(double min, double max);
    // mode 0: v in mbar, remembered exactly; 1: v is a display value; 2: as 1 and marks the box edited.
    void setValue(double v, int mode = 0);
    double value() const;
    void setDisplayValue(double d);
    int scaleDecimals() const;
    bool textMatchesValue() const;
    bool isUserEdited() const { return userEdited; }

    void stepBy(int steps) override;
    void stepDecadeUp();
    void stepDecadeDown();
    double valueFromText(const QString& text) const override;
    QString textFromValue(double v) const override;

    // The decimals rule as a pure function of the display scale.
    static int decimalsForScale(double scale);

private:
    void onEditingFinished();
    double clampedExact() const;

    double displayScale = 1.0;
    QString editText;
    bool minimumNegative = false;
    double exactValue = 0.0;
    bool userEdited = false;
};
