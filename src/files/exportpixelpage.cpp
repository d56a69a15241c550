#include "exportpixelpage.h"

#include "exportgeometry.h"
#include "helptextbuilder.h"
#include "plotrenderer.h"
#include "services.h"
#include "ui_ui_export_pixel.h"

#include <QApplication>
#include <QDebug>
#include <QSettings>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>

namespace {
enum Key { KFormat, KWidth, KHeight, KDpi, KTitle, KFooter, KFramed, KAntialias, KTransparent };

QSize presetOf(const QString& name)
{
    // "pushButton1024x768" -> 1024 x 768
    const QString dims = name.mid(int(qstrlen("pushButton")));
    const int x = dims.indexOf(QLatin1Char('x'));
    if (x <= 0)
        return QSize();
    return QSize(dims.left(x).toInt(), dims.mid(x + 1).toInt());
}
}  // namespace

ui_export_pixel::ui_export_pixel(QWidget* parent) : QWidget(parent), ui(new Ui::ui_export_pixel)
{
    ui->setupUi(this);
    ui->labelResolution->hide();
    ui->spinBoxDPI->hide();
    ui->checkBoxOptionsTransparent->hide();
    ui->checkBoxPlotTitle->hide();
    ui->checkBoxPlotFooter->hide();

    ui->comboBoxFormat->addItem(QIcon(), QStringLiteral("BMP - Windows Bitmap"), QStringLiteral("bmp"));
    ui->comboBoxFormat->addItem(QIcon(), QStringLiteral("JPG - Joint Photographic Experts Group"),
                                QStringLiteral("jpg"));
    ui->comboBoxFormat->addItem(QIcon(), QStringLiteral("PNG - Portable Network Graphics"),
                                QStringLiteral("png"));
    ui->comboBoxFormat->addItem(QIcon(), QStringLiteral("TIF - Tagged Image File Format"),
                                QStringLiteral("tif"));
    connect(ui->comboBoxFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_export_pixel::fileFormatChanged);

    pushButtons = findChildren<QPushButton*>();
    for (QPushButton* b : pushButtons)
        connect(b, &QPushButton::clicked, this, &ui_export_pixel::pushButtonClicked);
    checkBoxes = findChildren<QCheckBox*>();
    for (QCheckBox* b : checkBoxes)
        connect(b, &QCheckBox::toggled, this, &ui_export_pixel::checkBoxToggled);
    spinBoxes = findChildren<QSpinBox*>();
    for (QSpinBox* b : spinBoxes)
        connect(b, QOverload<int>::of(&QSpinBox::valueChanged), this, &ui_export_pixel::spinBoxChanged);

    initSettingsKeys();
    settings = loadSettings();
    settingsToWidgets(settings);
    setHelpTexts();
    plot = nullptr;
}

ui_export_pixel::~ui_export_pixel() = default;

void ui_export_pixel::initSettingsKeys()
{
    prefix = QStringLiteral("/Export/Pixel/");
    keys.clear();
    for (const char* part : {"Format/format", "Size/width", "Size/height", "Size/dpi", "Plot/title",
                             "Plot/footer", "Plot/framed", "Option/antialias", "Option/transparent"})
        keys << prefix + QLatin1String(part);
}

PixelExportSettings ui_export_pixel::loadSettings()
{
    const PixelExportSettings d;
    QSettings* s = lmServices().userSettings();
    if (!s)
        return d;
    PixelExportSettings r;
    r.format = s->value(keys[KFormat], d.format).toString();
    r.width = s->value(keys[KWidth], d.width).toInt();
    r.height = s->value(keys[KHeight], d.height).toInt();
    r.dpi = s->value(keys[KDpi], d.dpi).toInt();
    r.title = s->value(keys[KTitle], d.title).toBool();
    r.footer = s->value(keys[KFooter], d.footer).toBool();
    r.framed = s->value(keys[KFramed], d.framed).toBool();
    r.antialias = s->value(keys[KAntialias], d.antialias).toBool();
    r.transparent = s->value(keys[KTransparent], d.transparent).toBool();
    return r;
}

void ui_export_pixel::saveSettings(const PixelExportSettings& r)
{
    QSettings* s = lmServices().userSettings();
    if (!s)
        return;
    s->setValue(keys[KFormat], r.format);
    s->setValue(keys[KWidth], r.width);
    s->setValue(keys[KHeight], r.height);
    s->setValue(keys[KDpi], r.dpi);
    s->setValue(keys[KTitle], r.title);
    s->setValue(keys[KFooter], r.footer);
    s->setValue(keys[KFramed], r.framed);
    s->setValue(keys[KAntialias], r.antialias);
    s->setValue(keys[KTransparent], r.transparent);
}

