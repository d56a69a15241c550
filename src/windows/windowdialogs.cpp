#include "windowdialogs.h"

namespace windowDialogs {
namespace {
struct runners
{
    deviceDialog settings;
    deviceDialog info;
    curveDialog curve;
    plotDialog plot;
    exportDialog exporter;
    printDialog printer;
};
runners& all()
{
    static runners r;
    return r;
}
}  // namespace

void setDeviceSettings(deviceDialog run) { all().settings = std::move(run); }
void setDeviceInfo(deviceDialog run) { all().info = std::move(run); }
void setCurveSettings(curveDialog run) { all().curve = std::move(run); }
void setPlotSettings(plotDialog run) { all().plot = std::move(run); }
void setExport(exportDialog run) { all().exporter = std::move(run); }
void setPrint(printDialog run) { all().printer = std::move(run); }

const deviceDialog& deviceSettings() { return all().settings; }
const deviceDialog& deviceInfo() { return all().info; }
const curveDialog& curveSettings() { return all().curve; }
const plotDialog& plotSettings() { return all().plot; }
const exportDialog& exportPlot() { return all().exporter; }
const printDialog& print() { return all().printer; }

}  // namespace windowDialogs
