/*
 * Hands out the runners of the services' WindowDialogs, or empty runners when the services hold
 * none, so callers can test a runner before calling it.
 */
#include "windowdialogs.h"

#include "services.h"

namespace windowDialogs {
namespace {
const WindowDialogs& all()
{
    // Static, so the references returned stay valid.
    static const WindowDialogs none;
    const WindowDialogs* dialogs = lmServices().windowDialogs;
    return dialogs ? *dialogs : none;
}
}  // namespace

const deviceDialog& deviceSettings() { return all().deviceSettings; }
const deviceDialog& deviceInfo() { return all().deviceInfo; }
const curveDialog& curveSettings() { return all().curveSettings; }
const plotDialog& plotSettings() { return all().plotSettings; }
const exportDialog& exportPlot() { return all().exportPlot; }
const printDialog& print() { return all().print; }

}  // namespace windowDialogs
