#pragma once
// Hooks the program-level dialogs (settings, first-start wizard, about, update check) and the
// firmware update into the main window, and starts the firmware repository's synchronisation.

struct MainWindowDialogs;

namespace programdialogswiring {

// Fills the main window's hooks for the dialogs of the program and firmware libraries.
void fill(MainWindowDialogs& dialogs);
// Started once the main window is shown: the firmware repository synchronises with its list.
void startBackgroundTasks();
// "LUMEROC_OFFLINE" set: the program never contacts the update or firmware servers.
bool offline();

}  // namespace programdialogswiring
