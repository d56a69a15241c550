#pragma once
// Pieces of the program's start-up that do not need the main window.

#include <QString>
#include <QStringList>

class QTranslator;

// The first positional argument left after the toolkit has taken its own options
// (arguments as QCoreApplication::arguments() gives them; "--" ends the options).
QString startupFileArgument(const QStringList& arguments);

// Copies every plain file of `source` into `target` that `target` does not hold yet.
// Never overwrites, skips hidden files and folders; failures are ignored.
void copyDeliveredFirmware(const QString& sourceFolder, const QString& targetFolder);

// Loads `name` from appDir + "/translations/" or, with `resourceFallback`, from
// ":/translations/", and installs it. Logs each step.
bool loadTranslation(QTranslator& translator, const QString& name, const QString& appDir, bool resourceFallback);

// The application's style sheet after adding the base and the edition sheet: both files must be
// readable, else `current` is returned unchanged and `applied` is false.
QString combinedStyleSheet(const QString& current, const QString& baseSheetPath, const QString& editionSheetPath,
                           bool* applied);

// The stored interface list ("interfaceSettings": "SP#port:enabled:settings" entries joined by
// ";") with every port of `extraPorts` (the device paths named in LUMEROC_EXTRA_PORTS) enabled
// unless the list already holds an entry for it, so a port the user named for this run can be
// searched at once; an entry the user stored (enabled or not) is left as it is.
QString enableExtraPorts(const QString& stored, const QStringList& extraPorts);

// Takes and drops the lock file `lockFile` of a settings file, so that one a crashed process
// left is cleared now: nobody holds it and its process is gone, or it is empty (killed between
// its creation and its content) and older than `staleMs`. The toolkit would take an empty one
// for held until it is 30 s old and block every settings write until then. Waits at most
// 2 * `staleMs`; false when the lock is held all that time (or cannot be made).
bool clearStaleLockFile(const QString& lockFile, int staleMs = 1000);
