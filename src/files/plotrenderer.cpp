/*
 * Renders a QwtPlot into a PDF, SVG or raster image in memory and puts that document in place of
 * the target file. renderDocument checks the arguments, writeDocument fills a QByteArray through a
 * QBuffer for the chosen format, and saveDocument commits it through a QSaveFile. renderTo lays
 * the plot out in rectangles divided by a per-format zoom and scales the painter back up by that
 * zoom. While drawing it changes the layout's canvas margins and, with FrameWithScales, the scale
 * widgets' margins; afterwards it puts them back and invalidates the layout. The discard and
 * layout flags live in PrivateData, apart from the base class's own flags.
 */
#include "plotrenderer.h"

#include "exportgeometry.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QtMath>
#include <qwt_painter.h>
#include <qwt_plot.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>
#include <qwt_text_label.h>
#include <qwt_abstract_legend.h>

// Holds the renderer's own flag words; renderTo reads these and never the base class's flags.
class PlotRenderer::PrivateData
{
public:
    // Bits of DiscardFlag; each set bit leaves that part of the plot out of renderTo's output.
    quint32 discardFlags = 0;
    // Bits of LayoutFlag; renderTo tests only FrameWithScales.
    quint32 layoutFlags = 0;
};

PlotRenderer::PlotRenderer(QObject* parent) : QwtPlotRenderer(parent), d_data(new PrivateData) {}

PlotRenderer::~PlotRenderer() = default;

void PlotRenderer::setDiscardFlag(DiscardFlag flag, bool on)
{
    // Only the bit of flag changes; ~quint32(flag) keeps every other bit, so clearing DiscardTitle
    // leaves DiscardLegend as it was.
    if (on)
        d_data->discardFlags |= flag;
    else
        d_data->discardFlags &= ~quint32(flag);
}

bool PlotRenderer::testDiscardFlag(DiscardFlag flag) const
{
    return d_data->discardFlags & flag;
}

void PlotRenderer::setDiscardFlags(DiscardFlags flags)
{
    // Replaces the whole word, so any bit not in flags is cleared.
    d_data->discardFlags = quint32(flags);
}

QwtPlotRenderer::DiscardFlags PlotRenderer::discardFlags() const
{
    // Reports this class's word, not the base class's.
    return DiscardFlags(int(d_data->discardFlags));
}

void PlotRenderer::setLayoutFlag(LayoutFlag flag, bool on)
{
    if (on)
        d_data->layoutFlags |= flag;
    else
        d_data->layoutFlags &= ~quint32(flag);
}

bool PlotRenderer::testLayoutFlag(LayoutFlag flag) const
{
    return d_data->layoutFlags & flag;
}

void PlotRenderer::setLayoutFlags(LayoutFlags flags)
{
    d_data->layoutFlags = quint32(flags);
}

QwtPlotRenderer::LayoutFlags PlotRenderer::layoutFlags() const
{
    return LayoutFlags(int(d_data->layoutFlags));
}

namespace {

// The whole document goes out in one write; the target is replaced only when that write and
// the final flush both succeeded. QSaveFile keeps the old file's permissions and writes through
// a symbolic link, and removes its temporary file when anything fails.
bool saveDocument(const QString& fileName, const QByteArray& bytes)
{
    // An empty document is refused before the target is opened, so the old file stays as it was.
    if (bytes.isEmpty())
        return false;
    QSaveFile file(fileName);
    // unbuffered: a short write shows in write()'s count, not only later in the flush
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qDebug() << Q_FUNC_INFO << fileName << file.errorString();
        return false;
    }
    // A short count means only part was written; cancelWriting marks the save as failed, so the
    // temporary file is dropped and the target is untouched.
    if (file.write(bytes) != bytes.size()) {
        qDebug() << Q_FUNC_INFO << fileName << file.errorString();
        file.cancelWriting();
        return false;
    }
    // commit closes the file and renames it over the target; if it fails, the old file also stays.
    if (!file.commit()) {
        qDebug() << Q_FUNC_INFO << fileName << file.errorString();
        return false;
    }
    return true;
}

}  // namespace

bool PlotRenderer::renderDocument(QwtPlot* plot, const QString& fileName, const QString& format,
                                  const QSizeF& sizeMM, int resolution)
{
    // Bad arguments are refused before anything is drawn or written, so for them the target is
    // never touched.
    if (!plot || sizeMM.width() <= 0 || sizeMM.height() <= 0 || resolution < 1
        || fileName.isEmpty())
        return false;
    QByteArray document;
    if (!writeDocument(plot, &document, format, sizeMM, resolution))
        return false;
    return saveDocument(fileName, document);
}

