// The main window's actions, menus and tool bars.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "dev_manager.h"
#include "devicemenus.h"
#include "lmconf.h"
#include "recentfiles.h"
#include "services.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>

#include <functional>

namespace {
// Uses the configured application name, or Qt's application name when no configuration is loaded.
QString appName()
{
    const lmConf* conf = lmServices().configuration();
    return conf ? conf->application.Name : QApplication::applicationName();
}

// Returns true at the first attribute set, in any device entry, whose LoggingType is nonzero. Null
// attribute sets are skipped, and a missing configuration gives false.
bool configHasDataLogger()
{
    const lmConf* conf = lmServices().configuration();
    if (!conf)
        return false;
    for (const devEntry_t* entry : conf->devices) {
        for (const devAttributes_t* attr : *entry) {
            if (attr && attr->LoggingType != 0)
                return true;
        }
    }
    return false;
}
} // namespace

// The action is parented to the main window. An empty icon path leaves it without an icon, and a
// non-empty tip becomes its status tip, tool tip and What's This text all at once.
QAction* MainWindow::makeAction(const char* name, const QString& text, const QString& icon, const QString& tip)
{
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!icon.isEmpty())
        a->setIcon(QIcon(icon));
    if (!tip.isEmpty()) {
        a->setStatusTip(tip);
        a->setToolTip(tip);
        a->setWhatsThis(tip);
    }
    return a;
}

