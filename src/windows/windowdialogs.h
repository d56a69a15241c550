#pragma once
// The dialogs that measurement windows and their rows open but that live in other libraries
// (device settings and information, plot and curve settings, export, print). Each is
// reached through one runner of the services' WindowDialogs; a command whose runner is not set
// stays disabled, so nothing pretends to work before its dialog is wired.

#include <QList>
#include <QPen>
#include <QPointer>
#include <functional>

class QWidget;
class QwtPlot;
class Plot;
class PlotCurve;
class device;

namespace windowDialogs {

// Runs a modal dialog for one gauge with the given parent and returns when it is closed.
using deviceDialog = std::function<void(QPointer<device> dev, QWidget* parent)>;
// Runs the curve settings dialog on curve; numSamples below 1 disables data reduction.
// penChanged and dataReduced are called while the dialog is open.
using curveDialog = std::function<void(PlotCurve* curve, int numSamples, QWidget* parent,
                                       std::function<void(QPen)> penChanged, std::function<void()> dataReduced)>;
// Runs the per-plot settings dialog; returns true when the plot's settings were changed.
using plotDialog = std::function<bool(Plot* plot, QWidget* parent)>;
// Opens the export dialog for plot (it may return before the dialog closes).
using exportDialog = std::function<void(Plot* plot, QWidget* parent)>;
// Prints (preview false) or previews (preview true) the plots.
using printDialog = std::function<void(QList<QwtPlot*> plots, QWidget* parent, bool preview)>;

}  // namespace windowDialogs

struct WindowDialogs
{
    windowDialogs::deviceDialog deviceSettings;
    windowDialogs::deviceDialog deviceInfo;
    windowDialogs::curveDialog curveSettings;
    windowDialogs::plotDialog plotSettings;
    windowDialogs::exportDialog exportPlot;
    windowDialogs::printDialog print;
};

namespace windowDialogs {

// The services' runners (empty ones when the services have none).
const deviceDialog& deviceSettings();
const deviceDialog& deviceInfo();
const curveDialog& curveSettings();
const plotDialog& plotSettings();
const exportDialog& exportPlot();
const printDialog& print();

}  // namespace windowDialogs
