/*
 * Edits the title, footer, legend and four sets of grid lines through seven child pages, with
 * three PlotSettings copies: defaultSettings built in, initialSettings as at opening, and
 * currentSettings as last applied, loaded or stored. setCurrentPlotMode picks the buttons and, in
 * default mode, loads currentSettings from the settings manager; in current-plot mode
 * setPointerPressurePlot loads them from the plot. settingsToWidgets and widgetsToSettings copy
 * between currentSettings and the pages. buttonClicked reads the pages, then either applies the
 * result to the plot or stores it as the defaults.
 */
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
    // The QPointer turns null when the plot is destroyed, and applyToPlot then does nothing.
    QPointer<QwtPlot> plot;
    bool currentPlotMode = false;
};

namespace {
// What of a plot's title and footer its measurement file keeps: the texts as shown.
QPair<QString, QString> shownTexts(QwtPlot* plot)
{
    // Taken before and after applying, to tell whether the window now holds unsaved changes.
    return {plot->title().text(), plot->footer().text()};
}

void showText(ui_plot_titlefooter* page, const PlotSettings::Text& t)
{
    page->setItemEnabled(t.enabled);
    page->setText(t.text);
    page->setTextFont(t.font);
    page->setTextColor(t.color);
}

// The text is empty while the item is switched off.
PlotSettings::Text textOf(const ui_plot_titlefooter* page)
{
    // The page's text() is empty while the item is off, so a switched-off title or footer carries
    // no text.
    return {page->isItemEnabled(), page->text(), page->textFont(), page->textColor()};
}

void showLegend(ui_plot_legenditem* page, const PlotSettings::Legend& l)
{
    page->setLegendEnabled(l.enabled);
    page->setAlignment(l.alignment);
    page->setColumns(l.columns);
    page->setTextFont(l.font);
    page->setTextColor(l.textColor);
    // Each switch before its colour: the page takes a colour only while its part is on.
    page->setBorderEnabled(l.borderEnabled);
    page->setBorderColor(l.borderColor);
    page->setBackgroundEnabled(l.backgroundEnabled);
    page->setBackgroundColor(l.backgroundColor);
}

// A border or background switched off comes as the transparent colour.
PlotSettings::Legend legendOf(const ui_plot_legenditem* page)
{
    PlotSettings::Legend l;
    l.enabled = page->isLegendEnabled();
    l.alignment = page->alignment();
    l.columns = page->columns();
    l.font = page->textFont();
    l.textColor = page->textColor();
    l.borderEnabled = page->isBorderEnabled();
    l.borderColor = page->borderColor();
    l.backgroundEnabled = page->isBackgroundEnabled();
    l.backgroundColor = page->backgroundColor();
    return l;
}

void showGridLines(ui_plot_grid* page, const PlotSettings::GridLines& g)
{
    page->setGridEnabled(g.enabled);
    page->setPen(g.pen);
}

PlotSettings::GridLines gridLinesOf(const ui_plot_grid* page)
{
    return {page->isGridEnabled(), page->pen()};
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
    // Makes PlotSettings known to Qt's meta-type system under that name.
    qRegisterMetaType<PlotSettings>("PlotSettings");
    layoutPages();
    // The dialog always opens on tab 0, the tab that resetCurrentTab treats as title and footer.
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
    // Major grids go in row 0 and minor grids in row 1; x is in column 0 and y in column 1.
    ui->tabGridLayout->addWidget(gridXMajorPage, 0, 0);
    ui->tabGridLayout->addWidget(gridYMajorPage, 0, 1);
    ui->tabGridLayout->addWidget(gridXMinorPage, 1, 0);
    ui->tabGridLayout->addWidget(gridYMinorPage, 1, 1);
}

void ui_plot_settings::setCurrentPlotMode(bool on)
{
    d->currentPlotMode = on;
    // Current-plot mode adds Apply and returns before loading anything, because
    // setPointerPressurePlot fills the settings from the plot.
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
    // Without a settings manager the built-in defaults are shown, and storeDefaultSettings will
    // not save them either.
    currentSettings = m ? PlotSettings::load(*m) : PlotSettings();
    settingsToWidgets();
}

bool ui_plot_settings::isCurrentPlotMode() const { return d->currentPlotMode; }

void ui_plot_settings::setPointerPressurePlot(QwtPlot* plot)
{
    // Anything that is not a Plot is refused just like null; d->plot and the settings then stay as
    // they were.
    auto* p = qobject_cast<Plot*>(plot);
    if (!p) {
        qDebug() << "void ui_plot_settings::setPointerPressurePlot(QwtPlot*)" << "*plot=nullptr";
        return;
    }
    d->plot = plot;
    currentSettings = p->getPlotSettings();
    // The plot keeps no switch for its legend border and background, only their colours:
    // a transparent one is a part the user switched off, and must stay off after Ok.
    PlotSettings::Legend& legend = currentSettings.legend;
    legend.borderEnabled = legend.borderColor.alpha() != 0;
    legend.backgroundEnabled = legend.backgroundColor.alpha() != 0;
    // A fresh PlotSettings supplies the default text only when neither the plot nor the page has
    // one, so a page reused for the same window keeps the text it remembers.
    const PlotSettings fresh;
    if (titlePage->rememberedText().isEmpty() && currentSettings.title.text.isEmpty())
        currentSettings.title.text = fresh.title.text;
    if (footerPage->rememberedText().isEmpty() && currentSettings.footer.text.isEmpty())
        currentSettings.footer.text = fresh.footer.text;
    // The snapshot is taken after these adjustments, so Cancel restores the plot with the derived
    // switches and texts.
    initialSettings = currentSettings;
    settingsToWidgets();
}

void ui_plot_settings::settingsToWidgets()
{
    const PlotSettings& s = currentSettings;
    showText(titlePage, s.title);
    showText(footerPage, s.footer);
    showLegend(legendPage, s.legend);
    showGridLines(gridXMajorPage, s.grid.xMajor);
    showGridLines(gridXMinorPage, s.grid.xMinor);
    showGridLines(gridYMajorPage, s.grid.yMajor);
    showGridLines(gridYMinorPage, s.grid.yMinor);
}

void ui_plot_settings::widgetsToSettings()
{
    PlotSettings& s = currentSettings;
    s.title = textOf(titlePage);
    s.footer = textOf(footerPage);
    s.legend = legendOf(legendPage);
    s.grid = {gridLinesOf(gridXMajorPage), gridLinesOf(gridXMinorPage), gridLinesOf(gridYMajorPage),
              gridLinesOf(gridYMinorPage)};
}

// The fields of the current tab go back to the built-in defaults; the other tabs keep the
// values last applied or stored.
void ui_plot_settings::resetCurrentTab()
{
    const int tab = ui->tabWidget->currentIndex();
    qDebug() << "void ui_plot_settings::buttonClicked(QAbstractButton*)" << tab;
    switch (tab) {
    // These indices must match the tab order in the form; adding or moving a tab changes which
    // fields a reset touches.
    case 0:
        currentSettings.title = defaultSettings.title;
        currentSettings.footer = defaultSettings.footer;
        break;
    case 1:
        currentSettings.legend = defaultSettings.legend;
        break;
    case 2:
        currentSettings.grid = defaultSettings.grid;
        break;
    default:
        break;
    }
}

void ui_plot_settings::applyToPlot(const PlotSettings& settings)
{
    auto* p = qobject_cast<Plot*>(d->plot.data());
    // With no plot (default mode, or the plot destroyed) nothing is applied and no signal is sent.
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
    // Without a settings manager the defaults are not stored anywhere.
    if (settingsManager* m = Plot::settings_manager())
        PlotSettings::save(*m, settings);
}

void ui_plot_settings::buttonClicked(QAbstractButton* button)
{
    const QDialogButtonBox::StandardButton which = ui->buttonBox->standardButton(button);
    switch (which) {
    case QDialogButtonBox::Ok:
    case QDialogButtonBox::Apply:
        // Ok and Apply both read every page first; default mode offers no Apply button, and there
        // only Ok stores the defaults.
        widgetsToSettings();
        if (d->currentPlotMode)
            applyToPlot(currentSettings);
        else if (which == QDialogButtonBox::Ok)
            storeDefaultSettings(currentSettings);
        break;
    case QDialogButtonBox::Cancel:
        // In current-plot mode Cancel undoes every Apply by re-applying the snapshot taken at
        // opening; in default mode Cancel writes nothing.
        if (d->currentPlotMode)
            applyToPlot(initialSettings);
        break;
    case QDialogButtonBox::RestoreDefaults:
        // Takes effect at once, without Ok. The reset tab is applied or stored immediately, and
        // the pages are rebuilt from currentSettings, so edits on the other tabs that were never
        // applied are replaced too.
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
    // Every key goes to the shared handler, so the dialog's own Escape and Return handling never
    // runs.
    plotdialogs::handleDialogKey(event);
}
