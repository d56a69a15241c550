#pragma once
// How a vertical scroll bar looks as drawn: the grey of its thumb against the grey of its track.
// The thumb has to stand out (darker) and stand where the bar's value says.

#include "widgetbehaviour.h"

#include <QImage>
#include <QScrollBar>
#include <QString>
#include <QStyle>

namespace scrollBarLook {

using widgetBehaviour::meanGrey;
using widgetBehaviour::scrollBarPart;

// What is wrong with the bar as it is drawn now at its minimum or maximum: the thumb is not at
// that end of the bar, or not darker than the rest of the track by a clear margin. Empty when
// it reads right.
inline QString thumbFault(QScrollBar* bar)
{
    const int position = bar->value();
    if (position != bar->minimum() && position != bar->maximum())
        return QStringLiteral("the bar stands at %1, at neither end").arg(position);
    const bool atTop = position == bar->minimum();
    const QImage grab = bar->grab().toImage();
    const QRect thumb = scrollBarPart(bar, position, QStyle::SC_ScrollBarSlider);
    const QRect track = scrollBarPart(bar, position, atTop ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage);
    if (atTop ? thumb.bottom() >= track.top() : thumb.top() <= track.bottom())
        return QStringLiteral("at %1 the thumb spans %2..%3, the track %4..%5")
            .arg(position).arg(thumb.top()).arg(thumb.bottom()).arg(track.top()).arg(track.bottom());
    const int thumbGrey = meanGrey(grab, thumb);
    const int trackGrey = meanGrey(grab, track);
    if (thumbGrey < 0 || trackGrey < 0)
        return QStringLiteral("at %1 the thumb or the track is too small to see").arg(position);
    if (thumbGrey + 16 > trackGrey)
        return QStringLiteral("at %1: thumb grey %2, track grey %3").arg(position).arg(thumbGrey).arg(trackGrey);
    return QString();
}

}  // namespace scrollBarLook
