/*
 * Puts a pressure plot above a temperature plot in a grid layout and keeps their axes lined up so
 * the two read as one chart. updateLayout shows each kind of axis only on the grid's outer edge,
 * then evens out axis widths and border distances across each row and column, then replots every
 * plot. scaleDivChanged listens to both bottom axes: when one changes its scale division, it
 * copies the division to the other plots of that column and reruns the layout. When any
 * constructor argument is null, d_data stays empty and the public methods do nothing.
 */
#include "plotmatrix.h"

#include <qwt_plot.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <QDebug>
#include <QGridLayout>
#include <QVector>

class PlotMatrix::PrivateData
{
public:
    // Indexed by QwtPlot's axis ids (yLeft, yRight, xBottom, xTop): only the left and bottom axes
    // are shown, and each only on the grid's outer edge.
    bool axisVisible[QwtPlot::axisCnt] = {true, false, true, false};
    // Row-major: the plot at (row, col) sits at row * columns + col.
    QVector<QwtPlot*> plots;
    // Set while scaleDivChanged pushes a division to the other plots, whose own scaleDivChanged
    // signals would otherwise re-enter it.
    bool inScaleSync = false;
};

PlotMatrix::PlotMatrix(QwtPlot* pressure, QwtPlot* temperature, QGridLayout* layout,
                       bool splitter, QWidget* parent)
    : QWidget(parent)
    , useSplitter(splitter)
{
    // All three arguments are checked before returning, so every missing one is logged.
    bool missing = false;
    if (!pressure) {
        qDebug() << Q_FUNC_INFO << "*pressure==nullprt";
        missing = true;
    }
    if (!temperature) {
        qDebug() << Q_FUNC_INFO << "*temperature==nullprt";
        missing = true;
    }
    if (!layout) {
        qDebug() << Q_FUNC_INFO << "*parent==nullprt";
        missing = true;
    }
    if (missing)
        return;

    layout->addWidget(pressure, 0, 0);
    layout->addWidget(temperature, 1, 0);

    rows = 2;
    columns = 1;
    // Created only once all checks pass; its absence is what marks a matrix built without plots.
    d_data = std::make_unique<PrivateData>();
    d_data->plots = {pressure, temperature};

    // Only the bottom (time) axes are connected, so only the time axis is kept in step.
    connect(pressure->axisWidget(QwtPlot::xBottom), &QwtScaleWidget::scaleDivChanged, this,
            &PlotMatrix::scaleDivChanged);
    connect(temperature->axisWidget(QwtPlot::xBottom), &QwtScaleWidget::scaleDivChanged, this,
            &PlotMatrix::scaleDivChanged);

    updateLayout();
}

PlotMatrix::~PlotMatrix() = default;

QwtPlot* PlotMatrix::plotAt(int row, int column) const
{
    // The row's upper bound is caught by the index check below: with 2 rows and 1 column,
    // plotAt(1, 0) gives index 1, the temperature plot, and plotAt(2, 0) gives index 2 and
    // nullptr.
    if (!d_data || row < 0 || column < 0 || column >= columns)
        return nullptr;
    const int index = row * columns + column;
    if (index < 0 || index >= d_data->plots.size())
        return nullptr;
    return d_data->plots.at(index);
}

void PlotMatrix::enablePlotAxis(QwtPlot* plot, int axis, bool on)
{
    // a hidden axis stays enabled so that its minimal extent still counts in the layout
    plot->enableAxis(axis, true);
    // Turning off backbone, ticks and labels hides the drawing; zero margin and spacing shrink the
    // widget to its minimal extent.
    QwtScaleDraw* draw = plot->axisScaleDraw(axis);
    draw->enableComponent(QwtAbstractScaleDraw::Backbone, on);
    draw->enableComponent(QwtAbstractScaleDraw::Ticks, on);
    draw->enableComponent(QwtAbstractScaleDraw::Labels, on);
    QwtScaleWidget* widget = plot->axisWidget(axis);
    widget->setMargin(on ? 4 : 0);
    widget->setSpacing(on ? 20 : 0);
}

void PlotMatrix::updateLayout()
{
    if (!d_data)
        return;
    // This pass must finish before the alignments below, since they measure extents with the
    // components as now shown or hidden.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            QwtPlot* p = plotAt(row, col);
            if (!p)
                continue;
            // With one column, col 0 is both the first and the last column; with two rows the
            // bottom axis shows only on row 1, the temperature plot.
            enablePlotAxis(p, QwtPlot::yLeft, d_data->axisVisible[QwtPlot::yLeft] && col == 0);
            enablePlotAxis(p, QwtPlot::yRight,
                           d_data->axisVisible[QwtPlot::yRight] && col == columns - 1);
            enablePlotAxis(p, QwtPlot::xBottom,
                           d_data->axisVisible[QwtPlot::xBottom] && row == rows - 1);
            enablePlotAxis(p, QwtPlot::xTop, d_data->axisVisible[QwtPlot::xTop] && row == 0);
        }
    }
    for (int row = 0; row < rows; ++row) {
        alignAxes(row, QwtPlot::xTop);
        alignAxes(row, QwtPlot::xBottom);
        alignScaleBorder(row, QwtPlot::yLeft);
        alignScaleBorder(row, QwtPlot::yRight);
    }
    // Giving the left axes of a column one width is what lines up the two canvases one above the
    // other.
    for (int col = 0; col < columns; ++col) {
        alignAxes(col, QwtPlot::yLeft);
        alignAxes(col, QwtPlot::yRight);
        alignScaleBorder(col, QwtPlot::xBottom);
        alignScaleBorder(col, QwtPlot::xTop);
    }
    // Replotted last, so each plot draws with the final extents and border distances.
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col)
            if (QwtPlot* p = plotAt(row, col))
                p->replot();
}

