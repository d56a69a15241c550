// The main window's actions, menus and tool bars.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "dev_manager.h"
#include "devicemenus.h"
#include "lmconf.h"
#include "recentfiles.h"
#include "settingsmanager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QToolBar>

namespace {
QString appName()
{
    return g_lmConf ? g_lmConf->application.Name : QApplication::applicationName();
}

bool configHasDataLogger()
{
    if (!g_lmConf)
        return false;
    for (const devEntry_t* entry : g_lmConf->devices) {
        for (const devAttributes_t* attr : *entry) {
            if (attr && attr->LoggingType != 0)
                return true;
        }
    }
    return false;
}
} // namespace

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
    windowListSeparatorAct = new QAction(this);
    windowListSeparatorAct->setSeparator(true);

    newAct = makeAction("newAct", tr("New..."), QStringLiteral(":/images/Measurement/Measurement-New.svg"),
                        tr("Create a new measurement plot"));
    newAct->setShortcuts(QKeySequence::New);
    connect(newAct, &QAction::triggered, this, [this] { fileNew(); });
    openAct = makeAction("openAct", tr("Open..."), QStringLiteral(":/images/Measurement/Measurement-Load.svg"),
                         tr("Open a previously saved measurement"));
    openAct->setShortcuts(QKeySequence::Open);
    connect(openAct, &QAction::triggered, this, &MainWindow::fileLoad);
    saveAct = makeAction("saveAct", tr("Save..."), QStringLiteral(":/images/Measurement/Measurement-Save.svg"),
                         tr("Save the current measurement into a file"));
    saveAct->setShortcuts(QKeySequence::Save);
    connect(saveAct, &QAction::triggered, this, &MainWindow::fileSave);
    saveAllAct = makeAction("saveAllAct", tr("Save All..."), QStringLiteral(":/images/Measurement/Measurement-Save.svg"),
                            tr("Save all measurements in all tabs into a file (one for each open tab)"));
    connect(saveAllAct, &QAction::triggered, this, &MainWindow::fileSaveAll);
    exportAct = makeAction("exportAct", tr("Export"), QStringLiteral(":/images/Measurement/Measurement-Export.svg"),
                           tr("Export the current plot to CSV file, into a pixel graphic or into a vector graphic"));
    connect(exportAct, &QAction::triggered, this, &MainWindow::fileExport);
    printPreviewAct = makeAction("printPreviewAct", tr("Print Preview"),
                                 QStringLiteral(":/images/Measurement/Measurement-PrintPreview.svg"),
                                 tr("Show a preview dialog to print the current plot"));
    connect(printPreviewAct, &QAction::triggered, this, &MainWindow::filePrintPlotPreview);
    printAct = makeAction("printAct", tr("Print"), QStringLiteral(":/images/Measurement/Measurement-Print.svg"),
                          tr("Print the current plot"));
    printAct->setShortcuts(QKeySequence::Print);
    connect(printAct, &QAction::triggered, this, &MainWindow::filePrintPlot);
    exitAct = makeAction("exitAct", tr("Quit") + QLatin1Char(' ') + app,
                         QStringLiteral(":/images/Lumeroc/Lumeroc-Exit.svg"), tr("Quit the program"));
    exitAct->setShortcuts(QKeySequence::Quit);
    connect(exitAct, &QAction::triggered, this, &QWidget::close);
    clearRecentFilesAct = makeAction("clearRecentFilesAct", tr("Clear List"), QString(),
                                     tr("Clear the list of recent files"));
    connect(clearRecentFilesAct, &QAction::triggered, this, &MainWindow::recentFilesClear);

    searchDevicesAct = makeAction("searchDevicesAct", tr("Search Devices"),
                                  QStringLiteral(":/images/Transmitter/Search-Serial.svg"),
                                  tr("Search devices at serial interfaces that are enabled in default settings"));
    connect(searchDevicesAct, &QAction::triggered, this, &MainWindow::deviceSearch);
    firmwareUpdateAct = makeAction("firmwareUpdateAct", tr("Firmware Upgrade Wizard"),
                                   QStringLiteral(":/images/Device/Device-FirmwareUpdate.svg"),
                                   tr("Firmware Upgrade Wizard"));
    connect(firmwareUpdateAct, &QAction::triggered, this, &MainWindow::firmwareUpdateWizard);

    zoomAllAct = makeAction("zoomAllAct", tr("Zoom To Content"), QStringLiteral(":/images/Plot/Plot-ZoomAll.svg"),
                            tr("Zoom to content of plot"));
    connect(zoomAllAct, &QAction::triggered, this, &MainWindow::zoomAll);
    plotToolGroup = new QActionGroup(this);
    plotToolGroup->setExclusive(true);
    magnifierAct = makeAction("magnifierAct", tr("Plot Magnifier"), QStringLiteral(":/images/Plot/Plot-Magnifier.svg"),
                              tr("Enable the magnifier on plot, mouse wheel: scale down/scale up, mouse right click: "
                                 "autoscale to content"));
    magnifierAct->setCheckable(true);
    magnifierAct->setChecked(true);
    connect(magnifierAct, &QAction::triggered, this, &MainWindow::magnifierTriggered, Qt::UniqueConnection);

    struct Tool
    {
        QAction** member;
        const char* name;
        QString text;
        const char* icon;
        QString tip;
        bool checked;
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
    for (const Tool& t : tools) {
        QAction* a = makeAction(t.name, t.text, QString::fromLatin1(t.icon), t.tip);
        a->setCheckable(true);
        plotToolGroup->addAction(a);
        a->setChecked(t.checked);
        connect(a, &QAction::triggered, this, t.slot, Qt::UniqueConnection);
        *t.member = a;
    }

    compareCurvesAct = makeAction("compareCurvesAct", tr("Compare Curves"),
                                  QStringLiteral(":/images/Curve/Curve-Compare.svg"),
                                  tr("Compare several curves in one single plot"));
    connect(compareCurvesAct, &QAction::triggered, this, &MainWindow::plotCompareCurves, Qt::UniqueConnection);

    relativeTimeAxisXAct = makeAction("relativeTimeAxisXAct", QString(), QString(), QString());
    relativeTimeAxisXAct->setCheckable(true);
    relativeTimeAxisXAct->setChecked(true);
    connect(relativeTimeAxisXAct, &QAction::toggled, this, &MainWindow::showRelativeTimeAxisX);
    showRelativeTimeAxisX(true);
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
    for (QAction* a : {showFileToolBarAct, showPlotToolBarAct, showHelpToolBarAct}) {
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, &MainWindow::extrasShowHideToolbar);
    }
    for (QToolBar* t : {ui->mainToolBar, ui->toolBarPlot, ui->toolBarHelp})
        connect(t, &QToolBar::visibilityChanged, this, &MainWindow::extrasShowHideToolbar);

    settingsAct = makeAction("settingsAct", tr("Settings"), QStringLiteral(":/images/Lumeroc/Lumeroc-Settings.svg"),
                             tr("Show the dialog to change $APPLICATION settings").replace(QLatin1String("$APPLICATION"), app));
    connect(settingsAct, &QAction::triggered, this, &MainWindow::extrasActionGeneralSettings);
    plotSettingsAct = makeAction("plotSettingsAct", tr("Default Plot Settings"),
                                 QStringLiteral(":/images/Lumeroc/Lumeroc-Settings.svg"),
                                 tr("Show the dialog to change the default plot settings"));
    connect(plotSettingsAct, &QAction::triggered, this, &MainWindow::extrasActionGeneralPlotSettings);

    closeAct = makeAction("closeAct", tr("Close"), QString(), tr("Close the current tab or window"));
    connect(closeAct, &QAction::triggered, ui->mdiArea, &QMdiArea::closeActiveSubWindow);
    closeAllAct = makeAction("closeAllAct", tr("Close All"), QString(), tr("Close all open tabs or windows"));
    connect(closeAllAct, &QAction::triggered, ui->mdiArea, &QMdiArea::closeAllSubWindows);
    tileAct = makeAction("tileAct", tr("Tile"), QString(), tr("Change the view mode, tile all open windows"));
    connect(tileAct, &QAction::triggered, this, &MainWindow::activateTileView);
    cascadeAct = makeAction("cascadeAct", tr("Cascade"), QString(), tr("Change the view mode, cascade all open windows"));
    connect(cascadeAct, &QAction::triggered, ui->mdiArea, &QMdiArea::cascadeSubWindows);
    nextAct = makeAction("nextAct", tr("Next"), QString(), tr("Change the focus to the next window"));
    connect(nextAct, &QAction::triggered, ui->mdiArea, &QMdiArea::activateNextSubWindow);
    previousAct = makeAction("previousAct", tr("Previous"), QString(), tr("Change the focus to the previous window"));
    connect(previousAct, &QAction::triggered, ui->mdiArea, &QMdiArea::activatePreviousSubWindow);

    helpAct = makeAction("helpAct", tr("Help"), QStringLiteral(":/images/Lumeroc/Lumeroc-Help.svg"),
                         tr("Open the help in your default web browser"));
    helpAct->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpAct, &QAction::triggered, this, &MainWindow::helpContent);
    whatsThisAct = makeAction("whatsThisAct", tr("What's This?"), QStringLiteral(":/images/Lumeroc/Lumeroc-WhatsThis.svg"),
                              tr("Activate the \"What's This?\" mode to show more help using point and click with "
                                 "your mouse"));
    connect(whatsThisAct, &QAction::triggered, this, &MainWindow::helpWhatsThis);
    firstStartWizardAct = makeAction("firstStartWizardAct", tr("First Start Wizard"), QString(),
                                     tr("Show the \"First Start Wizard\" to guide you through important settings"));
    connect(firstStartWizardAct, &QAction::triggered, this, &MainWindow::helpFirstStartWizard);
    checkUpdatesAct = makeAction("checkUpdatesAct", tr("Check for Updates"), QString(),
                                 tr("Check if program updates are available"));
    connect(checkUpdatesAct, &QAction::triggered, this, qOverload<>(&MainWindow::checkUpdates));
    reportBugAct = makeAction("reportBugAct", tr("Report a Bug"), QStringLiteral(":/images/Lumeroc/Lumeroc-Bug.svg"),
                              tr("Open your default mail software to report a bug"));
    connect(reportBugAct, &QAction::triggered, this, &MainWindow::helpReportBug);
    aboutQtAct = makeAction("aboutQtAct", tr("About Qt"), QString(),
                            tr("$APPLICATION is built on the toolkit Qt; this shows an info about Qt")
                                .replace(QLatin1String("$APPLICATION"), app));
    connect(aboutQtAct, &QAction::triggered, qApp, &QApplication::aboutQt);
    aboutAct = makeAction("aboutAct", tr("About") + QLatin1Char(' ') + app, QStringLiteral(":/images/Lumeroc/Lumeroc-Info.svg"),
                          tr("Show the info about $APPLICATION").replace(QLatin1String("$APPLICATION"), app));
    connect(aboutAct, &QAction::triggered, this, &MainWindow::helpAboutLumeroc);

    multipleMeasurementsAct = makeAction("multipleMeasurementsAct", QString(),
                                         QStringLiteral(":/images/Measurement/Measurement-Start.svg"),
                                         tr("Start/Stop multiple measurements simultaneously"));
    multipleMeasurementsAct->setCheckable(true);
    multipleMeasurementsAct->setChecked(false);
    multipleMeasurementsAct->setEnabled(false);
    connect(multipleMeasurementsAct, &QAction::toggled, this, &MainWindow::setMultipleMeasurements);
}

