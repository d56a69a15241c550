#pragma once
// The pressure axis range dialog a plot opens on a double click on its axis: shows the
// logarithmic or the linear page, whichever fits the axis's scale engine.

#include <QDialog>
#include <QPointer>
#include <memory>

#include <QAbstractButton>
#include <qwt_plot.h>
class ui_axis_pressure_log;
class ui_axis_pressure_lin;

namespace Ui {
class ui_plotaxes;
}

class ui_plotaxes : public QDialog
{
    Q_OBJECT
public:
    explicit ui_plotaxes(QWidget* parent = nullptr);
    ~ui_plotaxes() override;

    void setScaleFactor(double factor) { scaleFactor = factor; }
    // Chooses and fills the page; null is ignored.
    void setPlot(QwtPlot* plot);

    bool isLogPageShown() const { return logPageShown; }
    bool isLinPageShown() const { return linPageShown; }
    ui_axis_pressure_log* logPage() const { return logarithmicPage.get(); }
    ui_axis_pressure_lin* linPage() const { return linearPage.get(); }

public Q_SLOTS:
    void buttonClicked(QAbstractButton* button);
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::ui_plotaxes> ui;
    std::unique_ptr<ui_axis_pressure_log> logarithmicPage;
    std::unique_ptr<ui_axis_pressure_lin> linearPage;
    QPointer<QwtPlot> plot;
    bool logPageShown = false;
    bool linPageShown = false;
    double scaleFactor = 1.0;
};
