#pragma once
// A group box that always leaves room for its whole title plus the style's layout margins.

#include <QGroupBox>

class GroupBox : public QGroupBox
{
public:
    explicit GroupBox(QWidget* parent = nullptr);
    ~GroupBox() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