void MainWindow::createActions()
{
    const QString app = appName();
    // The placeholder sits inside the text given to tr, so the replacement works on the translated
    // text; every occurrence is replaced.
    const auto withApp = [&app](QString text) { return text.replace(QLatin1String("$APPLICATION"), app); };
    // This separator ends the window menu; see createMenus.
    windowListSeparatorAct = new QAction(this);
    windowListSeparatorAct->setSeparator(true);

    // Plain actions: made, given their tip and connected alike.
    struct Plain
    {
        // Points to the MainWindow field that receives the new action, so one loop fills every
        // field in the table.
        QAction** member;
        const char* name;
        QString text;
        // An empty string here becomes an empty QString in the loop, and makeAction then sets no
        // icon.
        const char* icon;
        QString tip;
        std::function<void()> onTriggered;
    };
    // Window actions capture this pointer by value and call the MDI area directly, bypassing any
    // MainWindow slot.
    QMdiArea* mdi = ui->mdiArea;
    const Plain plain[] = {
        {&newAct, "newAct", tr("New..."), ":/images/Measurement/Measurement-New.svg",
         tr("Create a new measurement plot"), [this] { fileNew(); }},
        {&openAct, "openAct", tr("Open..."), ":/images/Measurement/Measurement-Load.svg",
         tr("Open a previously saved measurement"), [this] { fileLoad(); }},
        {&saveAct, "saveAct", tr("Save..."), ":/images/Measurement/Measurement-Save.svg",
         tr("Save the current measurement into a file"), [this] { fileSave(); }},
        {&saveAllAct, "saveAllAct", tr("Save All..."), ":/images/Measurement/Measurement-Save.svg",
         tr("Save all measurements in all tabs into a file (one for each open tab)"), [this] { fileSaveAll(); }},
        {&exportAct, "exportAct", tr("Export"), ":/images/Measurement/Measurement-Export.svg",
         tr("Export the current plot to CSV file, into a pixel graphic or into a vector graphic"),
         [this] { fileExport(); }},
        {&printPreviewAct, "printPreviewAct", tr("Print Preview"), ":/images/Measurement/Measurement-PrintPreview.svg",
         tr("Show a preview dialog to print the current plot"), [this] { filePrintPlotPreview(); }},
        {&printAct, "printAct", tr("Print"), ":/images/Measurement/Measurement-Print.svg",
         tr("Print the current plot"), [this] { filePrintPlot(); }},
        {&exitAct, "exitAct", tr("Quit") + QLatin1Char(' ') + app, ":/images/Lumeroc/Lumeroc-Exit.svg",
         tr("Quit the program"), [this] { close(); }},
        {&clearRecentFilesAct, "clearRecentFilesAct", tr("Clear List"), "", tr("Clear the list of recent files"),
         [this] { recentFilesClear(); }},
        {&searchDevicesAct, "searchDevicesAct", tr("Search Devices"), ":/images/Transmitter/Search-Serial.svg",
         tr("Search devices at serial interfaces that are enabled in default settings"), [this] { deviceSearch(); }},
        {&firmwareUpdateAct, "firmwareUpdateAct", tr("Firmware Upgrade Wizard"),
         ":/images/Device/Device-FirmwareUpdate.svg", tr("Firmware Upgrade Wizard"),
         [this] { firmwareUpdateWizard(); }},
        {&zoomAllAct, "zoomAllAct", tr("Zoom To Content"), ":/images/Plot/Plot-ZoomAll.svg",
         tr("Zoom to content of plot"), [this] { zoomAll(); }},
        {&compareCurvesAct, "compareCurvesAct", tr("Compare Curves"), ":/images/Curve/Curve-Compare.svg",
         tr("Compare several curves in one single plot"), [this] { plotCompareCurves(); }},
        {&settingsAct, "settingsAct", tr("Settings"), ":/images/Lumeroc/Lumeroc-Settings.svg",
         withApp(tr("Show the dialog to change $APPLICATION settings")), [this] { extrasActionGeneralSettings(); }},
        {&plotSettingsAct, "plotSettingsAct", tr("Default Plot Settings"), ":/images/Lumeroc/Lumeroc-Settings.svg",
         tr("Show the dialog to change the default plot settings"), [this] { extrasActionGeneralPlotSettings(); }},
        {&closeAct, "closeAct", tr("Close"), "", tr("Close the current tab or window"),
         [mdi] { mdi->closeActiveSubWindow(); }},
        {&closeAllAct, "closeAllAct", tr("Close All"), "", tr("Close all open tabs or windows"),
         [mdi] { mdi->closeAllSubWindows(); }},
        {&tileAct, "tileAct", tr("Tile"), "", tr("Change the view mode, tile all open windows"),
         [this] { activateTileView(); }},
        {&cascadeAct, "cascadeAct", tr("Cascade"), "", tr("Change the view mode, cascade all open windows"),
         [mdi] { mdi->cascadeSubWindows(); }},
        {&nextAct, "nextAct", tr("Next"), "", tr("Change the focus to the next window"),
         [mdi] { mdi->activateNextSubWindow(); }},
        {&previousAct, "previousAct", tr("Previous"), "", tr("Change the focus to the previous window"),
         [mdi] { mdi->activatePreviousSubWindow(); }},
        {&helpAct, "helpAct", tr("Help"), ":/images/Lumeroc/Lumeroc-Help.svg",
         tr("Open the help in your default web browser"), [this] { helpContent(); }},
        {&whatsThisAct, "whatsThisAct", tr("What's This?"), ":/images/Lumeroc/Lumeroc-WhatsThis.svg",
         tr("Activate the \"What's This?\" mode to show more help using point and click with your mouse"),
         [this] { helpWhatsThis(); }},
        {&firstStartWizardAct, "firstStartWizardAct", tr("First Start Wizard"), "",
         tr("Show the \"First Start Wizard\" to guide you through important settings"),
         [this] { helpFirstStartWizard(); }},
        {&checkUpdatesAct, "checkUpdatesAct", tr("Check for Updates"), "", tr("Check if program updates are available"),
         [this] { checkUpdates(); }},
        {&reportBugAct, "reportBugAct", tr("Report a Bug"), ":/images/Lumeroc/Lumeroc-Bug.svg",
         tr("Open your default mail software to report a bug"), [this] { helpReportBug(); }},
        {&aboutQtAct, "aboutQtAct", tr("About Qt"), "",
         withApp(tr("$APPLICATION is built on the toolkit Qt; this shows an info about Qt")), [] { QApplication::aboutQt(); }},
        {&aboutAct, "aboutAct", tr("About") + QLatin1Char(' ') + app, ":/images/Lumeroc/Lumeroc-Info.svg",
         withApp(tr("Show the info about $APPLICATION")), [this] { helpAboutLumeroc(); }},
    };
    // Each action is stored before it is connected, because the connection reads it back through
    // the member pointer. Using this as the context ends the lambdas' calls when the main window
    // is destroyed.
    for (const Plain& p : plain) {
        *p.member = makeAction(p.name, p.text, QString::fromLatin1(p.icon), p.tip);
        connect(*p.member, &QAction::triggered, this, p.onTriggered);
    }
    // Shortcuts can only be set after the loop has built the actions. The standard key sequences
    // follow the platform and may hold more than one binding.
    newAct->setShortcuts(QKeySequence::New);
    openAct->setShortcuts(QKeySequence::Open);
    saveAct->setShortcuts(QKeySequence::Save);
    printAct->setShortcuts(QKeySequence::Print);
    exitAct->setShortcuts(QKeySequence::Quit);
    helpAct->setShortcut(QKeySequence(Qt::Key_F1));

    createPlotToolActions();

    // The action is checked before its toggled signal is connected, so that check reaches no slot.
    // The direct call after the connect applies the starting state, a relative time axis.
    relativeTimeAxisXAct = makeAction("relativeTimeAxisXAct", QString(), QString(), QString());
    relativeTimeAxisXAct->setCheckable(true);
    relativeTimeAxisXAct->setChecked(true);
    connect(relativeTimeAxisXAct, &QAction::toggled, this, &MainWindow::showRelativeTimeAxisX);
    showRelativeTimeAxisX(true);
    // The same order applies here: the axis starts logarithmic through the direct call, not
    // through the signal.
    logAxisYAct = makeAction("logAxisYAct", QString(), QString(), QString());
    logAxisYAct->setCheckable(true);
    logAxisYAct->setChecked(true);
    connect(logAxisYAct, &QAction::toggled, this, &MainWindow::showLogarithmicAxisY);
    showLogarithmicAxisY(true);

    showFileToolBarAct = makeAction("showFileToolBarAct", tr("Show/Hide the File Toolbar"), QString(),
                                    tr("Show or hide the file toolbar"));
    showPlotToolBarAct = makeAction("showPlotToolBarAct", tr("Show/Hide the Plot Toolbar"), QString(),
                                    tr("Show or hide the plot toolbar"));
    showHelpToolBarAct = makeAction("showHelpToolBarAct", tr("Show/Hide the Help Toolbar"), QString(),
                                    tr("Show or hide the help toolbar"));
    // These three actions get no starting check state here. Their check follows each tool bar's
    // visibilityChanged through extrasShowHideToolbar.
    for (QAction* a : {showFileToolBarAct, showPlotToolBarAct, showHelpToolBarAct}) {
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, &MainWindow::extrasShowHideToolbar);
    }
    // The action and the tool bar are wired both ways. The loop stops because setChecked with an
    // unchanged state emits no toggled.
    for (QToolBar* t : {ui->mainToolBar, ui->toolBarPlot, ui->toolBarHelp})
        connect(t, &QToolBar::visibilityChanged, this, &MainWindow::extrasShowHideToolbar);

    // The action starts unchecked and disabled and has only an icon and a tip. Because it is
    // unchecked before the connect, setMultipleMeasurements is not called at creation.
    multipleMeasurementsAct = makeAction("multipleMeasurementsAct", QString(),
                                         QStringLiteral(":/images/Measurement/Measurement-Start.svg"),
                                         tr("Start/Stop multiple measurements simultaneously"));
    multipleMeasurementsAct->setCheckable(true);
    multipleMeasurementsAct->setChecked(false);
    multipleMeasurementsAct->setEnabled(false);
    connect(multipleMeasurementsAct, &QAction::toggled, this, &MainWindow::setMultipleMeasurements);
}