void PlotMatrix::alignAxes(int rowOrColumn, int axis)
{
    QList<QwtPlot*> plots;
    if (axis == QwtPlot::yLeft || axis == QwtPlot::yRight) {
        for (int row = 0; row < rows; ++row)
            if (QwtPlot* p = plotAt(row, rowOrColumn))
                plots << p;
    } else {
        for (int col = 0; col < columns; ++col)
            if (QwtPlot* p = plotAt(rowOrColumn, col))
                plots << p;
    }

    double maxExtent = 0.0;
    for (QwtPlot* p : plots) {
        QwtScaleWidget* widget = p->axisWidget(axis);
        QwtScaleDraw* draw = widget->scaleDraw();
        // Reset before measuring so the extent reflects the present labels, not the previous
        // maximum; otherwise the axes could only grow.
        draw->setMinimumExtent(0.0);
        const double extent = draw->extent(widget->font());
        if (extent > maxExtent)
            maxExtent = extent;
    }
    // Example: extents 42 and 55 make both axes 55 wide.
    for (QwtPlot* p : plots)
        p->axisWidget(axis)->scaleDraw()->setMinimumExtent(maxExtent);
}

void PlotMatrix::alignScaleBorder(int rowOrColumn, int axis)
{
    // Stay zero when the source plot is missing, so the others get no minimum border.
    int startDist = 0;
    int endDist = 0;
    if (axis == QwtPlot::yLeft) {
        if (QwtPlot* p = plotAt(rowOrColumn, 0))
            p->axisWidget(axis)->getBorderDistHint(startDist, endDist);
        for (int col = 1; col < columns; ++col)
            if (QwtPlot* p = plotAt(rowOrColumn, col))
                p->axisWidget(axis)->setMinBorderDist(startDist, endDist);
    } else if (axis == QwtPlot::yRight) {
        if (QwtPlot* p = plotAt(rowOrColumn, columns - 1))
            p->axisWidget(axis)->getBorderDistHint(startDist, endDist);
        for (int col = 0; col < columns - 1; ++col)
            if (QwtPlot* p = plotAt(rowOrColumn, col))
                p->axisWidget(axis)->setMinBorderDist(startDist, endDist);
    } else if (axis == QwtPlot::xTop) {
        if (QwtPlot* p = plotAt(0, rowOrColumn))
            p->axisWidget(axis)->getBorderDistHint(startDist, endDist);
        for (int row = 1; row < rows; ++row)
            if (QwtPlot* p = plotAt(row, rowOrColumn))
                p->axisWidget(axis)->setMinBorderDist(startDist, endDist);
    } else if (axis == QwtPlot::xBottom) {
        // The plot on the bottom row, which shows the axis, is the source; with two rows and one
        // column the pressure plot takes the temperature plot's border distances so both canvases
        // get the same width.
        if (QwtPlot* p = plotAt(rows - 1, rowOrColumn))
            p->axisWidget(axis)->getBorderDistHint(startDist, endDist);
        for (int row = 0; row < rows - 1; ++row)
            if (QwtPlot* p = plotAt(row, rowOrColumn))
                p->axisWidget(axis)->setMinBorderDist(startDist, endDist);
    }
}

void PlotMatrix::scaleDivChanged()
{
    if (!d_data || d_data->inScaleSync)
        return;
    d_data->inScaleSync = true;

    // The emitting axis widget is found by comparing each plot's axis widgets with sender(); the
    // search stops at the first match.
    QwtPlot* source = nullptr;
    int sourceAxis = -1;
    int sourceIndex = -1;  // column for horizontal axes, row for vertical ones
    for (int row = 0; row < rows && !source; ++row) {
        for (int col = 0; col < columns && !source; ++col) {
            QwtPlot* p = plotAt(row, col);
            if (!p)
                continue;
            for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
                if (p->axisWidget(axis) == sender()) {
                    source = p;
                    sourceAxis = axis;
                    sourceIndex = (axis == QwtPlot::xBottom || axis == QwtPlot::xTop) ? col : row;
                    break;
                }
            }
        }
    }

    if (source) {
        const QwtScaleDiv div = source->axisScaleDiv(sourceAxis);
        // A horizontal axis is shared down its column, a vertical one along its row.
        if (sourceAxis == QwtPlot::xBottom || sourceAxis == QwtPlot::xTop) {
            for (int row = 0; row < rows; ++row) {
                QwtPlot* p = plotAt(row, sourceIndex);
                // The source is skipped: it already holds this division.
                if (p && p != source)
                    p->setAxisScaleDiv(sourceAxis, div);
            }
        } else {
            for (int col = 0; col < columns; ++col) {
                QwtPlot* p = plotAt(sourceIndex, col);
                if (p && p != source)
                    p->setAxisScaleDiv(sourceAxis, div);
            }
        }
        // New tick labels can change axis extents, so the layout is aligned again.
        updateLayout();
    }

    // Cleared only after updateLayout, whose replots may emit scaleDivChanged once more.
    d_data->inScaleSync = false;
}
