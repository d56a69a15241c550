/*
 * Builds the pixel image page on top of ImageExportPage. The record's fields are bound to controls
 * and to keys under "/Export/Pixel/", and the page adds resolution, antialiasing and transparency.
 * On export, the pixel size is turned into millimetres at the record's dpi and handed to
 * PlotRenderer. The changes made to the plot items and the canvas for rendering are undone
 * afterwards.
 */
#include "exportpixelpage.h"

#include "exportgeometry.h"
#include "helptextbuilder.h"
#include "plotrenderer.h"
#include "ui_ui_export_pixel.h"

#include <QApplication>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>

ui_export_pixel::ui_export_pixel(QWidget* parent) : ImageExportPage(parent), ui(new Ui::ui_export_pixel)
{
    ui->setupUi(this);
    // Resolution, title, footer and transparency come from the store only.
    ui->labelResolution->hide();
    ui->spinBoxDPI->hide();
    ui->checkBoxOptionsTransparent->hide();
    ui->checkBoxPlotTitle->hide();
    ui->checkBoxPlotFooter->hide();

    // Must come before bindNumber and bindFlag, which build their keys from the prefix that
    // bindCommon sets. Binding happens while the record still holds the constructor defaults, so
    // these become the values that Restore Defaults brings back.
    bindCommon(QStringLiteral("/Export/Pixel/"), settings,
               {ui->comboBoxFormat, ui->spinBoxWidth, ui->spinBoxHeight, ui->checkBoxPlotTitle,
                ui->checkBoxPlotFooter, ui->checkBoxPlotFramed},
               {{QStringLiteral("BMP - Windows Bitmap"), QStringLiteral("bmp")},
                {QStringLiteral("JPG - Joint Photographic Experts Group"), QStringLiteral("jpg")},
                {QStringLiteral("PNG - Portable Network Graphics"), QStringLiteral("png")},
                {QStringLiteral("TIF - Tagged Image File Format"), QStringLiteral("tif")}});
    // The resolution is taken from its box only on export.
    bindNumber("Size/dpi", ui->spinBoxDPI, &settings.dpi, false);
    bindFlag("Option/antialias", ui->checkBoxOptionsAntiAlias, &settings.antialias);
    bindFlag("Option/transparent", ui->checkBoxOptionsTransparent, &settings.transparent);
    // Last step: connects every control found on the form, loads the store and fills the controls.
    startPage();
    setHelpTexts();
}

ui_export_pixel::~ui_export_pixel() = default;

// Uses the record's dpi, which does not follow its box, so with the defaults the labels read
// 153.00 and 112.89 followed by the translated unit until the next load, restore of defaults or
// export.
void ui_export_pixel::sizeChanged()
{
    const QLocale locale;
    ui->labelOutputWidthValue->setText(
        exportgeometry::outputSizeText(settings.width, settings.dpi, locale, tr("mm")));
    ui->labelOutputHeightValue->setText(
        exportgeometry::outputSizeText(settings.height, settings.dpi, locale, tr("mm")));
}

void ui_export_pixel::setHelpTexts()
{
    ui->groupBoxFormat->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Format"), tr("Select the output image format.")));
    ui->groupBoxSize->setWhatsThis(HelpTextBuilder::createHtml(tr("Size"), tr("Select the image's size.")));
    ui->groupBoxPlot->setWhatsThis(HelpTextBuilder::createHtml(tr("Plot"), tr("Select the plot's labeling.")));
    ui->groupBoxOptions->setWhatsThis(HelpTextBuilder::createHtml(
        tr("Options"), tr("Some further options to enhance the image quality.")));
}

bool ui_export_pixel::render(PlotRenderer& renderer, QwtPlot* plot, const QString& fileName)
{
    // The backgrounds are kept only for a transparent export, where the canvas brush is made fully
    // transparent below.
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, !settings.transparent);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground, !settings.transparent);

    // Render hints of the items that draw lines, put back afterwards.
    QList<QPair<QwtPlotItem*, bool>> hints;
    // Each line-drawing item gets the page's antialias choice, and its own hint is saved so that
    // it can be put back.
    for (int rtti : {QwtPlotItem::Rtti_PlotCurve, QwtPlotItem::Rtti_PlotMarker,
                     QwtPlotItem::Rtti_PlotGrid, QwtPlotItem::Rtti_PlotLegend}) {
        for (QwtPlotItem* item : plot->itemList(rtti)) {
            hints.append({item, item->testRenderHint(QwtPlotItem::RenderAntialiased)});
            item->setRenderHint(QwtPlotItem::RenderAntialiased, settings.antialias);
        }
    }
    if (settings.transparent)
        plot->setCanvasBackground(QBrush(QColor(0, 0, 0, 0), Qt::SolidPattern));

    // At the defaults, 1024 × 768 px at 170 dpi give about 153.00 × 114.75 mm.
    const QSizeF sizeMm(exportgeometry::mmFromPixels(settings.width, settings.dpi),
                        exportgeometry::mmFromPixels(settings.height, settings.dpi));
    const bool written = renderer.renderDocument(plot, fileName, settings.format, sizeMm, settings.dpi);

    // Restored whether or not the file was written.
    for (const auto& h : hints)
        h.first->setRenderHint(QwtPlotItem::RenderAntialiased, h.second);
    if (settings.transparent) {
        // The canvas goes back to plain white rather than to a saved brush, and the parent widget
        // picks up the application style sheet again.
        plot->setCanvasBackground(QBrush(Qt::white, Qt::SolidPattern));
        if (QWidget* parent = plot->parentWidget())
            parent->setStyleSheet(qApp->styleSheet());
    }
    return written;
}
