/*
 * Starts the export dialog and the print or print-preview runs for plots; each call creates an
 * object that deletes itself when its dialog closes.
 */
#include "plotexport.h"

#include "plotprint.h"
#include "exportplotdialog.h"

#include <QPointer>

namespace plotexport {

ui_ExportPlot* openExportDialog(QwtPlot* plot, QWidget* parent)
{
    if (!plot)
        return nullptr;
    auto* dialog = new ui_ExportPlot(plot, parent);
    // The dialog is deleted from the event loop after it closes, so the caller must not keep the
    // returned pointer past that.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->show();
    return dialog;
}

static void runPrint(const QList<QwtPlot*>& plots, QWidget* parent, bool preview)
{
    if (plots.isEmpty() || !plots.first())
        return;
    // QPointer clears itself if the object is deleted, so the lambda's check keeps deleteLater
    // from being called on a destroyed object.
    QPointer<PlotPrint> print = new PlotPrint(parent);
    QObject::connect(print, &PlotPrint::finished, print, [print] {
        if (print)
            print->deleteLater();
    });
    if (!print)
        return;
    if (preview)
        print->plotPreview(plots);
    else
        print->plotPrint(plots);
}

void printPlots(const QList<QwtPlot*>& plots, QWidget* parent)
{
    runPrint(plots, parent, false);
}

void previewPlots(const QList<QwtPlot*>& plots, QWidget* parent)
{
    runPrint(plots, parent, true);
}

}  // namespace plotexport