void MainWindow::createPlotToolActions()
{
    plotToolGroup = new QActionGroup(this);
    // In an exclusive group, checking one tool unchecks the tool checked before it.
    plotToolGroup->setExclusive(true);
    // The magnifier never joins plotToolGroup, so it stays checked alongside whichever exclusive
    // tool is chosen.
    magnifierAct = makeAction("magnifierAct", tr("Plot Magnifier"), QStringLiteral(":/images/Plot/Plot-Magnifier.svg"),
                              tr("Enable the magnifier on plot, mouse wheel: scale down/scale up, mouse right click: "
                                 "autoscale to content"));
    magnifierAct->setCheckable(true);
    magnifierAct->setChecked(true);
    connect(magnifierAct, &QAction::triggered, this, &MainWindow::magnifierTriggered, Qt::UniqueConnection);
    // A table row for one exclusive tool; slot takes the checked state that triggered passes.
    struct Tool
    {
        QAction** member;
        const char* name;
        QString text;
        const char* icon;
        QString tip;
        bool checked;
        // A pointer to a MainWindow member slot, connected as is in the loop below.
        void (MainWindow::*slot)(bool);
    };
    // The cursor is checked before it joins the group, the tracker after: the tracker is the
    // checked tool at start, whatever the group makes of the order.
    const Tool tools[] = {
        {&pannerAct, "pannerAct", tr("Plot Mover"), ":/images/Plot/Plot-Panner.svg",
         tr("Enable the plot mover which allows moving the plot area without scaling the axes"), false,
         &MainWindow::pannerTriggered},
        {&zoomerAct, "zoomerAct", tr("Plot Zoomer"), ":/images/Plot/Plot-Zoomer.svg",
         tr("Enable the plot zoomer on plot, draws a rectangle on the plot that should be zoomed in, mouse right "
            "click: autoscale to content"),
         false, &MainWindow::zoomerTriggered},
        {&trackerAct, "trackerAct", tr("Curve Tracker"), ":/images/Plot/Plot-Tracker.svg",
         tr("Enable the curve tracker, draws a by mouse movable vertical line on the plot that shows the current "
            "curve values"),
         true, &MainWindow::trackerTriggered},
        {&cursorAct, "cursorAct", QStringLiteral("Curve Cursor"), ":/images/Curve/Curve-Cursor.svg",
         QStringLiteral("Enable the curve cursor, draws a crosshair on a selected curve which can be moved by cursor "
                        "key left/right"),
         false, &MainWindow::cursorTriggered},
        {&curveMoverAct, "curveMoverAct", tr("Curve Mover"), ":/images/Curve/Curve-Mover.svg",
         tr("Move a curve horizontally"), false, &MainWindow::curveMoverTriggered},
        {&leakageRatePickerAct, "leakageRatePickerAct", tr("Leakage Rate/Pumping Speed Calculator"),
         ":/images/Plot/Plot-LeakageRate.svg",
         tr("Calculate the leakage rate or pumping speed of a selected curve by moving cursors"), false,
         &MainWindow::leakageRatePickerTriggered},
        {&plotMarkerAct, "plotMarkerAct", tr("Plot Marker"), ":/images/Plot/Plot-Marker.svg",
         tr("Add markers to the plot"), false, &MainWindow::plotMarkerTriggered},
    };
    // Each action joins the group before setChecked. The only row with checked set is the tracker,
    // so it is the checked tool when this loop ends, and the later setChecked(false) calls leave
    // it checked.
    for (const Tool& t : tools) {
        QAction* a = makeAction(t.name, t.text, QString::fromLatin1(t.icon), t.tip);
        a->setCheckable(true);
        plotToolGroup->addAction(a);
        a->setChecked(t.checked);
        // Connected to triggered rather than toggled, so the initial setChecked calls above call
        // no tool slot.
        connect(a, &QAction::triggered, this, t.slot, Qt::UniqueConnection);
        *t.member = a;
    }
}

