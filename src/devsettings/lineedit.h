#pragma once
// A line edit whose preferred width follows its text.

#include <QLineEdit>

class LineEdit : public QLineEdit
{
public:
    explicit LineEdit(QWidget* parent = nullptr);
    ~LineEdit() override;

    QSize sizeHint() const override;
};
