/*
 * Sizes a group box from its title rather than its contents. The title width plus one space is
 * widened by the indicator and its spacing when the box is checkable, then by the style's left and
 * right layout margins. The style then adds its frame. sizeHint returns the same size.
 */
#include "groupbox.h"

#include <QStyle>
#include <QStyleOptionGroupBox>

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent) {}

GroupBox::~GroupBox() = default;

QSize GroupBox::sizeHint() const
{
    return minimumSizeHint();
}

QSize GroupBox::minimumSizeHint() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QFontMetrics fm = option.fontMetrics;
    int width = fm.horizontalAdvance(title()) + fm.horizontalAdvance(QLatin1Char(' '));
    int height = fm.height();
    if (isCheckable()) {
        width += style()->pixelMetric(QStyle::PM_IndicatorWidth) + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        height = qMax(height, style()->pixelMetric(QStyle::PM_IndicatorHeight));
    }
    width += style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + style()->pixelMetric(QStyle::PM_LayoutRightMargin);
    const QSize fromStyle = style()->sizeFromContents(QStyle::CT_GroupBox, &option, QSize(width, height), this);
    // expandedTo keeps the larger value in each dimension, so contents wider or taller than the
    // title still get their room.
    return fromStyle.expandedTo(QWidget::minimumSizeHint());
}