bool PlotRenderer::writeDocument(QwtPlot* plot, QByteArray* document, const QString& format,
                                 const QSizeF& sizeMM, int resolution)
{
    // The title goes into the PDF or SVG metadata; an untitled plot gets a fixed name instead.
    QString title = plot->title().text();
    if (title.isEmpty())
        title = QStringLiteral("Plot Document");

    // Page size in device pixels at `resolution`, from the size in millimetres; the PDF and SVG
    // branches draw into this rectangle, and the image branch draws into its rounded size.
    const QSizeF docPx(exportgeometry::pixelsFromMm(sizeMM.width(), resolution),
                       exportgeometry::pixelsFromMm(sizeMM.height(), resolution));
    const QRectF documentRect(QPointF(0, 0), docPx);
    // The vector formats are matched case-insensitively; the image formats further down use
    // `format` exactly as given.
    const QString fmt = format.toLower();
    QBuffer out(document);

    if (fmt == QLatin1String("pdf")) {
        // The buffer must be open before the writer can write into it.
        if (!out.open(QIODevice::WriteOnly))
            return false;
        QPdfWriter writer(&out);
        writer.setTitle(title);
        writer.setResolution(resolution);
        // the whole page is the plot's: no margins
        if (!writer.setPageLayout(QPageLayout(QPageSize(sizeMM, QPageSize::Millimeter, QString(),
                                                        QPageSize::ExactMatch),
                                              QPageLayout::Portrait, QMarginsF())))
            return false;
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        // A point size of zero or less from exportgeometry keeps the painter's default font.
        const int pt = exportgeometry::vectorFontPointSize(fmt, sizeMM.width(), docPx.width());
        if (pt > 0) {
            QFont f = painter.font();
            f.setPointSize(pt);
            painter.setFont(f);
        }
        renderTo(plot, &painter, documentRect, fmt);
        // end() finishes the PDF into the buffer; an empty buffer also counts as a failure.
        return painter.end() && !document->isEmpty();
    }
    // PostScript is not offered, so such a request fails.
    if (fmt == QLatin1String("ps"))
        return false;
    if (fmt == QLatin1String("svg")) {
        QSvgGenerator generator;
        generator.setTitle(title);
        generator.setOutputDevice(&out);
        generator.setResolution(resolution);
        // The view box is the pixel page, so one SVG unit equals one pixel of documentRect.
        generator.setViewBox(documentRect);
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        const int pt = exportgeometry::vectorFontPointSize(fmt, sizeMM.width(), docPx.width());
        if (pt > 0) {
            QFont f = painter.font();
            f.setPointSize(pt);
            painter.setFont(f);
        }
        renderTo(plot, &painter, documentRect, fmt);
        return painter.end() && !document->isEmpty();
    }

    // Any other format must be a name known to the image writers, compared byte for byte with
    // `format`.
    const QByteArray exact = format.toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(exact))
        return false;
    // The image needs whole pixels; a page that rounds to zero width or height is refused.
    const QSize imageSize = exportgeometry::roundedPixels(docPx);
    if (imageSize.isEmpty())
        return false;
    QImage image(imageSize, QImage::Format_ARGB32);
    // Allocation can fail for a very large page, which gives a null image.
    if (image.isNull())
        return false;
    // The resolution is stored in the image, so the written file records the intended print size.
    const int dpm = exportgeometry::dotsPerMeter(resolution);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new ARGB32 image holds undefined pixels; white is the background under anything the plot
    // does not paint.
    image.fill(Qt::white);
    {
        // The painter lives only in this block, so it has finished with the image before the image
        // is encoded.
        QPainter painter(&image);
        // Only pages narrower than 1920 pixels get an adapted font, and only when the font is
        // sized in points, because pointSize() is -1 for a pixel-sized font.
        if (docPx.width() < 1920.0 && painter.font().pointSize() > 0) {
            QFont f = painter.font();
            f.setPointSize(exportgeometry::imageFontPointSize(docPx.width(), plot->width(),
                                                              f.pointSize()));
            painter.setFont(f);
        }
        // The target is the rounded image size, not docPx, so the plot fills the image exactly.
        renderTo(plot, &painter, QRectF(QPointF(0, 0), QSizeF(imageSize)), fmt);
    }
    // The buffer is opened only now, because nothing was written to it while painting.
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&out, exact);
    if (!writer.write(image)) {
        qDebug() << Q_FUNC_INFO << writer.errorString();
        return false;
    }
    return !document->isEmpty();
}

