#pragma once
// Redraws a plot at most once per display frame: the first request draws at once, requests
// within the same frame collapse into one trailing redraw. Dragging a slider over a plot of
// millions of samples then costs as many redraws as the screen can show, not one per step.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QwtPlot;

class ReplotCoalescer : public QObject
{
    Q_OBJECT
public:
    explicit ReplotCoalescer(QObject* parent = nullptr);
    ~ReplotCoalescer() override;  // a pending redraw is done now

    void setPlot(QwtPlot* plot);
    void request();
    // Draws a pending redraw now.
    void flush();
    bool isPending() const { return m_timer.isActive(); }
    int frameMs() const { return m_frameMs; }

private:
    void replotNow();

    QPointer<QwtPlot> m_plot;
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    int m_frameMs = 16;
};