void MainWindow::createMenus()
{
    // The menus come from the form, and this method fills them; the actions must already exist, so
    // createActions runs first.
    fileMenu = ui->menuFile;
    devicesMenu = ui->menuTransmitter;
    plotMenu = ui->menuPlot;
    extrasMenu = ui->menuExtras;
    windowMenu = ui->menuWindow;
    helpMenu = ui->menuHelp;

    fileMenu->addAction(newAct);
    fileMenu->addAction(openAct);
    fileMenu->addAction(saveAct);
    fileMenu->addAction(saveAllAct);
    fileMenu->addSeparator();
    recentFilesMenu = new QMenu(tr("Recent Files..."), this);
    recentFilesMenu->setObjectName(QStringLiteral("recentFilesMenu"));
    fileMenu->addMenu(recentFilesMenu);
    fileMenu->addSeparator();
    fileMenu->addAction(exportAct);
    fileMenu->addSeparator();
    fileMenu->addAction(printPreviewAct);
    fileMenu->addAction(printAct);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAct);

    // The recent-file list reads user settings, holds at most maxRecentFiles entries and is
    // parented to the main window. A request to open a recent file passes that single path to
    // loadFiles as a one-item list.
    recent = new RecentFiles(lmServices().userSettings(), maxRecentFiles, this);
    connect(recent, &RecentFiles::openRequested, this, [this](const QString& p) { loadFiles({p}); });
    // The recent-file actions come first, then a separator, then the Clear entry.
    recentFilesMenu->addActions(recent->actions());
    recentFilesMenu->addSeparator();
    recentFilesMenu->addAction(clearRecentFilesAct);
    recent->updateActions();

    devicesMenu->addAction(searchDevicesAct);
    const lmConf* conf = lmServices().configuration();
    // The firmware wizard entry appears only when a configuration exists and names a firmware
    // repository URL.
    if (conf && !conf->application.FirmwareRepoURL.isEmpty())
        devicesMenu->addAction(firmwareUpdateAct);
    devicesMenu->addSeparator();
    deviceSettingsMenu = devicesMenu->addMenu(QIcon(QStringLiteral(":/images/settings21.svg")), tr("Device Settings"));
    deviceSettingsMenu->setObjectName(QStringLiteral("deviceSettingsMenu"));
    deviceInfoMenu = devicesMenu->addMenu(QIcon(QStringLiteral(":/images/Device/Device-Info.svg")), tr("Device Info"));
    deviceInfoMenu->setObjectName(QStringLiteral("deviceInfoMenu"));
    // The logger menu is always created, so DeviceMenus has all three menus, but it appears under
    // Devices only when a configured device logs data.
    dataLoggerMenu = new QMenu(tr("Readout Datalogging Device"), this);
    dataLoggerMenu->setObjectName(QStringLiteral("dataLoggerMenu"));
    if (configHasDataLogger())
        devicesMenu->addMenu(dataLoggerMenu);
    const QString listTip = tr("Contains a list of devices that are found on enabled interfaces");
    deviceSettingsMenu->setStatusTip(listTip);
    deviceInfoMenu->setStatusTip(listTip);
    dataLoggerMenu->setStatusTip(tr("Contains a list of devices which have datalogging capabilities"));
    deviceMenus = new DeviceMenus(deviceSettingsMenu, deviceInfoMenu, dataLoggerMenu, this);
    // QMenu::triggered passes the chosen entry's action to the slot, one slot per device submenu.
    connect(deviceSettingsMenu, &QMenu::triggered, this, &MainWindow::menuDevices_triggered);
    connect(deviceInfoMenu, &QMenu::triggered, this, &MainWindow::menuDeviceInfo_triggered);
    connect(dataLoggerMenu, &QMenu::triggered, this, &MainWindow::menuDataLoggerDevices_triggered);

    plotMenu->addAction(zoomAllAct);
    plotMenu->addSeparator();
    // The plot menu lists the same tools in the same order as the plot tool bar in createToolBars.
    plotMenu->addActions({magnifierAct, pannerAct, zoomerAct, trackerAct});
    plotMenu->addSeparator();
    plotMenu->addActions({curveMoverAct, leakageRatePickerAct, plotMarkerAct});
    plotMenu->addSeparator();
    plotMenu->addAction(compareCurvesAct);
    plotMenu->addSeparator();
    plotMenu->addActions({relativeTimeAxisXAct, logAxisYAct});

    extrasMenu->addAction(settingsAct);
    extrasMenu->addAction(plotSettingsAct);
    extrasMenu->addSeparator();
    toolbarsMenu = extrasMenu->addMenu(tr("Toolbars"));
    toolbarsMenu->setObjectName(QStringLiteral("toolbarsMenu"));
    toolbarsMenu->addActions({showFileToolBarAct, showPlotToolBarAct, showHelpToolBarAct});

    windowMenu->addActions({closeAct, closeAllAct});
    windowMenu->addSeparator();
    windowMenu->addActions({tileAct, cascadeAct});
    windowMenu->addSeparator();
    // The window menu ends with the separator action made in createActions.
    windowMenu->addActions({nextAct, previousAct, windowListSeparatorAct});

    helpMenu->addActions({helpAct, whatsThisAct, firstStartWizardAct, checkUpdatesAct});
    helpMenu->addSeparator();
    helpMenu->addAction(reportBugAct);
    helpMenu->addSeparator();
    helpMenu->addActions({aboutQtAct, aboutAct});
}