void PlotRenderer::renderTo(QwtPlot* plot, QPainter* painter, const QRectF& rect,
                            const QString& format) const
{
    // Nothing is drawn for an inactive painter, an empty target or a plot widget of zero size, and
    // the plot's layout is then left untouched.
    if (!plot || !painter || !painter->isActive() || rect.width() <= 0 || rect.height() <= 0
        || plot->size().isNull())
        return;
    const quint32 discard = d_data->discardFlags;
    const bool frameWithScales = d_data->layoutFlags & FrameWithScales;

    // The background covers the full target rectangle and is drawn before the zoom transform is
    // set.
    if (!(discard & DiscardBackground))
        QwtPainter::drawBackgound(painter, rect, plot);

    const double zoom = exportgeometry::zoomFactor(format);
    QTransform transform;
    transform.scale(zoom, zoom);

    // Layout happens in unzoomed units: with a zoom of 2 and an 800 by 600 target, the plot is
    // laid out in 400 by 300, and the painter's transform scales it back to 800 by 600.
    QRectF layoutRect = transform.inverted().mapRect(rect);
    // The widget's contents margins are kept clear only when the background is drawn.
    if (!(discard & DiscardBackground)) {
        const QMargins m = plot->contentsMargins();
        layoutRect.adjust(m.left(), m.top(), -m.right(), -m.bottom());
    }

    QwtPlotLayout* layout = plot->plotLayout();
    // Values to put back after drawing: every axis's canvas margin, and with FrameWithScales the
    // scale widgets' margins, which are set to 0 for the drawing.
    int scaleMargins[QwtPlot::axisCnt] = {};
    int canvasMargins[QwtPlot::axisCnt] = {};
    for (int axisId = 0; axisId < QwtPlot::axisCnt; ++axisId) {
        canvasMargins[axisId] = layout->canvasMargin(axisId);
        if (!frameWithScales)
            continue;
        if (QwtScaleWidget* scale = plot->axisWidget(axisId)) {
            scaleMargins[axisId] = scale->margin();
            scale->setMargin(0);
        }
        // With FrameWithScales, each disabled axis moves that side of the layout rectangle in by
        // one unit.
        if (!plot->axisEnabled(axisId)) {
            switch (axisId) {
            case QwtPlot::yLeft:
                layoutRect.adjust(1, 0, 0, 0);
                break;
            case QwtPlot::yRight:
                layoutRect.adjust(0, 0, -1, 0);
                break;
            case QwtPlot::xBottom:
                layoutRect.adjust(0, 0, 0, -1);
                break;
            case QwtPlot::xTop:
                layoutRect.adjust(0, 1, 0, 0);
                break;
            default:
                break;
            }
        }
    }

    // Scrollbars never take room in an export; frames are left out when the scales form the frame
    // or when the canvas frame is discarded.
    QwtPlotLayout::Options options = QwtPlotLayout::IgnoreScrollbars;
    if (frameWithScales || (discard & DiscardCanvasFrame))
        options |= QwtPlotLayout::IgnoreFrames;
    if (discard & DiscardLegend)
        options |= QwtPlotLayout::IgnoreLegend;
    if (discard & DiscardTitle)
        options |= QwtPlotLayout::IgnoreTitle;
    if (discard & DiscardFooter)
        options |= QwtPlotLayout::IgnoreFooter;

    // activate places the title, footer, legend, scales and canvas inside layoutRect; every
    // rectangle read below comes from this call.
    layout->activate(plot, layoutRect, options);
    QwtScaleMap maps[QwtPlot::axisCnt];
    buildCanvasMaps(plot, layout->canvasRect(), maps);
    // A second pass is needed because updateCanvasMargins changed the canvas margins the first
    // layout used; the maps are then rebuilt for the new canvas rectangle.
    if (updateCanvasMargins(plot, layout->canvasRect(), maps)) {
        layout->activate(plot, layoutRect, options);
        buildCanvasMaps(plot, layout->canvasRect(), maps);
    }

    painter->save();
    // The zoom is combined with the painter's current transform, so any transform the caller set
    // still applies.
    painter->setWorldTransform(transform, true);

    // The canvas is drawn first, then the title, footer and legend, and the scales last.
    renderCanvas(plot, painter, layout->canvasRect(), maps);
    // An empty title or footer label, or an empty or absent legend, gets no drawing call.
    if (!(discard & DiscardTitle) && !plot->titleLabel()->text().isEmpty())
        renderTitle(plot, painter, layout->titleRect());
    if (!(discard & DiscardFooter) && !plot->footerLabel()->text().isEmpty())
        renderFooter(plot, painter, layout->footerRect());
    if (!(discard & DiscardLegend) && plot->legend() && !plot->legend()->isEmpty())
        renderLegend(plot, painter, layout->legendRect());
    for (int axisId = 0; axisId < QwtPlot::axisCnt; ++axisId) {
        QwtScaleWidget* scale = plot->axisWidget(axisId);
        if (!scale)
            continue;
        int startDist = 0;
        int endDist = 0;
        // renderScale gets the scale's own border distance hint and its current margin, which is 0
        // under FrameWithScales.
        scale->getBorderDistHint(startDist, endDist);
        renderScale(plot, painter, axisId, startDist, endDist, scale->margin(),
                    layout->scaleRect(axisId));
    }

    // The painter is restored before the margins, so it goes back to the caller in the state it
    // arrived in.
    painter->restore();

    // Puts back every saved margin that the export changed through setMargin and
    // updateCanvasMargins.
    for (int axisId = 0; axisId < QwtPlot::axisCnt; ++axisId) {
        if (frameWithScales) {
            if (QwtScaleWidget* scale = plot->axisWidget(axisId))
                scale->setMargin(scaleMargins[axisId]);
        }
        layout->setCanvasMargin(canvasMargins[axisId], axisId);
    }
    // invalidate drops the layout computed for the export rectangle, so the on-screen plot lays
    // itself out afresh.
    layout->invalidate();
}

