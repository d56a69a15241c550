#pragma once
// Title, footer, legend and grid of a pressure plot, either of one plot (current-plot mode:
// every confirmed change goes to the plot at once, Cancel restores the plot as it was at
// opening) or of the program default in the user settings (default mode).

#include "plotsettings.h"

#include <QDialog>

#include <QAbstractButton>
#include <memory>
class QwtPlot;
class ui_plot_titlefooter;
class ui_plot_legenditem;
class ui_plot_grid;

namespace Ui {
class ui_plot_settings;
}

class ui_plot_settings : public QDialog
{
    Q_OBJECT
public:
    explicit ui_plot_settings(QWidget* parent = nullptr);
    ~ui_plot_settings() override;

    void setCurrentPlotMode(bool on);
    bool isCurrentPlotMode() const;
    // The plot to edit in current-plot mode; null is refused.
    void setPointerPressurePlot(QwtPlot* plot);

    void applyToPlot(const PlotSettings& settings);
    static void storeDefaultSettings(const PlotSettings& settings);

    PlotSettings getCurrentSettings() const { return currentSettings; }
    PlotSettings getInitialSettings() const { return initialSettings; }

Q_SIGNALS:
    // The plot's title or footer text changed: its window holds unsaved data.
    void currentPlotSettingsChanged();

public Q_SLOTS:
    void buttonClicked(QAbstractButton* button);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutPages();
    void settingsToWidgets();
    void widgetsToSettings();
    void resetCurrentTab();

    std::unique_ptr<Ui::ui_plot_settings> ui;
    const PlotSettings defaultSettings;
    PlotSettings initialSettings;
    PlotSettings currentSettings;
    ui_plot_titlefooter* titlePage;
    ui_plot_titlefooter* footerPage;
    ui_plot_legenditem* legendPage;
    ui_plot_grid* gridXMajorPage;
    ui_plot_grid* gridXMinorPage;
    ui_plot_grid* gridYMajorPage;
    ui_plot_grid* gridYMinorPage;
    struct PrivateData;
    std::unique_ptr<PrivateData> d;
};
