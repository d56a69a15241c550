#include "plotsettingsdialog.h"

#include "gridpage.h"
#include "legendpage.h"
#include "plot.h"
#include "plotdialogservices.h"
#include "settingsmanager.h"
#include "titlefooterpage.h"
#include "ui_ui_plot_settings.h"

#include <QDebug>
#include <QIcon>
#include <QKeyEvent>
#include <QPointer>

struct ui_plot_settings::PrivateData
{
    QPointer<QwtPlot> plot;
    bool currentPlotMode = false;
};

namespace {
// What of a plot's title and footer its measurement file keeps: the texts as shown.
QPair<QString, QString> shownTexts(QwtPlot* plot)
{
    return {plot->title().text(), plot->footer().text()};
}
} // namespace

ui_plot_settings::ui_plot_settings(QWidget* parent)
    : QDialog(parent),
      ui(new Ui::ui_plot_settings),
      titlePage(new ui_plot_titlefooter),
      footerPage(new ui_plot_titlefooter),
      legendPage(new ui_plot_legenditem),
      gridXMajorPage(new ui_plot_grid),
      gridXMinorPage(new ui_plot_grid),
      gridYMajorPage(new ui_plot_grid),
      gridYMinorPage(new ui_plot_grid),
      d(new PrivateData)
{
    ui->setupUi(this);
    qRegisterMetaType<PlotSettings>("PlotSettings");
    layoutPages();
    ui->tabWidget->setCurrentIndex(0);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &ui_plot_settings::buttonClicked);
    titlePage->setObjectName(QStringLiteral("Title"));
    footerPage->setObjectName(QStringLiteral("Footer"));
}

ui_plot_settings::~ui_plot_settings() = default;

void ui_plot_settings::layoutPages()
{
    titlePage->setGroupTitle(tr("Title"));
    footerPage->setGroupTitle(tr("Footer"));
    gridXMajorPage->setGroupTitle(tr("Grid x Major"));
    gridXMinorPage->setGroupTitle(tr("Grid x Minor"));
    gridYMajorPage->setGroupTitle(tr("Grid y Major"));
    gridYMinorPage->setGroupTitle(tr("Grid y Minor"));
    ui->layoutTitleFooter->addWidget(titlePage);
    ui->layoutTitleFooter->addWidget(footerPage);
    ui->verticalLayoutLegend->addWidget(legendPage);
    ui->tabGridLayout->addWidget(gridXMajorPage, 0, 0);
    ui->tabGridLayout->addWidget(gridYMajorPage, 0, 1);
    ui->tabGridLayout->addWidget(gridXMinorPage, 1, 0);
    ui->tabGridLayout->addWidget(gridYMinorPage, 1, 1);
}

void ui_plot_settings::setCurrentPlotMode(bool on)
{
    d->currentPlotMode = on;
    if (on) {
        ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply
                                          | QDialogButtonBox::RestoreDefaults);
        setWindowIcon(QIcon(QStringLiteral(":/images/Plot/Plot-Settings.svg")));
        return;
    }
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                      | QDialogButtonBox::RestoreDefaults);
    setWindowIcon(QIcon(QStringLiteral(":/images/Lumeroc/Lumeroc-Settings.svg")));
    settingsManager* m = Plot::settings_manager();
    currentSettings = m ? PlotSettings::load(*m) : PlotSettings();
    settingsToWidgets();
}

bool ui_plot_settings::isCurrentPlotMode() const { return d->currentPlotMode; }

void ui_plot_settings::setPointerPressurePlot(QwtPlot* plot)
{
    auto* p = qobject_cast<Plot*>(plot);
    if (!p) {
        qDebug() << "void ui_plot_settings::setPointerPressurePlot(QwtPlot*)" << "*plot=nullptr";
        return;
    }
    d->plot = plot;
    currentSettings = p->getPlotSettings();
    // The plot keeps no switch for its legend border and background, only their colours:
    // a transparent one is a part the user switched off, and must stay off after Ok.
    currentSettings.legendBorderEnabled = currentSettings.legendBorderColor.alpha() != 0;
    currentSettings.legendBackgroundEnabled = currentSettings.legendBackgroundColor.alpha() != 0;
    const PlotSettings fresh;
    if (titlePage->rememberedText().isEmpty() && currentSettings.titleText.isEmpty())
        currentSettings.titleText = fresh.titleText;
    if (footerPage->rememberedText().isEmpty() && currentSettings.footerText.isEmpty())
        currentSettings.footerText = fresh.footerText;
    initialSettings = currentSettings;
    settingsToWidgets();
}

void ui_plot_settings::settingsToWidgets()
{
    const PlotSettings& s = currentSettings;
    titlePage->setItemEnabled(s.titleEnabled);
    titlePage->setText(s.titleText);
    titlePage->setTextFont(s.titleFont);
    titlePage->setTextColor(s.titleColor);
    footerPage->setItemEnabled(s.footerEnabled);
    footerPage->setText(s.footerText);
    footerPage->setTextFont(s.footerFont);
    footerPage->setTextColor(s.footerColor);
    legendPage->setLegendEnabled(s.legendEnabled);
    legendPage->setAlignment(s.legendAlignment);
    legendPage->setColumns(s.legendColumns);
    legendPage->setTextFont(s.legendFont);
    legendPage->setTextColor(s.legendTextColor);
    // Each switch before its colour: the page takes a colour only while its part is on.
    legendPage->setBorderEnabled(s.legendBorderEnabled);
    legendPage->setBorderColor(s.legendBorderColor);
    legendPage->setBackgroundEnabled(s.legendBackgroundEnabled);
    legendPage->setBackgroundColor(s.legendBackgroundColor);
    gridXMajorPage->setGridEnabled(s.gridXMajorEnabled);
    gridXMajorPage->setPen(s.gridXMajorPen);
    gridXMinorPage->setGridEnabled(s.gridXMinorEnabled);
    gridXMinorPage->setPen(s.gridXMinorPen);
    gridYMajorPage->setGridEnabled(s.gridYMajorEnabled);
    gridYMajorPage->setPen(s.gridYMajorPen);
    gridYMinorPage->setGridEnabled(s.gridYMinorEnabled);
    gridYMinorPage->setPen(s.gridYMinorPen);
}

