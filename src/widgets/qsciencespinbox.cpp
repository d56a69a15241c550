#include "qsciencespinbox.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <cfloat>
#include <cmath>

QScienceSpinBox::QScienceSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    // The base rounds values to its decimals; keep every digit a double has.
    QDoubleSpinBox::setDecimals(DBL_MAX_10_EXP + DBL_DIG);
    setRange(-1e30, 1e30);
    setKeyboardTracking(true);
}

QScienceSpinBox::~QScienceSpinBox() = default;

void QScienceSpinBox::setDecimals(int count)
{
    m_decimals = count;
    // Re-shows the text with the new digit count; an unchanged value emits no signal and the
    // spin box rewrites its editor with the editor's signals blocked.
    QDoubleSpinBox::setValue(value());
    updateGeometry();
}

double QScienceSpinBox::parseNumber(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    const double v = QLocale::c().toDouble(t, &good);
    if (ok)
        *ok = good && std::isfinite(v);
    return good && std::isfinite(v) ? v : 0.0;
}

QValidator::State QScienceSpinBox::validate(QString& text, int& pos) const
{
    Q_UNUSED(pos)
    const QString t = text.trimmed();
    static const QRegularExpression partial(QStringLiteral("^[+-]?(\\d*([.,]\\d*)?)([eE][+-]?\\d*)?$"));
    if (!partial.match(t).hasMatch())
        return QValidator::Invalid;
    bool ok = false;
    const double v = parseNumber(t, &ok);
    if (!ok)
        return QValidator::Intermediate;
    if (v < minimum() || v > maximum())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void QScienceSpinBox::fixup(QString& input) const
{
    input = input.trimmed();
}

double QScienceSpinBox::valueFromText(const QString& text) const
{
    return parseNumber(text, nullptr);
}

QString QScienceSpinBox::textFromValue(double value) const
{
    QLocale loc = locale();
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // A capital E, as the labels and axes beside the boxes write their exponents.
    return loc.toString(value, 'E', shownDigits(m_decimals));
}

void QScienceSpinBox::stepBy(int steps)
{
    // One unit in the last shown mantissa digit.
    const double v = value();
    if (v == 0.0) {
        setValue(steps * std::pow(10.0, -shownDigits(m_decimals)));
        return;
    }
    const int e = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    const double unit = std::pow(10.0, e - shownDigits(m_decimals));
    setValue(v + steps * unit);
    selectAll();
}
