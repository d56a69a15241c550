#pragma once
// Entries through which the windows open the plot and curve dialogs. Each runs its dialog
// modally and returns when it is closed; none needs a window header.

#include <QList>
#include <QPair>
#include <QPen>
#include <QString>
#include <functional>

class QWidget;
class Plot;
class PlotCurve;
class lmwPlot;

namespace plotdialogs {

// The axis range dialog of every plot (a double click on the pressure axis opens it): the
// services' axis dialog runner. Given the plot and the unit factor, returns the dialog's result.
int runAxisDialog(Plot* plot, double factor);

// Title, footer, legend and grid of one plot. One dialog per parent window is kept for the
// window's life, so its tab and remembered texts survive from one opening to the next.
// Returns true when the plot's title or footer changed (the window then holds unsaved data).
bool runCurrentPlotSettings(Plot* plot, QWidget* parent);

// The program default every new plot takes.
void runDefaultPlotSettings(QWidget* parent);

// Look and data reduction of one curve; numSamples below 1 disables data reduction.
// penChanged and dataReduced are called while the dialog is open.
void runCurveSettings(PlotCurve* curve, int numSamples, QWidget* parent, std::function<void(QPen)> penChanged,
                      std::function<void()> dataReduced);

// Curve comparison over (window title, plot) pairs, which stay the caller's; a comparison the
// user confirms goes to open, which takes the new plot over.
void runCurveComparison(QWidget* parent, const QList<QPair<QString, lmwPlot*>>& plots,
                        const std::function<void(lmwPlot*, QString)>& open);

} // namespace plotdialogs
