#pragma once
// Dialogs that the main window opens but other parts of the program provide, held by the
// services (or given by MainWindow::setDialogs). Each entry stays disabled until its runner is
// set, so no menu entry pretends to work. Device settings and information, export and print are
// shared with the measurement windows and live in WindowDialogs (windowdialogs.h).

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>

class QObject;
class QUrl;
class QWidget;
class device;
class lmwPlot;
class ui_graph_window;

struct MainWindowDialogs
{
    // Extras and Help.
    std::function<void(QWidget* parent, const QString& page)> programSettings;  // page may be empty
    std::function<void(QWidget* parent)> defaultPlotSettings;
    std::function<void(QWidget* parent)> firmwareWizard;
    std::function<void(QWidget* parent)> about;
    std::function<int(QWidget* parent)> firstStartWizard;  // the dialog's result
    // Runs the curve comparison modally over the given (title, plot) pairs; each comparison it
    // produces goes to `open`, which takes the plot. The pairs stay the caller's.
    std::function<void(QWidget* parent, const QList<QPair<QString, lmwPlot*>>& plots,
                       const std::function<void(lmwPlot*, QString)>& open)>
        compareCurves;
    // Starts one program update check that belongs to `window` (closing it ends the check); with
    // showProgress the user sees the wait and may cancel it. One of the three answers is called
    // later, in the GUI thread, unless the check was cancelled or the window is gone.
    std::function<void(QWidget* window, bool showProgress, std::function<void(QUrl)> newUpdate,
                       std::function<void()> noUpdate, std::function<void()> error)>
        checkForUpdates;
};
