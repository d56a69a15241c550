/*
 * Pure conversions for the exports: pixels to and from millimetres at a dpi, dots per metre, the
 * renderer zoom and font sizes by format, and the layout of a printed page. None of them keeps
 * state.
 */
#include "exportgeometry.h"

#include <cmath>

namespace exportgeometry {

double mmFromPixels(int px, int dpi)
{
    // A dpi of 0 or below gives 0 rather than dividing by zero; 1024 px at 170 dpi give 25.4 ×
    // 1024 / 170 ≈ 153.00 mm.
    return dpi > 0 ? 25.4 * px / dpi : 0.0;
}

double pixelsFromMm(double mm, int dpi)
{
    return mm * dpi / 25.4;
}

QSize roundedPixels(const QSizeF& px)
{
    return QSize(int(std::lround(px.width())), int(std::lround(px.height())));
}

int dotsPerMeter(int dpi)
{
    // 170 dpi give 170 / 25.4 × 1000 ≈ 6692.9, rounded to 6693.
    return int(std::lround(dpi / 25.4 * 1000.0));
}

double zoomFactor(const QString& format)
{
    if (format == QLatin1String("svg") || format == QLatin1String("pdf"))
        return 0.4;
    return 1.1;
}

int imageFontPointSize(double docWidthPx, int plotWidthPx, int fontPointSize)
{
    if (docWidthPx >= 1920.0 || plotWidthPx <= 0)
        return fontPointSize;
    // Truncated and kept at 1 or more: a 960 px document over a 1920 px plot at 10 pt gives 5 pt.
    const int pt = int(docWidthPx / plotWidthPx * fontPointSize);
    return pt < 1 ? 1 : pt;
}

int vectorFontPointSize(const QString& lowerFormat, double widthMm, double widthPx)
{
    if (lowerFormat == QLatin1String("pdf") && widthMm < 288.0)
        return 6;
    if (lowerFormat == QLatin1String("svg") && widthPx < 288.0)
        return 4;
    return -1;
}

QString outputSizeText(int px, int dpi, const QLocale& locale, const QString& unit)
{
    return locale.toString(mmFromPixels(px, dpi), 'f', 2) + unit;
}

PrintPageLayout printPageLayout(double pageWidthPx, double pageHeightPx, double pageWidthMm,
                                int footerHeight)
{
    PrintPageLayout l;
    // A width of zero or less returns the all-zero layout.
    if (pageWidthMm <= 0)
        return l;
    // A 2480 px page that is 210 mm wide gives pxPerMm 11 (truncated), so the line sits 22 px
    // above the footer and the plot ends 55 px above the line.
    l.pxPerMm = int(pageWidthPx / pageWidthMm);
    l.lineY = int(pageHeightPx - footerHeight - 2 * l.pxPerMm);
    l.penWidth = pageWidthPx / pageWidthMm * 0.5;
    l.plotRect = QRect(0, 0, int(pageWidthPx), l.lineY - 5 * l.pxPerMm);
    return l;
}

}  // namespace exportgeometry
