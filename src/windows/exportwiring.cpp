#include "exportwiring.h"

#include "plot.h"
#include "plotexport.h"
#include "windowdialogs.h"

namespace exportwiring {

void install()
{
    windowDialogs::setExport([](Plot* plot, QWidget* parent) { plotexport::openExportDialog(plot, parent); });
    windowDialogs::setPrint([](QList<QwtPlot*> plots, QWidget* parent, bool preview) {
        if (preview)
            plotexport::previewPlots(plots, parent);
        else
            plotexport::printPlots(plots, parent);
    });
}

}  // namespace exportwiring
