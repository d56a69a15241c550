#pragma once
// In-place editor laid over the plot's title or footer: Return applies, Escape or leaving discards.

#include <QTextEdit>

class QwtPlot;

class TextEditor : public QTextEdit
{
    Q_OBJECT
public:
    enum Target { Title = 0, Footer = 1 };

    explicit TextEditor(QWidget* parent);

    bool eventFilter(QObject* object, QEvent* event) override;

    void editTitle();
    void editFooter();
    void applyText(int target);

Q_SIGNALS:
    // Return put a different text on the plot.
    void textApplied();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QwtPlot* plot() const;
    void edit(int target);

    int target = Title;
};
