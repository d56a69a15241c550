#pragma once
// Dialogs that the main window opens but other parts of the program provide. Each entry stays
// disabled until its runner is set (MainWindow::setDialogs), so no menu entry pretends to work.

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
    // Act on the active measurement window.
    std::function<void(ui_graph_window*)> exportPlot;
    std::function<void(ui_graph_window*)> printPlot;
    std::function<void(ui_graph_window*)> printPlotPreview;
    // Gauge dialogs of the Devices menu.
    std::function<void(QWidget* parent, QPointer<device>)> deviceSettings;
    std::function<void(QWidget* parent, QPointer<device>)> deviceInfo;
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
    // Starts one program update check; exactly one of the three answers is called later, in the
    // GUI thread (never after `context` is gone).
    std::function<void(QObject* context, std::function<void(QUrl)> newUpdate, std::function<void()> noUpdate,
                       std::function<void()> error)>
        checkForUpdates;
};