void MainWindow::createMenus()
{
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

    recent = new RecentFiles(g_settings, maxRecentFiles, this);
    connect(recent, &RecentFiles::openRequested, this, [this](const QString& p) { loadFiles({p}); });
    recentFilesMenu->addActions(recent->actions());
    recentFilesMenu->addSeparator();
    recentFilesMenu->addAction(clearRecentFilesAct);
    recent->updateActions();

    devicesMenu->addAction(searchDevicesAct);
    if (g_lmConf && !g_lmConf->application.FirmwareRepoURL.isEmpty())
        devicesMenu->addAction(firmwareUpdateAct);
    devicesMenu->addSeparator();
    deviceSettingsMenu = devicesMenu->addMenu(QIcon(QStringLiteral(":/images/settings21.svg")), tr("Device Settings"));
    deviceSettingsMenu->setObjectName(QStringLiteral("deviceSettingsMenu"));
    deviceInfoMenu = devicesMenu->addMenu(QIcon(QStringLiteral(":/images/Device/Device-Info.svg")), tr("Device Info"));
    deviceInfoMenu->setObjectName(QStringLiteral("deviceInfoMenu"));
    dataLoggerMenu = new QMenu(tr("Readout Datalogging Device"), this);
    dataLoggerMenu->setObjectName(QStringLiteral("dataLoggerMenu"));
    if (configHasDataLogger())
        devicesMenu->addMenu(dataLoggerMenu);
    const QString listTip = tr("Contains a list of devices that are found on enabled interfaces");
    deviceSettingsMenu->setStatusTip(listTip);
    deviceInfoMenu->setStatusTip(listTip);
    dataLoggerMenu->setStatusTip(tr("Contains a list of devices which have datalogging capabilities"));
    deviceMenus = new DeviceMenus(deviceSettingsMenu, deviceInfoMenu, dataLoggerMenu, this);
    connect(deviceSettingsMenu, &QMenu::triggered, this, &MainWindow::menuDevices_triggered);
    connect(deviceInfoMenu, &QMenu::triggered, this, &MainWindow::menuDeviceInfo_triggered);
    connect(dataLoggerMenu, &QMenu::triggered, this, &MainWindow::menuDataLoggerDevices_triggered);

    plotMenu->addAction(zoomAllAct);
    plotMenu->addSeparator();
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
    windowMenu->addActions({nextAct, previousAct, windowListSeparatorAct});

    helpMenu->addActions({helpAct, whatsThisAct, firstStartWizardAct, checkUpdatesAct});
    helpMenu->addSeparator();
    helpMenu->addAction(reportBugAct);
    helpMenu->addSeparator();
    helpMenu->addActions({aboutQtAct, aboutAct});
}

