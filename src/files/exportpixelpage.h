/*
 * Declares the pixel image page and its record. By default the record holds a PNG of 1024 × 768 px
 * at 170 dpi, antialiased and opaque. The base class binds these fields to the page's controls and
 * storage keys.
 */
#pragma once
// The "Pixel Graphics" page of the export dialog: BMP, JPG, PNG or TIF through PlotRenderer.

#include "imageexportpage.h"

#include <memory>

namespace Ui {
class ui_export_pixel;
}

struct PixelExportSettings : ImageExportSettings
{
    // These values are captured at binding and become the page's defaults.
    PixelExportSettings() : ImageExportSettings{QStringLiteral("png"), 1024, 768} {}
    qint32 dpi = 170;
    bool antialias = true;
    bool transparent = false;
};

class ui_export_pixel : public ImageExportPage
{
    Q_OBJECT
public:
    explicit ui_export_pixel(QWidget* parent = nullptr);
    ~ui_export_pixel() override;

    PixelExportSettings currentSettings() const { return settings; }

private:
    void sizeChanged() override;
    bool render(PlotRenderer& renderer, QwtPlot* plot, const QString& fileName) override;
    void setHelpTexts();

    std::unique_ptr<Ui::ui_export_pixel> ui;
    PixelExportSettings settings;
};
