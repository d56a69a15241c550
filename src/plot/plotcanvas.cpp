#include "plotcanvas.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <qwt_painter.h>
#include <qwt_plot.h>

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
        m_picture = QwtPainter::backingStore(this, size());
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
