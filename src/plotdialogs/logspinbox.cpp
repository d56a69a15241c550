/*
 * A QDoubleSpinBox that formats in E notation with its own count of shown decimals, steps through
 * axisrange's stepUp and stepDown, and parses with the widget locale, falling back to the C
 * locale. validate, fixup and valueFromText all go through parse, so prefix and suffix stripping
 * works the same way for each of them.
 */
#include "logspinbox.h"

#include "axisrange.h"

#include <QLineEdit>
#include <QLocale>
#include <cfloat>

LogSpinBox::LogSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    // The base class rounds every value to its decimals: give it all a double holds.
    QDoubleSpinBox::setDecimals(DBL_MAX_10_EXP + DBL_DIG);
    setSingleStep(0.1);
    setDecimals(3);
}

void LogSpinBox::setDecimals(int decimals)
{
    // Clamped to 0 through 15, so 20 becomes 15; the text is rebuilt at once because no value
    // change will trigger it.
    m_decimals = qBound(0, decimals, 15);
    lineEdit()->setText(textFromValue(value()));
}

void LogSpinBox::stepBy(int steps)
{
    double v = value();
    // One stepUp or stepDown call per step, so steps of -3 calls stepDown three times before a
    // single setValue.
    for (int i = 0; i < qAbs(steps); ++i)
        v = steps > 0 ? axisrange::stepUp(v) : axisrange::stepDown(v);
    setValue(v);
    selectAll();
}

QString LogSpinBox::textFromValue(double value) const
{
    return locale().toString(value, 'E', m_decimals);
}

bool LogSpinBox::parse(const QString& text, double* value) const
{
    QString t = text.trimmed();
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    t = t.trimmed();
    bool ok = false;
    // The C locale fallback accepts a point as the decimal separator where the widget locale
    // expects a comma.
    double v = locale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

double LogSpinBox::valueFromText(const QString& text) const
{
    double v = value();
    parse(text, &v);
    return v;
}

QValidator::State LogSpinBox::validate(QString& input, int&) const
{
    double v = 0.0;
    // A parsed number out of range is Intermediate rather than Invalid, so typing can go on; fixup
    // then clamps it into range.
    if (parse(input, &v))
        return (v >= minimum() && v <= maximum()) ? QValidator::Acceptable : QValidator::Intermediate;
    // Half-typed numbers such as "2.5E" or "-" may still become valid.
    static const QString partial = QStringLiteral("0123456789eE+-.,") + locale().decimalPoint();
    for (const QChar c : input)
        if (!partial.contains(c) && !c.isSpace())
            return QValidator::Invalid;
    return QValidator::Intermediate;
}

void LogSpinBox::fixup(QString& input) const
{
    double v = 0.0;
    if (parse(input, &v))
        input = textFromValue(qBound(minimum(), v, maximum()));
    else
        input = textFromValue(value());
}
