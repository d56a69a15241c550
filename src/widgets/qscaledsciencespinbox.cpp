/*
 * Keeps two views of one pressure: exactValue in mbar as it was last set, and the base spin box's
 * value in display units, which is mbar times displayScale. setValue mode 0 fills both. Typing,
 * stepping, finishing an edit and setValue mode 2 set userEdited, and after that value() reads the
 * display value and divides it by the scale. The range setters scale their mbar limits, and
 * setMinimum and setRange also record whether the minimum is negative; that switches stepping and
 * edit finishing to their signed rules.
 */
#include "qscaledsciencespinbox.h"

#include <QLineEdit>
#include <QLocale>
#include <cmath>

QScaledScienceSpinBox::QScaledScienceSpinBox(QWidget* parent) : QScienceSpinBox(parent)
{
    // The spin box rewrites its editor with the editor's signals blocked, so only typing reaches (1).
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        // The typed text is kept for textMatchesValue, and any change to it marks the box edited.
        editText = text;
        userEdited = true;
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, &QScaledScienceSpinBox::onEditingFinished);
    connect(this, &QDoubleSpinBox::textChanged, this, [this] { editText.clear(); });
}

QScaledScienceSpinBox::~QScaledScienceSpinBox() = default;

int QScaledScienceSpinBox::decimalsForScale(double scale)
{
    // Decimals come from the power of ten of the scale: 1000 gives 3, 0.001 gives -3 (shown as 2
    // digits), and 1 gives 2. A scale of zero or less makes the logarithm non-finite and also
    // gives 2.
    const double r = std::round(std::log10(scale));
    if (!std::isfinite(r) || r == 0.0)
        return 2;
    return static_cast<int>(r);
}

int QScaledScienceSpinBox::scaleDecimals() const
{
    return decimalsForScale(displayScale);
}

void QScaledScienceSpinBox::setScale(double factor)
{
    displayScale = factor;
    QScienceSpinBox::setDecimals(scaleDecimals());
}

// The count passed in is ignored; the decimals always follow the scale.
void QScaledScienceSpinBox::setDecimals(int)
{
    QScienceSpinBox::setDecimals(scaleDecimals());
}

void QScaledScienceSpinBox::setMinimum(double v)
{
    // Limits arrive in mbar and are stored in display units at the current scale. A later setScale
    // does not rescale them, so the scale has to be set before the range.
    QDoubleSpinBox::setMinimum(v * displayScale);
    minimumNegative = v < 0;
}

void QScaledScienceSpinBox::setMaximum(double v)
{
    QDoubleSpinBox::setMaximum(v * displayScale);
}

void QScaledScienceSpinBox::setRange(double min, double max)
{
    QDoubleSpinBox::setRange(min * displayScale, max * displayScale);
    minimumNegative = min < 0;
}

void QScaledScienceSpinBox::setValue(double v, int mode)
{
    // Mode 0 stores the exact mbar value but leaves userEdited as it is, so a box that was already
    // edited keeps reading its display value.
    if (mode == 0) {
        exactValue = v;
        QScienceSpinBox::setDecimals(scaleDecimals());
        QDoubleSpinBox::setValue(v * displayScale);
        return;
    }
    // Modes 1 and 2 leave exactValue alone. Without an earlier edit, value() still returns the old
    // exactValue after mode 1 unless that value lies out of range.
    QDoubleSpinBox::setValue(v);
    if (mode == 2)
        userEdited = true;
}

double QScaledScienceSpinBox::clampedExact() const
{
    // A value outside the range is shown clamped; hand out what is shown, never the hidden one.
    const double shown = exactValue * displayScale;
    // The negated test also treats NaN as out of range. Example: scale 1000, range 0 to 1000
    // display units and exactValue 2 mbar show as 2000, which is outside, so the clamped 1000
    // gives 1 mbar.
    if (!(shown >= minimum() && shown <= maximum()))
        return QDoubleSpinBox::value() / displayScale;
    return exactValue;
}

double QScaledScienceSpinBox::value() const
{
    if (userEdited)
        return QDoubleSpinBox::value() / displayScale;
    return clampedExact();
}

void QScaledScienceSpinBox::setDisplayValue(double d)
{
    QScienceSpinBox::setDecimals(scaleDecimals());
    QDoubleSpinBox::setValue(d);
}

