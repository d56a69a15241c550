#include "exportvectorpage.h"

#include "helptextbuilder.h"
#include "plotrenderer.h"
#include "services.h"
#include "ui_ui_export_vector.h"

#include <QDebug>
#include <QSettings>
#include <qwt_plot.h>

namespace {
enum Key { KFormat, KWidth, KHeight, KTitle, KFooter, KFramed };

QSize presetOf(const QString& name)
{
    const QString dims = name.mid(int(qstrlen("pushButton")));
    const int x = dims.indexOf(QLatin1Char('x'));
    if (x <= 0)
        return QSize();
    return QSize(dims.left(x).toInt(), dims.mid(x + 1).toInt());
}
}  // namespace

ui_export_vector::ui_export_vector(QWidget* parent) : QWidget(parent), ui(new Ui::ui_export_vector)
{
    ui->setupUi(this);
    ui->checkBoxPlotTitle->hide();
    ui->checkBoxPlotFooter->hide();

    ui->comboBoxFormat->addItem(QIcon(), QStringLiteral("SVG - Scalable Vector Graphics"),
                                QStringLiteral("svg"));
    ui->comboBoxFormat->addItem(QIcon(), QStringLiteral("PDF - Portable Document Format"),
                                QStringLiteral("pdf"));
    connect(ui->comboBoxFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ui_export_vector::fileFormatChanged);

    pushButtons = findChildren<QPushButton*>();
    for (QPushButton* b : pushButtons)
        connect(b, &QPushButton::clicked, this, &ui_export_vector::pushButtonClicked);
    checkBoxes = findChildren<QCheckBox*>();
    for (QCheckBox* b : checkBoxes)
        connect(b, &QCheckBox::toggled, this, &ui_export_vector::checkBoxToggled);
    spinBoxes = findChildren<QSpinBox*>();
    for (QSpinBox* b : spinBoxes)
        connect(b, QOverload<int>::of(&QSpinBox::valueChanged), this, &ui_export_vector::spinBoxChanged);

    initSettingsKeys();
    settings = loadSettings();
    settingsToWidgets(settings);
    setHelpTexts();
    plot = nullptr;
}

ui_export_vector::~ui_export_vector() = default;

void ui_export_vector::initSettingsKeys()
{
    prefix = QStringLiteral("/Export/Vector/");
    keys.clear();
    for (const char* part :
         {"Format/format", "Size/width", "Size/height", "Plot/title", "Plot/footer", "Plot/framed"})
        keys << prefix + QLatin1String(part);
}

VectorExportSettings ui_export_vector::loadSettings()
{
    const VectorExportSettings d;
    QSettings* s = lmServices().userSettings();
    if (!s)
        return d;
    VectorExportSettings r;
    r.format = s->value(keys[KFormat], d.format).toString();
    r.width = s->value(keys[KWidth], d.width).toInt();
    r.height = s->value(keys[KHeight], d.height).toInt();
    r.title = s->value(keys[KTitle], d.title).toBool();
    r.footer = s->value(keys[KFooter], d.footer).toBool();
    r.framed = s->value(keys[KFramed], d.framed).toBool();
    return r;
}

void ui_export_vector::saveSettings(const VectorExportSettings& r)
{
    QSettings* s = lmServices().userSettings();
    if (!s)
        return;
    s->setValue(keys[KFormat], r.format);
    s->setValue(keys[KWidth], r.width);
    s->setValue(keys[KHeight], r.height);
    s->setValue(keys[KTitle], r.title);
    s->setValue(keys[KFooter], r.footer);
    s->setValue(keys[KFramed], r.framed);
}

void ui_export_vector::settingsToWidgets(const VectorExportSettings& r)
{
    const VectorExportSettings s = r;
    ui->comboBoxFormat->setCurrentIndex(ui->comboBoxFormat->findData(s.format, Qt::UserRole,
                                                                     Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui->spinBoxSizeWidth->setValue(s.width);
    ui->spinBoxSizeHeight->setValue(s.height);
    ui->checkBoxPlotTitle->setChecked(s.title);
    ui->checkBoxPlotFooter->setChecked(s.footer);
    ui->checkBoxPlotFramed->setChecked(s.framed);
}

void ui_export_vector::widgetsToSettings()
{
    settings.format = ui->comboBoxFormat->currentData().toString();
    settings.width = ui->spinBoxSizeWidth->value();
    settings.height = ui->spinBoxSizeHeight->value();
    settings.title = ui->checkBoxPlotTitle->isChecked();
    settings.footer = ui->checkBoxPlotFooter->isChecked();
    settings.framed = ui->checkBoxPlotFramed->isChecked();
}

void ui_export_vector::fileFormatChanged(int)
{
    settings.format = ui->comboBoxFormat->currentData().toString();
}

void ui_export_vector::spinBoxChanged(int value)
{
    if (sender() == ui->spinBoxSizeWidth)
        settings.width = value;
    else if (sender() == ui->spinBoxSizeHeight)
        settings.height = value;
}

void ui_export_vector::checkBoxToggled(bool value)
{
    QObject* from = sender();
    if (from == ui->checkBoxPlotTitle)
        settings.title = value;
    else if (from == ui->checkBoxPlotFooter)
        settings.footer = value;
    else if (from == ui->checkBoxPlotFramed)
        settings.framed = value;
}

void ui_export_vector::pushButtonClicked()
{
    const QSize preset = presetOf(sender() ? sender()->objectName() : QString());
    if (!preset.isValid())
        return;
    settings.width = preset.width();
    settings.height = preset.height();
    settingsToWidgets(settings);
}

void ui_export_vector::setHelpTexts()
{
    ui->groupBoxFormat->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Format"), tr("Select the output vector format.")));
    ui->groupBoxSize->setWhatsThis(
        HelpTextBuilder::createHtml(tr("Size"), tr("Select the vector image's size.")));
    ui->groupBoxPlot->setWhatsThis(HelpTextBuilder::createHtml(tr("Plot"), tr("Select the plot's labeling.")));
}

void ui_export_vector::setPlot(QwtPlot* plotptr)
{
    if (!plotptr) {
        qDebug() << Q_FUNC_INFO << "*plotptr==nullptr";
        return;
    }
    plot = plotptr;
}

QString ui_export_vector::getFormat() const
{
    return settings.format;
}

QString ui_export_vector::getFormatText() const
{
    return ui->comboBoxFormat->currentText();
}

void ui_export_vector::restoreDefaults()
{
    settings = VectorExportSettings();
    settingsToWidgets(settings);
}

bool ui_export_vector::exportToFile(QString fileName)
{
    if (!plot) {
        qDebug() << Q_FUNC_INFO << "setPlot(QwtPlot *plotptr) missing, *plot==nullptr";
        return false;
    }
    widgetsToSettings();
    saveSettings(settings);

    PlotRenderer renderer(nullptr);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardLegend, true);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, true);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground, true);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardTitle, !settings.title);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardFooter, !settings.footer);
    renderer.setLayoutFlag(QwtPlotRenderer::FrameWithScales, settings.framed);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasFrame, !settings.framed);
    return renderer.renderDocument(plot, fileName, settings.format,
                                   QSizeF(settings.width, settings.height), Resolution);
}
