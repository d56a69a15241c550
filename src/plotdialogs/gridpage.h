#pragma once
// Edits one set of grid lines: drawn or not, colour, width and line style.

#include <QPen>
#include <QWidget>
#include <memory>

namespace Ui {
class ui_plot_grid;
}

class ui_plot_grid : public QWidget
{
    Q_OBJECT
public:
    explicit ui_plot_grid(QWidget* parent = nullptr);
    ~ui_plot_grid() override;

    void setGroupTitle(const QString& title);
    void setGridEnabled(bool on);
    bool isGridEnabled() const;
    void setPen(const QPen& pen);
    QPen pen() const;

public Q_SLOTS:
    void gridEnabled(bool on);
    void selectGridColor();
    void changePenWidth(int value);
    void changePenStyle(int value);

private:
    struct PrivateData;
    std::unique_ptr<Ui::ui_plot_grid> ui;
    std::unique_ptr<PrivateData> d;
};
