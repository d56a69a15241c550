#pragma once
// Edits the legend of a plot: shown or not, one of nine positions in the canvas, columns,
// font, text colour, and border and background, each with its own "visible" switch. A
// border or background switched off reads as the transparent colour.

#include <QColor>
#include <QFont>
#include <QWidget>
#include <memory>

namespace Ui {
class ui_plot_legenditem;
}

class ui_plot_legenditem : public QWidget
{
    Q_OBJECT
public:
    explicit ui_plot_legenditem(QWidget* parent = nullptr);
    ~ui_plot_legenditem() override;

    void setLegendEnabled(bool on);
    bool isLegendEnabled() const;
    void setAlignment(int flags);
    int alignment() const;
    void setColumns(int n);
    int columns() const;
    void setTextFont(const QFont& font);
    QFont textFont() const;
    void setTextColor(const QColor& color);
    QColor textColor() const;
    void setBorderEnabled(bool on);
    bool isBorderEnabled() const;
    // Taken only while the border is on and the colour is not transparent.
    void setBorderColor(const QColor& color);
    QColor borderColor() const;
    void setBackgroundEnabled(bool on);
    bool isBackgroundEnabled() const;
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const;

public Q_SLOTS:
    void legendEnabled(bool on);
    void alignmentChanged(int index);
    void columnsChanged(int value);
    void borderEnabled(bool on);
    void backgroundEnabled(bool on);
    void selectTextFont();
    void selectTextColor();
    void selectBorderColor();
    void selectBackgroundColor();

private:
    struct PrivateData;
    std::unique_ptr<Ui::ui_plot_legenditem> ui;
    std::unique_ptr<PrivateData> d;
};
