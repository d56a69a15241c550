/*
 * Builds the vector page on ImageExportPage with only the common fields, under "/Export/Vector/".
 * Width and height are millimetres and go to PlotRenderer as they stand, at the fixed Resolution
 * of 85. The backgrounds are always left out of SVG and PDF output.
 */
#include "exportvectorpage.h"

#include "helptextbuilder.h"
#include "plotrenderer.h"
#include "ui_ui_export_vector.h"

ui_export_vector::ui_export_vector(QWidget* parent) : ImageExportPage(parent), ui(new Ui::ui_export_vector)
{
    ui->setupUi(this);
    // Title and footer come from the store only.
    ui->checkBoxPlotTitle->hide();
    ui->checkBoxPlotFooter->hide();

    // Binds while the record holds its defaults (SVG, 224 × 126 mm), which Restore Defaults later
    // brings back; it must come before startPage.
    bindCommon(QStringLiteral("/Export/Vector/"), settings,
               {ui->comboBoxFormat, ui->spinBoxSizeWidth, ui->spinBoxSizeHeight, ui->checkBoxPlotTitle,
                ui->checkBoxPlotFooter, ui->checkBoxPlotFramed},
               {{QStringLiteral("SVG - Scalable Vector Graphics"), QStringLiteral("svg")},
                {QStringLiteral("PDF - Portable Document Format"), QStringLiteral("pdf")}});
    startPage();
    setHelpTexts();
}

ui_export_vector::~ui_export_vector() = default;

void ui_export_vector::setHelpTexts()
{
    ui->groupBoxFormat->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Format"), tr("Select the output vector format.")));
    ui->groupBoxSize->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Size"), tr("Select the vector image's size.")));
    ui->groupBoxPlot->setWhatsThis(HelpTextBuilder::createHtml(tr("Plot"), tr("Select the plot's labeling.")));
}

bool ui_export_vector::render(PlotRenderer& renderer, QwtPlot* plot, const QString& fileName)
{
    // Set regardless of the record, unlike the pixel page, whose transparency option decides these
    // two flags.
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, true);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground, true);
    // The record's numbers are already millimetres, so no conversion is needed: the defaults give
    // a 224 × 126 mm document.
    return renderer.renderDocument(plot, fileName, settings.format, QSizeF(settings.width, settings.height),
                                   Resolution);
}
