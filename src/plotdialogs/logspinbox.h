#pragma once
// Spin box for pressures over many decades: shows the value in E notation, keeps its full
// precision (a plain QDoubleSpinBox would round 2.5e-6 to 0.000), and steps the mantissa by
// 0.1 inside its decade, carrying into the next decade at 10 and below 1.

#include <QDoubleSpinBox>

class LogSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit LogSpinBox(QWidget* parent = nullptr);

    // Digits after the mantissa's point that are shown; the value itself is not rounded.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

private:
    bool parse(const QString& text, double* value) const;
    int m_decimals = 3;
};
