#pragma once
// Hooks the export dialog and printing into the measurement windows' commands, which the
// main window's File menu (Export, Print Preview, Print) forwards to.

namespace exportwiring {

void install();

}  // namespace exportwiring
