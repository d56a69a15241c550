/*
 * Draws a checkable push button as a two-state switch. The base button is painted first. Then a
 * coloured block covers the right half when the button is checked, or the left half when it is
 * not, with the matching label centred in it. setColors picks black or white label text for each
 * block colour, and setTexts sets a minimum width from both labels.
 */
#include "switchbutton.h"

#include <QPaintEvent>
#include <QPainter>

SwitchButton::SwitchButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setColors(Qt::blue, Qt::gray);
    setTexts(tr("on"), tr("off"));
}

SwitchButton::~SwitchButton() = default;

QColor SwitchButton::textColorFor(const QColor& block)
{
    // Black goes on light blocks, meaning a channel sum above 500 out of 765. Qt::blue sums to 255
    // and gets white.
    return block.red() + block.green() + block.blue() > 500 ? QColor(Qt::black) : QColor(Qt::white);
}

void SwitchButton::setColors(const QColor& on, const QColor& off)
{
    onColor = on;
    offColor = off;
    onTextColor = textColorFor(on);
    offTextColor = textColorFor(off);
    update();
}

void SwitchButton::setTexts(const QString& on, const QString& off)
{
    onText = on;
    offText = off;
    const QFontMetrics fm(font());
    // The width uses the height at the time of the call; a later resize does not recompute it.
    setMinimumWidth(fm.horizontalAdvance(offText) + fm.horizontalAdvance(onText) + 2 * height());
    update();
}

void SwitchButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.save();
    const QRect r = event->rect();
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const int half = (x2 - x1 + 1) / 2;
    const bool on = isChecked();
    // Example: a rectangle 100 pixels wide starting at x 0 gives half 50. When on, the block spans
    // x 50 to 95; when off, x 4 to 49. Either way it is inset 4 pixels at top and bottom.
    const QRect block = on ? QRect(QPoint(x1 + half, y1 + 4), QPoint(x2 - 4, y2 - 4))
                           : QRect(QPoint(x1 + 4, y1 + 4), QPoint(x2 - half, y2 - 4));
    painter.fillRect(block, QBrush(on ? onColor : offColor, Qt::SolidPattern));
    const QString label = on ? onText : offText;
    const QFontMetrics fm(font());
    // The centre is computed in 64-bit arithmetic, so adding the two int edges cannot overflow.
    const int cx = static_cast<int>((static_cast<qint64>(block.left()) + block.right()) / 2);
    const int cy = static_cast<int>((static_cast<qint64>(block.top()) + block.bottom()) / 2);
    painter.setPen(on ? onTextColor : offTextColor);
    // The baseline sits half the ascent below the centre, less one pixel, which centres the label
    // vertically in the block.
    painter.drawText(QPoint(cx - fm.horizontalAdvance(label) / 2, cy + fm.ascent() / 2 - 1), label);
    painter.restore();
}
