#pragma once
// Draws a plot into a PDF, SVG or pixel image for the exports. The layout is computed at a
// fixed zoom per format instead of the device/screen resolution ratio, and the painter's
// default font is adapted to small targets.

#include <QSizeF>
#include <QString>
#include <qwt_plot_renderer.h>
#include <memory>

class QwtPlot;
class QwtScaleMap;
class QPainter;

class PlotRenderer : public QwtPlotRenderer
{
    Q_OBJECT
public:
    explicit PlotRenderer(QObject* parent = nullptr);
    ~PlotRenderer() override;

    // Own flag words, separate from the base class's (which stay at their defaults).
    void setDiscardFlag(DiscardFlag flag, bool on = true);
    bool testDiscardFlag(DiscardFlag flag) const;
    void setDiscardFlags(DiscardFlags flags);
    DiscardFlags discardFlags() const;
    void setLayoutFlag(LayoutFlag flag, bool on = true);
    bool testLayoutFlag(LayoutFlag flag) const;
    void setLayoutFlags(LayoutFlags flags);
    LayoutFlags layoutFlags() const;

    // Writes the plot into fileName; true only when the complete document now stands there.
    // The document is built in memory and replaces the old file only after a checked write,
    // so a failed export (full disk, no permission) leaves the old file as it was.
    bool renderDocument(QwtPlot* plot, const QString& fileName, const QString& format,
                        const QSizeF& sizeMM, int resolution);

    virtual void renderTo(QwtPlot* plot, QPainter* painter, const QRectF& rect,
                          const QString& format) const;

private:
    bool writeDocument(QwtPlot* plot, QByteArray* document, const QString& format,
                       const QSizeF& sizeMM, int resolution);
    void buildCanvasMaps(const QwtPlot* plot, const QRectF& canvasRect, QwtScaleMap maps[]) const;
    bool updateCanvasMargins(QwtPlot* plot, const QRectF& canvasRect, const QwtScaleMap maps[]) const;

    class PrivateData;
    std::unique_ptr<PrivateData> d_data;
};