bool QScaledScienceSpinBox::textMatchesValue() const
{
    // When there is no typed text, the text counts as matching.
    if (editText.isEmpty())
        return true;
    QString t = editText;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double typed = QLocale::c().toDouble(t.trimmed(), &ok);
    // Text that cannot be parsed counts as 0.
    if (!ok)
        typed = 0.0;
    typed /= displayScale;
    const double v = value();
    // The texts match when the difference is at most one part in 10^12 of the smaller magnitude,
    // so a typed 0 matches only a value of exactly 0.
    return std::fabs(typed - v) * 1e12 <= std::min(std::fabs(typed), std::fabs(v));
}

void QScaledScienceSpinBox::stepBy(int steps)
{
    if (steps < 0)
        stepDecadeDown();
    else
        stepDecadeUp();
    // Stepping always counts as an edit, whatever value results.
    userEdited = true;
}

void QScaledScienceSpinBox::stepDecadeUp()
{
    const double s = displayScale;
    const double c = valueFromText(text());
    const double max = maximum();
    auto capped = [max](double d) { return max <= d ? max : d; };
    // c is the shown text in display units. With a negative minimum and scale 1, repeated steps up
    // from -5 give -0.5, then 0, then 0.1, then 1. Every result except 0 and 0.1*s is capped at
    // the maximum.
    double d;
    if (!minimumNegative)
        d = capped(c * 10);
    else if (c == 0)
        d = 0.1 * s;
    else if (c < -s)
        d = capped(c / 10);
    else if (c < 0)
        d = 0;
    else
        d = capped(c * 10);
    setDisplayValue(d);
}

void QScaledScienceSpinBox::stepDecadeDown()
{
    const double s = displayScale;
    const double c = valueFromText(text());
    // This mirrors stepping up from zero: with a negative minimum, 0 goes to -0.1*s.
    if (c == 0 && minimumNegative) {
        setDisplayValue(-0.1 * s);
        return;
    }
    const double b = QDoubleSpinBox::value();
    // The shown text is taken when it lies within about one part in 10^7 of the stored value;
    // otherwise the stored value is used.
    const double x = (b * 0.9999999 <= c && c <= b * 1.0000001) ? c : b;
    const double min = minimum();
    auto floored = [min](double d) { return d <= min ? min : d; };
    double d;
    if (!minimumNegative)
        d = floored(x / 10);
    else if (x / 10 > 0.1 * s * 0.9959999)
        d = floored(x / 10);
    else if (x > 0)
        d = 0;
    else
        d = floored(x * 10);
    setDisplayValue(d);
}

double QScaledScienceSpinBox::valueFromText(const QString& text) const
{
    return QScienceSpinBox::valueFromText(text);
}

QString QScaledScienceSpinBox::textFromValue(double v) const
{
    QString out;
    // Magnitudes from 1 up to, but not including, 10000 are written in fixed notation with the
    // scale's digits. Everything else, 0 included, goes to scientific notation.
    if ((v >= 1 && v < 10000) || (v > -10000 && v <= -1)) {
        QLocale loc = locale();
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        out = loc.toString(v, 'f', shownDigits(decimals()));
    } else {
        out = QScienceSpinBox::textFromValue(v);
    }
    out.replace(QLatin1Char('e'), QLatin1Char('E'));
    return out;
}

void QScaledScienceSpinBox::onEditingFinished()
{
    // Only boxes with a negative minimum are normalised; any other box just counts as edited.
    if (!minimumNegative) {
        userEdited = true;
        return;
    }
    const double s = displayScale;
    const double c = valueFromText(text());
    // Values of at least 0.1*s in magnitude stay as typed.
    if (std::fabs(c) >= 0.1 * s) {
        userEdited = true;
        return;
    }
    // Smaller non-zero values are multiplied by 10 until they reach about 0.1 mbar. Example: scale
    // 1000 and a typed 5 give 0.005, then 0.05, then 0.5 mbar, shown as 500. Zero stays zero.
    double v = c / s;
    if (v != 0) {
        while (std::fabs(v) < 0.0995999)
            v *= 10;
    }
    editText = textFromValue(v * s);
    // QLineEdit::setText emits textChanged, so the constructor's handler stores this text again.
    lineEdit()->setText(editText);
    userEdited = true;
}
