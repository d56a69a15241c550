#pragma once
// Draws a scroll bar's thumb darker than its track. The toolkit's own look draws the thumb a
// shade lighter than the track; when the content is a little taller than its room, the thumb
// fills most of the bar, the short rest of the track reads as the thumb and moves the wrong way:
// the bar looks upside down.

#include <QProxyStyle>

class visibleThumbStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // Makes the application's style draw every scroll bar of the program this way, the bars of
    // windows and dialogs made before now included; a second call changes nothing. Before or
    // after the program's style sheet, either holds.
    static void installProgramWide();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};
