#pragma once
// Hooks the export dialog and printing into the measurement windows' commands, which the
// main window's File menu (Export, Print Preview, Print) forwards to.

struct WindowDialogs;

namespace exportwiring {

// Sets the export and print runners.
void fill(WindowDialogs& dialogs);

}  // namespace exportwiring