void ui_plot_settings::widgetsToSettings()
{
    PlotSettings& s = currentSettings;
    s.titleEnabled = titlePage->isItemEnabled();
    s.titleText = titlePage->text();
    s.titleFont = titlePage->textFont();
    s.titleColor = titlePage->textColor();
    s.footerEnabled = footerPage->isItemEnabled();
    s.footerText = footerPage->text();
    s.footerFont = footerPage->textFont();
    s.footerColor = footerPage->textColor();
    s.legendEnabled = legendPage->isLegendEnabled();
    s.legendAlignment = legendPage->alignment();
    s.legendColumns = legendPage->columns();
    s.legendFont = legendPage->textFont();
    s.legendTextColor = legendPage->textColor();
    s.legendBorderEnabled = legendPage->isBorderEnabled();
    s.legendBorderColor = legendPage->borderColor();
    s.legendBackgroundEnabled = legendPage->isBackgroundEnabled();
    s.legendBackgroundColor = legendPage->backgroundColor();
    s.gridXMajorEnabled = gridXMajorPage->isGridEnabled();
    s.gridXMajorPen = gridXMajorPage->pen();
    s.gridXMinorEnabled = gridXMinorPage->isGridEnabled();
    s.gridXMinorPen = gridXMinorPage->pen();
    s.gridYMajorEnabled = gridYMajorPage->isGridEnabled();
    s.gridYMajorPen = gridYMajorPage->pen();
    s.gridYMinorEnabled = gridYMinorPage->isGridEnabled();
    s.gridYMinorPen = gridYMinorPage->pen();
}

void ui_plot_settings::resetCurrentTab()
{
    const int tab = ui->tabWidget->currentIndex();
    qDebug() << "void ui_plot_settings::buttonClicked(QAbstractButton*)" << tab;
    PlotSettings& s = currentSettings;
    const PlotSettings& d0 = defaultSettings;
    switch (tab) {
    case 0:
        s.titleEnabled = d0.titleEnabled;
        s.titleText = d0.titleText;
        s.titleFont = d0.titleFont;
        s.titleColor = d0.titleColor;
        s.footerEnabled = d0.footerEnabled;
        s.footerText = d0.footerText;
        s.footerFont = d0.footerFont;
        s.footerColor = d0.footerColor;
        break;
    case 1:
        s.legendEnabled = d0.legendEnabled;
        s.legendColumns = d0.legendColumns;
        s.legendAlignment = d0.legendAlignment;
        s.legendFont = d0.legendFont;
        s.legendTextColor = d0.legendTextColor;
        s.legendBorderEnabled = d0.legendBorderEnabled;
        s.legendBorderColor = d0.legendBorderColor;
        s.legendBackgroundEnabled = d0.legendBackgroundEnabled;
        s.legendBackgroundColor = d0.legendBackgroundColor;
        break;
    case 2:
        s.gridXMajorEnabled = d0.gridXMajorEnabled;
        s.gridXMajorPen = d0.gridXMajorPen;
        s.gridXMinorEnabled = d0.gridXMinorEnabled;
        s.gridXMinorPen = d0.gridXMinorPen;
        s.gridYMajorEnabled = d0.gridYMajorEnabled;
        s.gridYMajorPen = d0.gridYMajorPen;
        s.gridYMinorEnabled = d0.gridYMinorEnabled;
        s.gridYMinorPen = d0.gridYMinorPen;
        break;
    default:
        break;
    }
}

void ui_plot_settings::applyToPlot(const PlotSettings& settings)
{
    auto* p = qobject_cast<Plot*>(d->plot.data());
    if (!p)
        return;
    const auto before = shownTexts(p);
    p->setPlotSettings(settings);
    // Whatever button made it, a changed title or footer is unsaved data of the window.
    if (shownTexts(p) != before)
        Q_EMIT currentPlotSettingsChanged();
}

void ui_plot_settings::storeDefaultSettings(const PlotSettings& settings)
{
    if (settingsManager* m = Plot::settings_manager())
        PlotSettings::save(*m, settings);
}

void ui_plot_settings::buttonClicked(QAbstractButton* button)
{
    const QDialogButtonBox::StandardButton which = ui->buttonBox->standardButton(button);
    switch (which) {
    case QDialogButtonBox::Ok:
    case QDialogButtonBox::Apply:
        widgetsToSettings();
        if (d->currentPlotMode)
            applyToPlot(currentSettings);
        else if (which == QDialogButtonBox::Ok)
            storeDefaultSettings(currentSettings);
        break;
    case QDialogButtonBox::Cancel:
        if (d->currentPlotMode)
            applyToPlot(initialSettings);
        break;
    case QDialogButtonBox::RestoreDefaults:
        resetCurrentTab();
        if (d->currentPlotMode)
            applyToPlot(currentSettings);
        else
            storeDefaultSettings(currentSettings);
        settingsToWidgets();
        break;
    default:
        qDebug() << "void ui_plot_settings::buttonClicked(QAbstractButton*)" << which << "button not handled";
        break;
    }
}

void ui_plot_settings::keyPressEvent(QKeyEvent* event)
{
    plotdialogs::handleDialogKey(event);
}
