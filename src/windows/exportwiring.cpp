/*
 * Fills a WindowDialogs with two runners: exportPlot opens the export dialog for one plot, and
 * print sends a plot list to preview or printing depending on its flag.
 */
#include "exportwiring.h"

#include "plot.h"
#include "plotexport.h"
#include "windowdialogs.h"

namespace exportwiring {

void fill(WindowDialogs& dialogs)
{
    dialogs.exportPlot = [](Plot* plot, QWidget* parent) { plotexport::openExportDialog(plot, parent); };
    dialogs.print = [](QList<QwtPlot*> plots, QWidget* parent, bool preview) {
        if (preview)
            plotexport::previewPlots(plots, parent);
        else
            plotexport::printPlots(plots, parent);
    };
}

}  // namespace exportwiring
