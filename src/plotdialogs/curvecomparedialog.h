#pragma once
// Picks curves from the open measurement windows and combines them into one new plot.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <memory>

class QCheckBox;
class lmwCurve;
class lmwPlot;

namespace Ui {
class ui_curve_compare;
}

class ui_curve_compare : public QDialog
{
    Q_OBJECT
public:
    using PlotList = QList<QPair<QString, lmwPlot*>>;

    // plots: window title and a plot of each open measurement window (not owned).
    explicit ui_curve_compare(const PlotList& plots, QWidget* parent = nullptr);
    ~ui_curve_compare() override;

    // An independent copy of a stored curve (the comparison must outlive its sources).
    static lmwCurve* copyCurve(const lmwCurve& source);

Q_SIGNALS:
    // The receiver takes over the plot; its curves belong to it.
    void newCompareComplete(lmwPlot* plot, QString title);

public Q_SLOTS:
    void on_buttonBox_accepted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::ui_curve_compare> ui;
    QList<QPair<QCheckBox*, QPointer<lmwCurve>>> checkBoxes;
    PlotList plots;
};
