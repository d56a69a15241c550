#pragma once
// A double spin box that shows and reads numbers in scientific notation ("1.50e-09"). It keeps
// its own digit count (decimals(), which may be negative: then the default of 2 is shown) and
// leaves the value itself unrounded, so very small pressures survive a round trip.

#include <QDoubleSpinBox>

class QScienceSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit QScienceSpinBox(QWidget* parent = nullptr);
    ~QScienceSpinBox() override;

    // Hides QDoubleSpinBox::setDecimals: the base keeps full precision, this count is for display.
    void setDecimals(int count);
    int decimals() const { return m_decimals; }

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& input) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void stepBy(int steps) override;

    // Parses a number as typed: "." or "," as decimal separator, optional exponent. ok may be null.
    static double parseNumber(const QString& text, bool* ok);
    // Digits after the point that a count stands for (negative counts show 2).
    static int shownDigits(int count) { return count < 0 ? 2 : count; }

private:
    int m_decimals = 2;
};