void MainWindow::createToolBars()
{
    fileToolBar = ui->mainToolBar;
    plotToolBar = ui->toolBarPlot;
    helpToolBar = ui->toolBarHelp;
    fileToolBar->setWindowTitle(tr("File Toolbar"));
    plotToolBar->setWindowTitle(tr("Plot Toolbar"));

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
    const QObject* s = sender();
    const QPair<QAction*, QToolBar*> pairs[] = {
        {showFileToolBarAct, fileToolBar}, {showPlotToolBarAct, plotToolBar}, {showHelpToolBarAct, helpToolBar}};
    for (const auto& p : pairs) {
        if (s != p.first && s != p.second)
            continue;
        // The main window may be closing; a hidden window hides its tool bars too.
        if (s == p.first || isVisible())
            p.second->setVisible(visible);
        p.first->setChecked(visible);
    }
}

// Entries whose dialogs other parts provide stay disabled until a runner is set.
void MainWindow::enableHookedActions()
{
    firmwareUpdateAct->setEnabled(bool(hooks.firmwareWizard));
    settingsAct->setEnabled(bool(hooks.programSettings));
    plotSettingsAct->setEnabled(bool(hooks.defaultPlotSettings));
    aboutAct->setEnabled(bool(hooks.about));
    firstStartWizardAct->setEnabled(bool(hooks.firstStartWizard));
    checkUpdatesAct->setEnabled(bool(hooks.checkForUpdates));
    if (g_devManager)
        setupDeviceList(g_devManager->getDevList());
}
