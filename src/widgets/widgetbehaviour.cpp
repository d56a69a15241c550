/*
 * Installs the shared widget behaviours and measures them. observe() builds an unshown spin box
 * and scroll bar and sends one wheel notch to the unfocused box. It then grabs the bar, and
 * meanGrey() with scrollBarPart() turns the grab into the grey levels of thumb and track, which
 * the tests compare.
 */
#include "widgetbehaviour.h"

#include "visiblethumbstyle.h"
#include "wheelguard.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTransform>
#include <QWheelEvent>

void widgetBehaviour::installProgramWide()
{
    visibleThumbStyle::installProgramWide();
    wheelGuard::installProgramWide();
}

int widgetBehaviour::meanGrey(const QImage& grab, const QRect& r)
{
    const qreal dpr = grab.devicePixelRatio();
    // The rectangle is in logical pixels: it is shrunk 3 px per side to skip edges, scaled to the
    // grab's device pixels and clipped to the image. For a 16x100 rect at ratio 2 this gives
    // 10x94, then 20x188.
    const QRect inner = QTransform::fromScale(dpr, dpr).mapRect(r.adjusted(3, 3, -3, -3)) & grab.rect();
    if (inner.isEmpty())
        return -1;
    qint64 sum = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            sum += qGray(grab.pixel(x, y));
    // The sum is 64-bit because up to 255 per pixel over a large area can exceed int.
    return int(sum / (qint64(inner.width()) * inner.height()));
}

QRect widgetBehaviour::scrollBarPart(const QScrollBar* bar, int position, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    // Orientation and inversion are forced, so the rect is that of a plain vertical bar whatever
    // the bar's own settings.
    opt.orientation = Qt::Vertical;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = position;
    opt.sliderValue = position;
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = false;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

widgetBehaviour::Observation widgetBehaviour::observe()
{
    Observation seen;

    QSpinBox box;
    box.setRange(0, 10);
    box.setValue(5);
    // Polishing lets the wheel filter drop the box's wheel focus policy before the turn arrives.
    // The box never has focus, so with the guard the value stays 5.
    box.ensurePolished();
    // An angle delta of -120 is one notch downward, which would otherwise step 5 to 4.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &wheel);
    seen.wheelChangedUnfocusedBox = box.value() != 5;

    // At its top, the thumb over the upper half, the rest of the track below it.
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    // With range 0..100 and a page of 100, the thumb spans 100/(100+100) of the groove, that is
    // half.
    bar.setPageStep(100);
    bar.setValue(0);
    bar.resize(16, 200);
    const QImage grab = bar.grab().toImage();
    seen.thumbGrey = meanGrey(grab, scrollBarPart(&bar, bar.value(), QStyle::SC_ScrollBarSlider));
    // AddPage is the track below the thumb, the only track there is with the value at 0.
    seen.trackGrey = meanGrey(grab, scrollBarPart(&bar, bar.value(), QStyle::SC_ScrollBarAddPage));
    return seen;
}
