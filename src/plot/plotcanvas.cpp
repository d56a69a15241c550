#include "plotcanvas.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <qwt_painter.h>
#include <qwt_plot.h>

#include "largepages.h"

namespace
{
struct PictureMemory
{
    void* p;
    std::size_t bytes;  // as asked of mapOnLargePages
};

void releasePicture(void* info)
{
    auto* m = static_cast<PictureMemory*>(info);
    unmapLargePages(m->p, m->bytes);
    delete m;
}

// A picture the size of the canvas. Its megabytes are new memory, which the first paint of a
// new window fills page by page: on a virtual machine a thousand small pages each faulted in
// on its own cost that paint as much as drawing all curves. Held in large pages where the
// system has them, they come in a few faults. (Rounded up to whole large pages, a picture may
// hold up to one large page more than it needs, for as long as its window is open.)
QPixmap newPicture(QWidget* canvas, qreal ratio)
{
    const QSize px = canvas->size() * ratio;
    const std::size_t bytesPerLine = std::size_t(px.width()) * 4;
    const std::size_t bytes = bytesPerLine * std::size_t(px.height());
    // Only where a pixmap is an image of this format, so that it takes the memory as it is.
    static const bool sameFormat = QPixmap(1, 1).toImage().format() == QImage::Format_RGB32;
    if (bytes >= largePageBytes && sameFormat) {
        if (void* p = mapOnLargePages(bytes)) {
            QImage image(static_cast<uchar*>(p), px.width(), px.height(), int(bytesPerLine), QImage::Format_RGB32,
                         releasePicture, new PictureMemory{p, bytes});
            QPixmap picture = QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
            picture.setDevicePixelRatio(ratio);
            return picture;
        }
    }
    return QwtPainter::backingStore(canvas, canvas->size());
}
}  // namespace

PlotCanvas::PlotCanvas(QwtPlot* plot) : QwtPlotCanvas(plot)
{
}

void PlotCanvas::replot()
{
    m_dirty = true;
    QwtPlotCanvas::replot();
}

bool PlotCanvas::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
        m_dirty = true;
        break;
    default:
        break;
    }
    return QwtPlotCanvas::event(event);
}

bool PlotCanvas::keepsPicture() const
{
    return testPaintAttribute(QwtPlotCanvas::BackingStore) && !testAttribute(Qt::WA_StyledBackground)
           && borderRadius() <= 0.0 && plot();
}

// What the library draws into its own backing store: background, the items clipped to
// the contents, the frame.
void PlotCanvas::drawPicture()
{
    QwtPainter::fillPixmap(this, m_picture);
    QPainter painter(&m_picture);
    painter.save();
    painter.setClipRect(contentsRect(), Qt::IntersectClip);
    plot()->drawCanvas(&painter);
    painter.restore();
    if (frameWidth() > 0)
        drawBorder(&painter);
    m_dirty = false;
    ++m_drawCount;
}

void PlotCanvas::paintEvent(QPaintEvent* event)
{
    if (!keepsPicture()) {
        m_picture = QPixmap();
        QwtPlotCanvas::paintEvent(event);
        return;
    }
    // The ratio the library's backing store takes.
    const qreal ratio = windowHandle() ? windowHandle()->devicePixelRatio() : qApp->devicePixelRatio();
    if (m_picture.isNull() || m_picture.size() != size() * ratio || m_picture.devicePixelRatio() != ratio) {
        m_picture = QPixmap();  // the old one's memory goes first
        m_picture = newPicture(this, ratio);
        m_dirty = true;
    }
    if (m_dirty)
        drawPicture();

    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(0, 0, m_picture);
    if (hasFocus() && focusIndicator() == QwtPlotCanvas::CanvasFocusIndicator)
        drawFocusIndicator(&painter);
}
