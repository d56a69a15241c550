#pragma once
// A line edit whose preferred width follows its text. Where the layout gives it less room than
// the text needs, it shows the text elided in the middle while it has no focus, so both the
// start and the end (a gauge name and its address) stay visible; editing shows the whole text.

#include <QLineEdit>

class LineEdit : public QLineEdit
{
public:
    explicit LineEdit(QWidget* parent = nullptr);
    ~LineEdit() override;

    QSize sizeHint() const override;

    // What is painted: the text, or the text elided in the middle when it does not fit.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect textRect() const;
};
