#pragma once
// A plot drawn the ways a user sees it: its canvas on screen, rendered into an image, or printed
// to a PDF page that is rasterised again (pdftoppm) for the check.

#include "plot.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <qwt_plot_canvas.h>
#include <qwt_plot_renderer.h>

// The plot on `device` ("canvas", "image" or "pdf"), `size` in pixels. For "pdf", `page` sets the
// printer's page up and the plot fills the page's printable area; without it the default page is
// used and the plot keeps the aspect of `size`. A null image when no PDF could be made or read.
inline QImage renderOn(Plot& plot, const QString& device, const QSize& size,
                       const std::function<void(QPrinter&)>& page = {})
{
    if (device == QLatin1String("canvas")) {
        plot.resize(size);
        plot.replot();
        return plot.canvas()->grab().toImage();
    }
    QwtPlotRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, true);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground, true);
    if (device == QLatin1String("image")) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        renderer.render(&plot, &p, QRectF(QPointF(0, 0), size));
        return img;
    }
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return QImage();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("plot.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (page)
            page(printer);
        QPainter p;
        if (!p.begin(&printer))
            return QImage();
        const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
        const qreal height = page ? area.height() : qreal(area.width()) * size.height() / size.width();
        renderer.render(&plot, &p, QRectF(0, 0, area.width(), height));
    }
    QProcess::execute(tool, {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    return QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
}
