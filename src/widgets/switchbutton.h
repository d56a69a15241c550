#pragma once
// A checkable push button drawn as an on/off switch: a coloured block carrying the label, in the
// right half when checked (on), in the left half when not.

#include <QColor>
#include <QPushButton>

class SwitchButton : public QPushButton
{
    Q_OBJECT

public:
    explicit SwitchButton(QWidget* parent = nullptr);
    ~SwitchButton() override;

    void setColors(const QColor& on, const QColor& off);
    void setTexts(const QString& on, const QString& off);

    // Label colour for a block colour: black on light blocks, white otherwise.
    static QColor textColorFor(const QColor& block);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor onColor;
    QColor offColor;
    QString onText;
    QString offText;
    QColor onTextColor;
    QColor offTextColor;
};