void MainWindow::createToolBars()
{
    // The tool bars come from the form. They are the same objects wired to visibilityChanged in
    // createActions, and that wiring keeps the show and hide actions in step with them.
    fileToolBar = ui->mainToolBar;
    plotToolBar = ui->toolBarPlot;
    helpToolBar = ui->toolBarHelp;
    fileToolBar->setWindowTitle(tr("File Toolbar"));
    plotToolBar->setWindowTitle(tr("Plot Toolbar"));

    // The start and stop action for several measurements appears only in the file tool bar.
    fileToolBar->addActions({newAct, searchDevicesAct, multipleMeasurementsAct});
    fileToolBar->addSeparator();
    fileToolBar->addActions({openAct, saveAct});
    fileToolBar->addSeparator();
    fileToolBar->addAction(exportAct);
    fileToolBar->addSeparator();
    fileToolBar->addActions({printPreviewAct, printAct});

    plotToolBar->addAction(zoomAllAct);
    plotToolBar->addSeparator();
    plotToolBar->addActions({magnifierAct, pannerAct, zoomerAct, trackerAct});
    plotToolBar->addSeparator();
    plotToolBar->addActions({curveMoverAct, leakageRatePickerAct, plotMarkerAct});
    plotToolBar->addSeparator();
    plotToolBar->addAction(compareCurvesAct);
    plotToolBar->addSeparator();
    plotToolBar->addActions({relativeTimeAxisXAct, logAxisYAct});

    helpToolBar->addActions({helpAct, whatsThisAct});
}

