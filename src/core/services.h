#pragma once
// The program's process-wide services, built once at start-up and reached from everywhere
// through lmServices(), the only way to the settings, the configuration and the other objects
// the whole process shares. Only ProgramServices (the program) and FakeServices (a test) fill
// and install one; everyone else reads. Every member may stay unset: the comment names what is
// used then, which is also what a test gets unless it installs its own Services.
// The members are read by many threads: install and fill a Services before anything runs.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>

class FilePrompt;
class PortEnumerator;
class QSettings;
class PlotDialogChooser;
class Plot;
class UserPrompt;
class device;
class gaugeFactory;
class lmConf;
class settingsManager;
struct MainWindowDialogs;
struct WindowDialogs;

struct Services
{
    // The user's settings and units; null: g_settingsManager.
    settingsManager* settings = nullptr;
    // Replaces the display pressure unit (name, factor from mbar); empty: the settings' unit.
    std::function<QPair<QString, double>()> pressureUnitSource;
    // The configuration; null: g_lmConf.
    const lmConf* conf = nullptr;
    // What "now" is for measurements and their timers; empty: the real clock.
    std::function<QDateTime()> clock;
    // The gauges a row or a relay page looks through for siblings; empty: g_devManager's list.
    std::function<QList<QPointer<device>>()> deviceList;
    // Message boxes and questions; null: real message boxes. Not owned.
    UserPrompt* userPrompt = nullptr;
    // File dialogs; null: real file dialogs. Not owned.
    FilePrompt* filePrompt = nullptr;
    // Pop-up notifications (text, kind, display time in ms); empty: they are only logged.
    std::function<void(QString, int, int)> notifier;
    // Serial port listing, read from worker threads; null: the system's ports. Not owned.
    PortEnumerator* ports = nullptr;
    // Creates gauge-driver objects for the device manager; null: no gauges. Not owned.
    gaugeFactory* gauges = nullptr;
    // Hands a help file's local path to the desktop; empty: QDesktopServices::openUrl.
    std::function<void(const QString&)> helpOpener;
    // The folder holding the help's language folders; empty: "help" beside the program.
    QString helpFolder;
    // Available screen height that the gauge settings dialog fits into; empty: the first screen's.
    std::function<int()> screenHeight;
    // Dialogs the measurement windows and their rows open; null: those commands stay disabled.
    const WindowDialogs* windowDialogs = nullptr;
    // Dialogs the main window opens; null: those menu entries stay disabled.
    const MainWindowDialogs* mainWindowDialogs = nullptr;
    // The plots' axis range dialog (plot, pressure factor) -> dialog result; empty: none opens.
    std::function<int(Plot*, double)> axisDialog;
    // Colour, font and file choices of the plot dialogs; null: the standard dialogs. Not owned.
    PlotDialogChooser* plotDialogChooser = nullptr;
    // The owner locks' system calls on their lock files, failed as a file system in the way
    // fails them (a read-only folder or lock file, another account's file we may not even read,
    // no space, no locks): given the call and the lock file, the errno it fails with, 0 to let it
    // run; empty: every call runs.
    enum class LockCall { OpenForWriting, OpenForReading, LockExclusive };
    std::function<int(LockCall, const QByteArray&)> lockFault;

    // ---- lookups with their defaults
    settingsManager* settingsStore() const;
    // The store behind the settings manager (group "Settings" and the upper layers' own keys,
    // such as folders and window geometry); without a manager: g_settings.
    QSettings* userSettings() const;
    // How the display pressure unit is named: as the user reads it, or by the key the
    // configuration and the settings store (the table view's headers show the key).
    enum class UnitName { Translated, Key };
    // The display pressure unit: its name and its factor from mbar.
    QPair<QString, double> pressureUnit(UnitName name = UnitName::Translated) const;
    const lmConf* configuration() const;
    QDateTime now() const;
};

// The installed services, read-only; a default (all unset) one when none is installed.
const Services& lmServices();

// Installs `services` for its lifetime and puts the previous ones back afterwards.
class ServicesScope
{
public:
    explicit ServicesScope(Services& services);
    ~ServicesScope();
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

private:
    Services* previous;
};
