/*
 * Throttles plot redraws to the screen's frame time. request draws at once when a frame has passed
 * since the last redraw; otherwise it starts a single-shot timer for the rest of the frame, and
 * further requests during that wait add nothing.
 */
#include "replotcoalescer.h"

#include "plot.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

ReplotCoalescer::ReplotCoalescer(QObject* parent) : QObject(parent)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const qreal hz = screen->refreshRate();
        // Refresh rates outside 10 to 500 Hz keep the 16 ms default; 60 Hz gives ceil(16.67) = 17
        // ms, and 144 Hz gives 7 ms.
        if (hz >= 10.0 && hz <= 500.0)
            m_frameMs = int(std::ceil(1000.0 / hz));
    }
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReplotCoalescer::replotNow);
}

ReplotCoalescer::~ReplotCoalescer()
{
    flush();
}

void ReplotCoalescer::setPlot(QwtPlot* plot)
{
    m_plot = plot;
}

void ReplotCoalescer::request()
{
    if (m_timer.isActive())
        return;
    if (!m_sinceLast.isValid() || m_sinceLast.elapsed() >= m_frameMs) {
        replotNow();
        return;
    }
    // Waits out the rest of the frame: a redraw 5 ms ago with 17 ms frames starts a 12 ms timer,
    // and the wait is never shorter than 1 ms.
    m_timer.start(int(qMax<qint64>(1, m_frameMs - m_sinceLast.elapsed())));
}

void ReplotCoalescer::flush()
{
    if (m_timer.isActive()) {
        m_timer.stop();
        replotNow();
    }
}

void ReplotCoalescer::replotNow()
{
    m_timer.stop();
    if (!m_plot)
        return;
    if (auto* p = qobject_cast<Plot*>(m_plot.data()))
        p->doReplot();
    else
        m_plot->replot();
    m_sinceLast.restart();
}
