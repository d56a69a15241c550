/*
 * Runs each plot or curve dialog modally and hands its outcome back through a return value or the
 * caller's callbacks. The current-plot settings dialog is reused as a direct child of its parent
 * window; every other dialog lives on the stack for the length of one call.
 */
#include "plotdialogs.h"

#include "curvecomparedialog.h"
#include "curvesettingsdialog.h"
#include "lmwdata.h"
#include "plot.h"
#include "plotcurve.h"
#include "plotsettingsdialog.h"

#include <QPointer>
#include <memory>

namespace plotdialogs {

bool runCurrentPlotSettings(Plot* plot, QWidget* parent)
{
    if (!plot)
        return false;
    // Kept as a child of its window: it lives as long as the window and no longer.
    ui_plot_settings* dialog = nullptr;
    // Only a direct child of the parent counts, so a settings dialog belonging to a nested widget
    // is not reused.
    if (parent)
        dialog = parent->findChild<ui_plot_settings*>(QString(), Qt::FindDirectChildrenOnly);
    std::unique_ptr<ui_plot_settings> orphan;
    if (!dialog) {
        dialog = new ui_plot_settings(parent);
        // Without a parent nothing else owns the dialog, so the unique_ptr deletes it when this
        // function returns.
        if (!parent)
            orphan.reset(dialog);
    }
    bool changed = false;
    const QMetaObject::Connection c =
        QObject::connect(dialog, &ui_plot_settings::currentPlotSettingsChanged, [&changed] { changed = true; });
    dialog->setWindowTitle(QObject::tr("Current Plot Settings"));
    dialog->setCurrentPlotMode(true);
    dialog->setPointerPressurePlot(plot);
    dialog->exec();
    // Disconnected after exec because a kept dialog outlives changed, which is a local of this
    // call.
    QObject::disconnect(c);
    return changed;
}

void runDefaultPlotSettings(QWidget* parent)
{
    ui_plot_settings dialog(parent);
    dialog.setWindowTitle(QObject::tr("Default Plot Settings"));
    dialog.setCurrentPlotMode(false);
    dialog.exec();
}

void runCurveSettings(PlotCurve* curve, int numSamples, QWidget* parent, std::function<void(QPen)> penChanged,
                      std::function<void()> dataReduced)
{
    ui_curve_settings dialog(parent);
    dialog.setNumOfSamples(numSamples);
    dialog.setCurvePointer(curve);
    if (penChanged)
        QObject::connect(&dialog, &ui_curve_settings::curvePenChanged, &dialog, penChanged);
    if (dataReduced)
        QObject::connect(&dialog, &ui_curve_settings::dataReduced, &dialog, dataReduced);
    dialog.exec();
}

void runCurveComparison(QWidget* parent, const QList<QPair<QString, lmwPlot*>>& plots,
                        const std::function<void(lmwPlot*, QString)>& open)
{
    ui_curve_compare dialog(plots, parent);
    QObject::connect(&dialog, &ui_curve_compare::newCompareComplete, &dialog, [&open](lmwPlot* plot, QString title) {
        // Without an open callback nothing takes over the new plot, so it is deleted here.
        if (open)
            open(plot, title);
        else
            delete plot;
    });
    dialog.exec();
}

} // namespace plotdialogs