// Fills one scale map per axis: the scale interval comes from the axis's scale division, and the
// paint interval runs in layout coordinates along the scale or canvas rectangle.
void PlotRenderer::buildCanvasMaps(const QwtPlot* plot, const QRectF& canvasRect,
                                   QwtScaleMap maps[]) const
{
    for (int axisId = 0; axisId < QwtPlot::axisCnt; ++axisId) {
        maps[axisId].setTransformation(plot->axisScaleEngine(axisId)->transformation());
        const QwtScaleDiv& div = plot->axisScaleDiv(axisId);
        maps[axisId].setScaleInterval(div.lowerBound(), div.upperBound());

        double from = 0;
        double to = 0;
        const bool xAxis = axisId == QwtPlot::xBottom || axisId == QwtPlot::xTop;
        // An enabled axis spans its scale rectangle minus the scale's border distances, read from
        // the layout just activated and from the axis widget.
        if (plot->axisEnabled(axisId)) {
            const QwtScaleWidget* scale = plot->axisWidget(axisId);
            const int sDist = scale->startBorderDist();
            const int eDist = scale->endBorderDist();
            const QRectF scaleRect = plot->plotLayout()->scaleRect(axisId);
            if (xAxis) {
                from = scaleRect.left() + sDist;
                to = scaleRect.right() - eDist;
            } else {
                // Vertical maps run from bottom to top, so larger values paint higher: a scale
                // rectangle from 10 to 210 with border distances of 5 gives the interval 205 to
                // 15.
                from = scaleRect.bottom() - eDist;
                to = scaleRect.top() + sDist;
            }
        } else {
            int margin = 0;
            // A disabled axis uses the canvas, inset by its canvas margin unless the layout aligns
            // the canvas to that scale.
            if (!plot->plotLayout()->alignCanvasToScale(axisId))
                margin = plot->plotLayout()->canvasMargin(axisId);
            if (xAxis) {
                from = canvasRect.left() + margin;
                to = canvasRect.right() - margin;
            } else {
                from = canvasRect.bottom() - margin;
                to = canvasRect.top() + margin;
            }
        }
        maps[axisId].setPaintInterval(from, to);
    }
}

bool PlotRenderer::updateCanvasMargins(QwtPlot* plot, const QRectF& canvasRect,
                                       const QwtScaleMap maps[]) const
{
    double margins[QwtPlot::axisCnt];
    // The arguments go left, top, right, bottom; a negative hint means no plot item asked for a
    // margin on that side.
    plot->getCanvasMarginsHint(maps, canvasRect, margins[QwtPlot::yLeft], margins[QwtPlot::xTop],
                               margins[QwtPlot::yRight], margins[QwtPlot::xBottom]);
    bool changed = false;
    for (int axisId = 0; axisId < QwtPlot::axisCnt; ++axisId) {
        if (margins[axisId] >= 0.0) {
            // Each hint is rounded up to whole units, so 3.2 becomes 4 and the room is never
            // smaller than asked; renderTo puts the old margins back at its end.
            plot->plotLayout()->setCanvasMargin(qCeil(margins[axisId]), axisId);
            changed = true;
        }
    }
    // True when any margin was set, which makes renderTo lay the plot out a second time.
    return changed;
}
