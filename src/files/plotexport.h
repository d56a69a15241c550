#pragma once
// Entry points for the windows' export and print commands.

#include <QList>

class QWidget;
class QwtPlot;
class ui_ExportPlot;
class PlotPrint;

namespace plotexport {

// Opens the export dialog for plot (non-blocking, modal); it deletes itself when it closes.
// Returns null when there is no plot.
ui_ExportPlot* openExportDialog(QwtPlot* plot, QWidget* parent);

// Print dialog or print preview for plots (only the first is printed); runs modally and
// the print object deletes itself when its dialog has closed.
void printPlots(const QList<QwtPlot*>& plots, QWidget* parent);
void previewPlots(const QList<QwtPlot*>& plots, QWidget* parent);

}  // namespace plotexport