void MainWindow::extrasShowHideToolbar(bool visible)
{
    // The sender is either a show or hide action (toggled) or a tool bar (visibilityChanged). A
    // direct call has no sender, matches no pair and changes nothing.
    const QObject* s = sender();
    const QPair<QAction*, QToolBar*> pairs[] = {
        {showFileToolBarAct, fileToolBar}, {showPlotToolBarAct, plotToolBar}, {showHelpToolBarAct, helpToolBar}};
    for (const auto& p : pairs) {
        if (s != p.first && s != p.second)
            continue;
        // The main window may be closing; a hidden window hides its tool bars too.
        if (s == p.first || isVisible())
            p.second->setVisible(visible);
        // The action mirrors every report. When the tool bar sent the signal and the state
        // changes, toggled fires and re-enters this method with the action as sender.
        p.first->setChecked(visible);
    }
}

// Entries whose dialogs other parts provide stay disabled until a runner is set.
void MainWindow::enableHookedActions()
{
    // Each entry is enabled exactly when its hook converts to true, so a hook cleared later
    // disables its entry on the next call.
    firmwareUpdateAct->setEnabled(bool(hooks.firmwareWizard));
    settingsAct->setEnabled(bool(hooks.programSettings));
    plotSettingsAct->setEnabled(bool(hooks.defaultPlotSettings));
    aboutAct->setEnabled(bool(hooks.about));
    firstStartWizardAct->setEnabled(bool(hooks.firstStartWizard));
    checkUpdatesAct->setEnabled(bool(hooks.checkForUpdates));
    // With no device manager, the device menus keep their current contents.
    if (g_devManager)
        setupDeviceList(g_devManager->getDevList());
}