void ui_export_pixel::settingsToWidgets(const PixelExportSettings& r)
{
    const PixelExportSettings s = r;  // the slots update the record while the controls change
    ui->comboBoxFormat->setCurrentIndex(ui->comboBoxFormat->findData(s.format, Qt::UserRole,
                                                                     Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->spinBoxWidth->setValue(s.width);
    ui->spinBoxHeight->setValue(s.height);
    ui->spinBoxDPI->setValue(s.dpi);
    ui->checkBoxPlotTitle->setChecked(s.title);
    ui->checkBoxPlotFooter->setChecked(s.footer);
    ui->checkBoxPlotFramed->setChecked(s.framed);
    ui->checkBoxOptionsAntiAlias->setChecked(s.antialias);
    ui->checkBoxOptionsTransparent->setChecked(s.transparent);
    updateOutputSize();
}

void ui_export_pixel::widgetsToSettings()
{
    settings.format = ui->comboBoxFormat->currentData().toString();
    settings.width = ui->spinBoxWidth->value();
    settings.height = ui->spinBoxHeight->value();
    settings.dpi = ui->spinBoxDPI->value();
    settings.title = ui->checkBoxPlotTitle->isChecked();
    settings.footer = ui->checkBoxPlotFooter->isChecked();
    settings.framed = ui->checkBoxPlotFramed->isChecked();
    settings.antialias = ui->checkBoxOptionsAntiAlias->isChecked();
    settings.transparent = ui->checkBoxOptionsTransparent->isChecked();
}

void ui_export_pixel::fileFormatChanged(int)
{
    settings.format = ui->comboBoxFormat->currentData().toString();
}

void ui_export_pixel::spinBoxChanged(int value)
{
    if (sender() == ui->spinBoxWidth)
        settings.width = value;
    else if (sender() == ui->spinBoxHeight)
        settings.height = value;
    updateOutputSize();
}

void ui_export_pixel::checkBoxToggled(bool value)
{
    QObject* from = sender();
    if (from == ui->checkBoxPlotTitle)
        settings.title = value;
    else if (from == ui->checkBoxPlotFooter)
        settings.footer = value;
    else if (from == ui->checkBoxPlotFramed)
        settings.framed = value;
    else if (from == ui->checkBoxOptionsAntiAlias)
        settings.antialias = value;
    else if (from == ui->checkBoxOptionsTransparent)
        settings.transparent = value;
}

void ui_export_pixel::pushButtonClicked()
{
    const QSize preset = presetOf(sender() ? sender()->objectName() : QString());
    if (!preset.isValid())
        return;
    settings.width = preset.width();
    settings.height = preset.height();
    settingsToWidgets(settings);
    updateOutputSize();
}

void ui_export_pixel::updateOutputSize()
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

void ui_export_pixel::setPlot(QwtPlot* plotptr)
{
    if (!plotptr) {
        qDebug() << Q_FUNC_INFO << "*plotptr==nullptr";
        return;
    }
    plot = plotptr;
}

QString ui_export_pixel::getFormat() const
{
    return settings.format;
}

QString ui_export_pixel::getFormatText() const
{
    return ui->comboBoxFormat->currentText();
}

void ui_export_pixel::restoreDefaults()
{
    settings = PixelExportSettings();
    settingsToWidgets(settings);
}

bool ui_export_pixel::exportToFile(QString fileName)
{
    if (!plot) {
        qDebug() << Q_FUNC_INFO << "setPlot(QwtPlot *plotptr) missing, *plot==nullptr";
        return false;
    }
    widgetsToSettings();
    saveSettings(settings);

    PlotRenderer renderer(nullptr);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardLegend, true);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardTitle, !settings.title);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardFooter, !settings.footer);
    renderer.setLayoutFlag(QwtPlotRenderer::FrameWithScales, settings.framed);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasFrame, !settings.framed);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, !settings.transparent);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground, !settings.transparent);

    // Render hints of the items that draw lines, put back afterwards.
    QList<QPair<QwtPlotItem*, bool>> hints;
    for (int rtti : {QwtPlotItem::Rtti_PlotCurve, QwtPlotItem::Rtti_PlotMarker,
                     QwtPlotItem::Rtti_PlotGrid, QwtPlotItem::Rtti_PlotLegend}) {
        for (QwtPlotItem* item : plot->itemList(rtti)) {
            hints.append({item, item->testRenderHint(QwtPlotItem::RenderAntialiased)});
            item->setRenderHint(QwtPlotItem::RenderAntialiased, settings.antialias);
        }
    }
    if (settings.transparent)
        plot->setCanvasBackground(QBrush(QColor(0, 0, 0, 0), Qt::SolidPattern));

    const QSizeF sizeMm(exportgeometry::mmFromPixels(settings.width, settings.dpi),
                        exportgeometry::mmFromPixels(settings.height, settings.dpi));
    const bool written = renderer.renderDocument(plot, fileName, settings.format, sizeMm, settings.dpi);

    for (const auto& h : hints)
        h.first->setRenderHint(QwtPlotItem::RenderAntialiased, h.second);
    if (settings.transparent) {
        plot->setCanvasBackground(QBrush(Qt::white, Qt::SolidPattern));
        if (QWidget* parent = plot->parentWidget())
            parent->setStyleSheet(qApp->styleSheet());
    }
    return written;
}
