#pragma once
// Two plots one above the other that look like one plot with a shared time axis.

#include <QWidget>
#include <memory>

class QGridLayout;
class QwtPlot;

class PlotMatrix : public QWidget
{
    Q_OBJECT
public:
    PlotMatrix(QwtPlot* pressure, QwtPlot* temperature, QGridLayout* layout, bool useSplitter,
               QWidget* parent);
    ~PlotMatrix() override;

    void updateLayout();
    QwtPlot* plotAt(int row, int column) const;

public Q_SLOTS:
    void scaleDivChanged();

private:
    void enablePlotAxis(QwtPlot* plot, int axis, bool on);
    void alignAxes(int rowOrColumn, int axis);
    void alignScaleBorder(int rowOrColumn, int axis);

    int rows = 2;
    int columns = 1;
    bool useSplitter = false;

    class PrivateData;
    std::unique_ptr<PrivateData> d_data;
};
