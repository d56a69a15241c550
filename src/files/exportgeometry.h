#pragma once
// Size, resolution and font rules of the exports and the printed page.

#include <QLocale>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace exportgeometry {

double mmFromPixels(int px, int dpi);
double pixelsFromMm(double mm, int dpi);
// Document size in pixels rounded half away from zero (so 1024 px survive the mm round trip).
QSize roundedPixels(const QSizeF& px);
int dotsPerMeter(int dpi);
// Layout zoom of the renderer: vector documents at 0.4, everything else at 1.1 (exact case).
double zoomFactor(const QString& format);
// Painter font of a pixel image: scaled with the document width below 1920 px, else unchanged.
int imageFontPointSize(double docWidthPx, int plotWidthPx, int fontPointSize);
// Painter font of a vector document: 6 pt for a PDF below 288 mm, 4 pt for an SVG below 288 px,
// -1 for unchanged.
int vectorFontPointSize(const QString& lowerFormat, double widthMm, double widthPx);
// "153.00mm" in the given locale.
QString outputSizeText(int px, int dpi, const QLocale& locale, const QString& unit);

// The printed page: the plot on top, a separator line, the footer at the bottom.
struct PrintPageLayout
{
    int pxPerMm = 0;
    int lineY = 0;
    double penWidth = 0;
    QRect plotRect;
};
PrintPageLayout printPageLayout(double pageWidthPx, double pageHeightPx, double pageWidthMm,
                                int footerHeight);

}  // namespace exportgeometry
