// The main window's measurement windows: creating them, the Window menu and view mode, and the
// commands that act on the active window (plot tools, axes, save, export, print).
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "dev_manager.h"
#include "devicemenus.h"
#include "lmwdata.h"
#include "multimeasurement.h"
#include "plot.h"
#include "plotmanager.h"
#include "plotpressure.h"
#include "windowdialogs.h"
#include "services.h"
#include "settingsmanager.h"
#include "graphwindow.h"
#include "userprompt.h"
#include "documentwriter.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

// Returns null when the area has no current subwindow or when that subwindow's widget is not a
// graph window; every command on the active window below begins here and does nothing on null.
ui_graph_window* MainWindow::activeGraphWindow() const
{
    // The current one stays while a dialog or another program has the focus.
    QMdiSubWindow* sub = ui->mdiArea->currentSubWindow();
    return sub ? qobject_cast<ui_graph_window*>(sub->widget()) : nullptr;
}

QList<ui_graph_window*> MainWindow::graphWindows() const
{
    QList<ui_graph_window*> list;
    // Creation order, so the list is stable across calls. Subwindows whose widget is not a graph
    // window are left out, so the list can be shorter than the area's own list.
    for (QMdiSubWindow* sub : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* gw = qobject_cast<ui_graph_window*>(sub->widget()))
            list.append(gw);
    }
    return list;
}

// Makes a subwindow and a graph window but does not join them: the caller must call setWidget
// before addSubWindow, which reads the window back from the subwindow. The writer is set before
// any data are loaded into the window.
QMdiSubWindow* MainWindow::newSubWindow(ui_graph_window** gw)
{
    auto* sub = new QMdiSubWindow(this);
    *gw = new ui_graph_window(this);
    (*gw)->setWriter(docWriter);
    return sub;
}

void MainWindow::addSubWindow(QMdiSubWindow* sub, const QString& title)
{
    // The subwindow must already hold a graph window: the cast result is used without a check
    // below.
    auto* gw = qobject_cast<ui_graph_window*>(sub->widget());
    connectQwtToolsToGraphWindow(gw);
    // Closing a subwindow destroys it, which fires the destroyed signal that each caller connects
    // to updateWindowMenu.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(QIcon(QStringLiteral(":/images/Mdi/MdiChildIcon-active.svg")));
    sub->setWindowTitle(title);
    // The window's own questions and warnings carry its tab title.
    gw->setWindowTitle(title);
    gw->setPlotTitle(title);
    ui->mdiArea->addSubWindow(sub);
    sub->show();
    ui->mdiArea->setActiveSubWindow(sub);
    sub->setFocus();
    // A window opened behind a dialog or while another program has the focus is remembered;
    // changeEvent activates it once this window is active again and no modal dialog is open.
    if (!isActiveWindow() || QApplication::activeModalWidget())
        openedWhileInactive = sub;
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Acts only on an activation change that leaves this window active with a remembered subwindow
    // still pending.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !openedWhileInactive)
        return;
    // Runs after the activation has handed the focus back to the widget that had it.
    QTimer::singleShot(0, this, [this] {
        if (!isActiveWindow() || QApplication::activeModalWidget())
            return;  // the next activation tries again
        QPointer<QMdiSubWindow> sub = openedWhileInactive;
        // Cleared before use, so one remembered subwindow is activated at most once. If it was
        // closed meanwhile, sub is null and nothing happens.
        openedWhileInactive.clear();
        if (!sub)
            return;
        ui->mdiArea->setActiveSubWindow(sub);
        sub->setFocus();
        // The menu's check marks and the active/inactive icons depend on which subwindow is
        // active.
        updateWindowMenu();
    });
}

ui_graph_window* MainWindow::fileNew()
{
    ui_graph_window* gw = nullptr;
    QMdiSubWindow* sub = newSubWindow(&gw);
    multi->connectWindow(gw);
    // Each change in the number of relative pressure sensors in this window can switch the
    // pressure axis to linear (see setLinAxisY).
    connect(gw, &ui_graph_window::numOfActiveRelPressureSensorsChanged, this, &MainWindow::setLinAxisY);
    // Without a device manager, the window gets no transmitter list. Otherwise it gets the current
    // list now and a fresh one on each list change.
    if (g_devManager) {
        gw->setup_transmitterlist(g_devManager->getDevList());
        connect(g_devManager, &dev_manager::devlist_changed, gw, &ui_graph_window::setup_transmitterlist,
                Qt::UniqueConnection);
    }
    sub->setWidget(gw);
    // A recovered or renamed window may carry a name the counter would give again.
    addSubWindow(sub, nextFreeTitle(tr("Graph") + QLatin1Char(' ')));
    ui->mdiArea->updateGeometry();
    Q_EMIT graphWindowOpened(gw);
    // processEvents lets any event run, including the end of the session, which closes all
    // subwindows. The guard then turns null, so fileNew can return null and callers must allow for
    // that.
    QPointer<ui_graph_window> guard(gw);
    QCoreApplication::processEvents();
    updateWindowMenu();
    connect(sub, &QObject::destroyed, this, &MainWindow::updateWindowMenu);
    return guard;
}

ui_graph_window* MainWindow::openLmw(lmwPlot* plot, QString title)
{
    return openPlot(plot, std::move(title), nullptr);
}

// openPlot owns plot, which may be null: it is deleted once loaded into the window. With a
// placement, the opening counts as unsaved data for endSession throughout.
ui_graph_window* MainWindow::openPlot(lmwPlot* plot, QString title, Placement* placement)
{
    ui_graph_window* gw = nullptr;
    QMdiSubWindow* sub = newSubWindow(&gw);
    if (placement) {
        // Set before the fill, which lets events run, so that an endSession during the fill finds
        // this window through the placement.
        placement->window = gw;
        // The window holds the file from the start: kept if the program ends during the fill.
        if (!placement->heldFile.isEmpty())
            gw->document()->setRecovered(placement->heldFile);
        if (placement->takenOver)
            gw->document()->takeOverFiles(std::move(placement->takenOver));
    }
    // While the fill runs, placement->source still points at the data, so endSession writes the
    // autosave from a copy of them.
    if (plot)
        gw->loadLmwPlot(plot);
    if (placement)
        placement->source = nullptr;  // the window holds the data now
    sub->setWidget(gw);
    // An empty title becomes, for example, "Loaded Graph 4" when the counter stands at 4 and that
    // name is free.
    if (title.isEmpty())
        title = nextFreeTitle(tr("Loaded Graph "));
    addSubWindow(sub, title);
    ui->mdiArea->updateGeometry();
    updateWindowMenu();
    connect(sub, &QObject::destroyed, this, &MainWindow::updateWindowMenu);
    delete plot;
    if (Plot* p = gw->getPressurePlot()) {
        // addSubWindow made this window current, so setLinAxisY acts on it: a relative-pressure
        // plot gets a linear axis and the log action is disabled.
        if (p->isRelativePressureMode())
            setLinAxisY(1);
    }
    Q_EMIT graphWindowOpened(gw);
    return gw;
}

// A Placement lives on the stack for one opening. While it exists, it is listed in placements,
// which endSession and the destructor read.
MainWindow::Placement::Placement(MainWindow* w, const lmwPlot* data)
    : owner(w), source(data)
{
    owner->placements.append(this);
    ++owner->unsavedWindowsOpened;
}

MainWindow::Placement::~Placement()
{
    owner->placements.removeOne(this);
    // When the last opening ends and a close was asked for meanwhile, the flag is cleared first so
    // that only one close is queued. The close is queued so that it runs after the current opening
    // has returned.
    if (owner->placements.isEmpty() && owner->closeAfterPlacing) {
        owner->closeAfterPlacing = false;
        MainWindow* w = owner;
        QMetaObject::invokeMethod(w, [w] { w->close(); }, Qt::QueuedConnection);
    }
}

void MainWindow::openRecovered(lmwPlot* plot, const QString& title, const QString& heldFile, bool nameGiven)
{
    // No source: the recovery file already holds the data, so endSession only keeps the files and
    // counts this window under heldByFiles.
    Placement placement(this, nullptr);
    placement.heldFile = heldFile;
    ui_graph_window* gw = openPlot(plot, title, &placement);
    // Without this the recovered window would look saved and could close without a question.
    gw->document()->markUnsaved();  // the fill took the mark set with the file
    if (nameGiven)
        gw->renamePlot(title);  // still the user's name at the next recovery
}

void MainWindow::keepUnwritten(UnwrittenData&& data)
{
    // Unsaved from here on, until the window is there and has told where they are.
    Placement placement(this, data.plot.get());
    // Files of the closed window still hold these data: they stay until the new window's own
    // autosave is written.
    placement.takenOver = std::move(data.files);
    const QString shown = QDir::toNativeSeparators(data.fileName);
    // Worked example: data of "Graph 2" meant for C:\x\run.lmw give "Unsaved data of Graph 2
    // (run.lmw)". A second such name becomes "... (run.lmw) 2", then "... 3", because n starts at
    // 2.
    const QString meantFor = QFileInfo(data.fileName).fileName();
    // Two kept from one window differ by the file each was meant for, and by a number when
    // even that is the same.
    const QString base = data.kind == UnwrittenData::Segment
                             ? tr("Unsaved segment of %1 (%2)").arg(data.from, meantFor)
                             : tr("Unsaved data of %1 (%2)").arg(data.from, meantFor);
    // Filling a window lets events through, so another may be kept meanwhile: names being
    // given count as used.
    QSet<QString> used = keptTitlesOpening;
    // Plot titles of open windows count as taken too, besides names reserved by openings still
    // under way.
    for (ui_graph_window* gw : graphWindows())
        used.insert(gw->getPlotTitle());
    QString title = base;
    for (int n = 2; used.contains(title); ++n)
        title = base + QLatin1Char(' ') + QString::number(n);
    // Reserved only while openPlot runs. Afterwards the window's own plot title, set in
    // addSubWindow, keeps the name taken.
    keptTitlesOpening.insert(title);
    ui_graph_window* gw = openPlot(data.plot.release(), title, &placement);
    keptTitlesOpening.remove(title);
    // Set after the fill, because the fill itself leaves the document marked as saved, as in
    // openRecovered.
    gw->document()->setUnsaved(true);
    // Held in an autosave file too, so that not even a crash loses it before it is saved. Once
    // the session has ended, its autosave is written already.
    if (!sessionEnded)
        docWriter->autoSave(gw->document());
    // Each text takes the native path as %1 and the window title as %2; the write error follows on
    // a new line.
    QString text;
    switch (data.kind) {
    case UnwrittenData::Segment:
        text = tr("The measurement segment could not be written to %1. Its data are kept in the window \"%2\" as "
                  "unsaved data; please save them elsewhere.");
        break;
    case UnwrittenData::SaveOfClosedWindow:
        text = tr("The measurement could not be saved to %1, and its window was closed meanwhile. Its data are kept "
                  "in the window \"%2\" as unsaved data; please save them elsewhere.");
        break;
    case UnwrittenData::SaveOfReplacedData:
        text = tr("The measurement could not be saved to %1, and a new measurement has replaced it in its window "
                  "meanwhile. Its data are kept in the window \"%2\" as unsaved data; please save them elsewhere.");
        break;
    }
    UserPrompt::instance()->tell(this, QMessageBox::Warning, windowTitle(),
                                 text.arg(shown, title) + QLatin1Char('\n') + data.error);
}

void MainWindow::menuDataLoggerDevices_triggered(QAction* action)
{
    // The action carries a guarded device pointer, which turns null once the device has gone.
    const QPointer<device> dev = DeviceMenus::deviceOf(action);
    if (!dev) {
        // The menu is rebuilt with the next device list; until then say what happened.
        UserPrompt::instance()->tell(this, QMessageBox::Warning, tr("Readout Datalogging Device"),
                                     tr("The device is no longer available."));
        return;
    }
    ui_graph_window* gw = nullptr;
    QMdiSubWindow* sub = newSubWindow(&gw);
    sub->setWidget(gw);
    // The window is placed and activated before the logger is read, so its data arrive in a
    // visible window.
    addSubWindow(sub, tr("Loaded Graph from") + QLatin1Char(' ') + dev->getName());
    ui->mdiArea->updateGeometry();
    gw->loadDataLogger(dev);
    updateWindowMenu();
    connect(sub, &QObject::destroyed, this, &MainWindow::updateWindowMenu);
    Q_EMIT graphWindowOpened(gw);
}

// ---- Window menu and view mode ----

void MainWindow::setViewMode(QString mode)
{
    qDebug() << "SetViewMode: " << mode;
    // Only "mdiView" selects free subwindows; any other string selects the tabbed view with
    // closable tabs at the bottom.
    if (mode == QLatin1String("mdiView")) {
        ui->mdiArea->setViewMode(QMdiArea::SubWindowView);
        keepSubWindowsInside();
    } else {
        ui->mdiArea->setViewMode(QMdiArea::TabbedView);
        ui->mdiArea->setTabsClosable(true);
        ui->mdiArea->setTabsMovable(false);
        ui->mdiArea->setTabPosition(QTabWidget::South);
        // Makes the area lay out its tab bar again.
        resize(width() - 1, height());
        resize(width() + 1, height());
    }
    const QList<QTabBar*> bars = ui->mdiArea->findChildren<QTabBar*>();
    // The tab bar is looked up each time and connected only when a different bar shows up.
    // UniqueConnection prevents a second connection to the same bar.
    if (!bars.isEmpty() && bars.first() != mdiTabBar) {
        mdiTabBar = bars.first();
        connect(mdiTabBar, &QTabBar::tabBarDoubleClicked, this, &MainWindow::mdiAreaTabBarDoubleClick,
                Qt::UniqueConnection);
    }
    updateWindowMenu();
}

// Clamps each normal subwindow into the viewport. Example: viewport 800x600, window 900x300 at
// (-50,400): width 800, left max(0,min(-50,0))=0, top max(0,min(400,300))=300. A minimum size
// larger than the viewport still yields left 0.
void MainWindow::keepSubWindowsInside()
{
    const QRect area = ui->mdiArea->viewport()->rect();
    // An empty viewport, as before the area is laid out, would shrink every window to its minimum,
    // so nothing is moved.
    if (area.isEmpty())
        return;
    for (QMdiSubWindow* sub : ui->mdiArea->subWindowList()) {
        if (sub->isMaximized() || sub->isMinimized())
            continue;
        QRect g = sub->geometry();
        g.setWidth(qMax(qMin(g.width(), area.width()), sub->minimumSizeHint().width()));
        g.setHeight(qMax(qMin(g.height(), area.height()), sub->minimumSizeHint().height()));
        // Left and top edges first: the title bar must stay reachable.
        g.moveLeft(qMax(0, qMin(g.left(), area.width() - g.width())));
        g.moveTop(qMax(0, qMin(g.top(), area.height() - g.height())));
        if (g != sub->geometry())
            sub->setGeometry(g);
    }
}

void MainWindow::viewModeTriggered(QAction* action)
{
    // Only stores the mode string from the action's data; nothing happens without an action or a
    // settings store.
    settingsManager* settings = lmServices().settingsStore();
    if (action && settings)
        settings->setView(action->data().toString());
}

void MainWindow::activateTileView()
{
    // Capping the maximum at the current size keeps the main window from growing while the
    // subwindows are tiled; the old maximum is restored after.
    const QSize maxSize = maximumSize();
    setMaximumSize(size());
    ui->mdiArea->tileSubWindows();
    setMaximumSize(maxSize);
}

void MainWindow::updateWindowMenu()
{
    if (!windowMenu)
        return;
    const bool tabbed = ui->mdiArea->viewMode() == QMdiArea::TabbedView;
    ui_graph_window* gw = activeGraphWindow();
    // A: a graph window is active; T: it shows a table or text instead of the plot; M: it is
    // measuring.
    const bool A = gw != nullptr;
    const bool T = A && gw->isTableOrTextViewShown();
    const bool M = A && gw->isMeasureing();

    windowMenu->setTitle(tabbed ? tr("Tabs") : tr("Windows"));
    for (QAction* a : {closeAct, closeAllAct, tileAct, cascadeAct, nextAct, previousAct})
        a->setEnabled(A);
    // Rebuilt on every call, so the window list always matches the area. The close, tile and next
    // actions are kept and added again.
    windowMenu->clear();
    windowMenu->addActions({closeAct, closeAllAct});
    if (!tabbed) {
        windowMenu->addSeparator();
        windowMenu->addActions({tileAct, cascadeAct});
    }
    windowMenu->addSeparator();
    windowMenu->addActions({nextAct, previousAct, windowListSeparatorAct});

    const QList<QMdiSubWindow*> subs = ui->mdiArea->subWindowList(QMdiArea::CreationOrder);
    const int N = subs.size();
    windowListSeparatorAct->setVisible(N > 0);
    for (QAction* a : {saveAct, saveAllAct, printAct, printPreviewAct, exportAct})
        a->setEnabled(N > 0);
    for (QAction* a : {zoomAllAct, magnifierAct, pannerAct, trackerAct, cursorAct, zoomerAct, leakageRatePickerAct,
                       plotMarkerAct, logAxisYAct, relativeTimeAxisXAct})
        a->setEnabled(N > 0 && !T);
    // Comparing needs at least two windows and a compare hook.
    compareCurvesAct->setEnabled(N > 1 && bool(hooks.compareCurves));
    // Dialogs of other parts: only with their runner.
    exportAct->setEnabled(exportAct->isEnabled() && bool(windowDialogs::exportPlot()));
    printAct->setEnabled(printAct->isEnabled() && bool(windowDialogs::print()));
    printPreviewAct->setEnabled(printPreviewAct->isEnabled() && bool(windowDialogs::print()));

    if (!A || T) {
        for (QAction* a : {curveMoverAct, leakageRatePickerAct, plotMarkerAct})
            a->setEnabled(false);
    } else {
        // While measuring, the picking tools are turned off without calling their slots;
        // triggering the tracker runs its slot, so the active window gets the tracker instead.
        if (M && (curveMoverAct->isChecked() || leakageRatePickerAct->isChecked() || plotMarkerAct->isChecked())) {
            for (QAction* a : {curveMoverAct, leakageRatePickerAct, plotMarkerAct}) {
                const QSignalBlocker block(a);
                a->setChecked(false);
            }
            trackerAct->trigger();
        }
        for (QAction* a : {curveMoverAct, leakageRatePickerAct, plotMarkerAct})
            a->setEnabled(!M);
    }
    updatePlotCheckMarks(gw, A && !T);
    // Overrides the enabling by A above: next, previous and close-all need at least two windows.
    for (QAction* a : {nextAct, previousAct, closeAllAct})
        a->setEnabled(N > 1);

    for (QMdiSubWindow* sub : subs) {
        auto* child = qobject_cast<ui_graph_window*>(sub->widget());
        if (!child) {
            qDebug() << "void MainWindow::updateWindowMenu()"
                     << "*child=nullptr";
            continue;
        }
        QAction* entry = windowMenu->addAction(sub->windowTitle());
        entry->setCheckable(true);
        entry->setChecked(child == gw);
        // TabMenuGraphChange reads the subwindow back from this data.
        entry->setData(QVariant::fromValue(sub));
        connect(entry, &QAction::triggered, this, &MainWindow::TabMenuGraphChange);
        // Subwindows titled "Help" keep their own icon.
        if (sub->windowTitle() != QLatin1String("Help"))
            sub->setWindowIcon(QIcon(child == gw ? QStringLiteral(":/images/Mdi/MdiChildIcon-active.svg")
                                                  : QStringLiteral(":/images/Mdi/MdiChildIcon-inactive.svg")));
    }
}

// Copies the window's state onto the shared actions. Without a shown plot, the axis actions are
// left as they are, but the tool check marks are still set.
void MainWindow::updatePlotCheckMarks(ui_graph_window* gw, bool plotShown)
{
    if (!gw)
        return;
    Plot* plot = gw->getPressurePlot();
    if (plot && plotShown) {
        showRelativeTimeAxisX(plot->isRelativeTimeAxisX());
        showLogarithmicAxisY(plot->isLogarithmicAxisY());
        logAxisYAct->setEnabled(!plot->isRelativePressureMode());
    }
    if (PlotManager* pm = gw->getPlotManager()) {
        const QPair<QAction*, bool> marks[] = {
            {leakageRatePickerAct, pm->isLeakageRatePickerEnabled()}, {curveMoverAct, pm->isCurveMoverEnabled()},
            {plotMarkerAct, pm->isPlotMarkerEnabled()},           {magnifierAct, pm->isMagnifierEnabled()},
            {pannerAct, pm->isPannerEnabled()},                   {trackerAct, pm->isTrackerEnabled()},
            {cursorAct, pm->isCursorEnabled()},                   {zoomerAct, pm->isZoomerEnabled()}};
        for (const auto& m : marks) {
            // Blocked, so that syncing the marks does not call the triggered slots, which would
            // set the tool on the window again.
            const QSignalBlocker block(m.first);
            m.first->setChecked(m.second);
        }
    }
}

void MainWindow::TabMenuGraphChange()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) {
        qDebug() << "void MainWindow::TabMenuGraphChange()"
                 << "*action==nullptr";
        return;
    }
    setActiveSubWindow(action->data().value<QMdiSubWindow*>());
}

void MainWindow::setActiveSubWindow(QWidget* window)
{
    // A null window does nothing.
    const QPointer<QWidget> guard(window);
    if (!guard)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(window);
    ui->mdiArea->setActiveSubWindow(sub);
    // Only the window-list entries carry a subwindow in their data; the entry of the newly active
    // one is checked and every other entry is unchecked.
    for (QAction* a : windowMenu->actions()) {
        if (a->data().canConvert<QMdiSubWindow*>() && a->data().value<QMdiSubWindow*>())
            a->setChecked(a->data().value<QMdiSubWindow*>() == sub);
    }
}

void MainWindow::mdiAreaTabBarDoubleClick(int index)
{
    if (index < 0 || !mdiTabBar)
        return;
    QInputDialog dialog(this, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(tr("Rename tab"));
    dialog.setLabelText(tr("Enter new tab name:"));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(mdiTabBar->tabText(index));
    // A cancelled dialog, or an empty name, leaves the names unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.textValue();
    ui_graph_window* gw = activeGraphWindow();
    if (text.isEmpty() || !gw)
        return;
    // The name goes to the active graph window and to the tab at index.
    renameGraphWindow(gw, text);
    mdiTabBar->setTabText(index, text);
}

// The name is set in three places: the subwindow title shown in tabs and the menu, the widget
// title used by its prompts, and the plot.
void MainWindow::renameGraphWindow(ui_graph_window* gw, const QString& name)
{
    if (!gw || name.isEmpty())
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(gw->parentWidget()))
        sub->setWindowTitle(name);
    gw->setWindowTitle(name);
    gw->renamePlot(name);
}

// The counter only grows and is shared by every prefix. Example: counter 3, "Graph 3" taken: the
// result is "Graph 4", and the counter stands at 5.
QString MainWindow::nextFreeTitle(const QString& prefix)
{
    QSet<QString> used;
    for (ui_graph_window* gw : graphWindows())
        used.insert(gw->getPlotTitle());
    QString title;
    do
        title = prefix + QString::number(graphCounter++);
    while (used.contains(title));
    return title;
}

// ---- commands on the active window ----

void MainWindow::connectQwtToolsToGraphWindow(ui_graph_window* gw)
{
    if (!gw)
        return;
    // UniqueConnection, so calling this again for the same window adds no second connection.
    connect(gw, &ui_graph_window::isMeasureingChanged, this, &MainWindow::updateWindowMenu, Qt::UniqueConnection);
    connect(gw, &ui_graph_window::viewTablePlotChanged, this, &MainWindow::updateWindowMenu, Qt::UniqueConnection);
}

// Each generated slot passes the action's checked state to the active window's tool, and does
// nothing when no graph window is active.
#define LM_FORWARD_TOOL(slot, setter)                                                                            \
    void MainWindow::slot(bool flg)                                                                              \
    {                                                                                                            \
        if (ui_graph_window* gw = activeGraphWindow())                                                           \
            gw->setter(flg);                                                                                     \
    }
LM_FORWARD_TOOL(magnifierTriggered, setMagnifierEnabled)
LM_FORWARD_TOOL(pannerTriggered, setPannerEnabled)
LM_FORWARD_TOOL(zoomerTriggered, setZoomerEnabled)
LM_FORWARD_TOOL(trackerTriggered, setTrackerEnabled)
LM_FORWARD_TOOL(cursorTriggered, setCursorEnabled)
LM_FORWARD_TOOL(curveMoverTriggered, setCurveMoverEnabled)
LM_FORWARD_TOOL(leakageRatePickerTriggered, setLeakageRatePickerEnabled)
LM_FORWARD_TOOL(plotMarkerTriggered, setPlotMarkerEnabled)
#undef LM_FORWARD_TOOL

void MainWindow::zoomAll()
{
    ui_graph_window* gw = activeGraphWindow();
    if (!gw)
        return;
    Plot* plot = gw->getPressurePlot();
    if (!plot) {
        qDebug() << "void MainWindow::zoomAll()"
                 << "*plot==nullptr";
        return;
    }
    plot->autoScaleAllAxis();
}

void MainWindow::showLogarithmicAxisY(bool on)
{
    // The texts name what a click would do, so they show the opposite of the current state.
    logAxisYAct->setIcon(QIcon(on ? QStringLiteral(":/images/Axis/AxisYLog.svg") : QStringLiteral(":/images/Axis/AxisYLin.svg")));
    logAxisYAct->setText(on ? tr("Show Linear Pressure Axis") : tr("Show Logarithmic Pressure Axis"));
    logAxisYAct->setStatusTip(on ? tr("Display the pressure axis in linear style")
                                 : tr("Display the pressure axis in logarithmic style"));
    logAxisYAct->setWhatsThis(on ? tr("Display the pressure axis in logarithmic style")
                                 : tr("Display the pressure axis in linear style"));
    logAxisYAct->setChecked(on);
    if (ui_graph_window* gw = activeGraphWindow()) {
        Plot* plot = gw->getPressurePlot();
        // The plot is changed only when it differs, so updatePlotCheckMarks, which passes the
        // plot's own state, changes only the action.
        if (plot && plot->isLogarithmicAxisY() != on)
            plot->setLogarithmicAxisY(on);
    }
}

void MainWindow::showRelativeTimeAxisX(bool on)
{
    relativeTimeAxisXAct->setIcon(QIcon(on ? QStringLiteral(":/images/Axis/AxisXRelativeTime.svg")
                                           : QStringLiteral(":/images/Axis/AxisXAbsoluteTime.svg")));
    relativeTimeAxisXAct->setText(on ? tr("Show Absolute Time Axis") : tr("Show Relative Time Axis"));
    relativeTimeAxisXAct->setStatusTip(on ? tr("Display the time axis as absolute time")
                                          : tr("Display the time axis as relative time"));
    relativeTimeAxisXAct->setWhatsThis(on ? tr("Display the time axis as relative time")
                                          : tr("Display the time axis as absolute time"));
    relativeTimeAxisXAct->setChecked(on);
    if (ui_graph_window* gw = activeGraphWindow()) {
        Plot* plot = gw->getPressurePlot();
        if (plot && plot->isRelativeTimeAxisX() != on)
            plot->setRelativeTimeAxisX(on);
    }
}

void MainWindow::setLinAxisY(int numOfRelPressureSensors)
{
    ui_graph_window* gw = activeGraphWindow();
    Plot* plot = gw ? gw->getPressurePlot() : nullptr;
    // Acts only on the active window, and not while its table or text view is shown.
    if (!plot || gw->isTableOrTextViewShown())
        return;
    // No relative sensors: the log action comes back unless the plot is in relative mode. Sensors
    // present in relative mode: the axis is forced linear and the log action is locked. Negative
    // counts change nothing.
    if (numOfRelPressureSensors == 0) {
        if (!logAxisYAct->isEnabled() && !plot->isRelativePressureMode())
            logAxisYAct->setEnabled(true);
    } else if (numOfRelPressureSensors > 0 && plot->isRelativePressureMode()) {
        showLogarithmicAxisY(false);
        logAxisYAct->setEnabled(false);
    }
}

void MainWindow::fileSave(bool)
{
    // The note comes when the file is written, not when the write starts.
    if (ui_graph_window* gw = activeGraphWindow())
        docWriter->saveMeasurement(gw, tr("File saved"));
}

void MainWindow::fileSaveAll(bool)
{
    for (QMdiSubWindow* sub : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* gw = qobject_cast<ui_graph_window*>(sub->widget());
        if (!gw) {
            qDebug() << "void MainWindow::fileSaveAll(bool)"
                     << "*gw==nullptr";
            continue;
        }
        // Each window is handed to the writer in creation order, and every write carries the same
        // note.
        docWriter->saveMeasurement(gw, tr("Files saved"));
    }
}

void MainWindow::fileExport(bool on)
{
    // Export and printing go through the window only when it reports that it can export or print.
    if (ui_graph_window* gw = activeGraphWindow(); gw && gw->canExport())
        gw->exportPlot(on);
}

void MainWindow::filePrintPlotPreview(bool)
{
    if (ui_graph_window* gw = activeGraphWindow(); gw && gw->canPrint())
        gw->printPlotPreview();
}

void MainWindow::filePrintPlot(bool)
{
    if (ui_graph_window* gw = activeGraphWindow(); gw && gw->canPrint())
        gw->printPlot();
}

void MainWindow::plotCompareCurves(bool)
{
    if (!hooks.compareCurves)
        return;
    QList<QPair<QString, lmwPlot*>> plots;
    for (QMdiSubWindow* sub : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* gw = qobject_cast<ui_graph_window*>(sub->widget());
        if (!gw) {
            qDebug() << "void MainWindow::plotCompareCurves(bool)"
                     << "*gw==nullptr";
            continue;
        }
        // Each window gives its title and a snapshot of its document, in creation order.
        plots.append({gw->getPlotTitle(), gw->document()->snapshot()});
    }
    QPointer<MainWindow> self(this);
    // The callback owns each plot it gets: the window opens it, and once the main window is gone
    // it is deleted instead.
    hooks.compareCurves(this, plots, [self](lmwPlot* plot, QString title) {
        if (self)
            self->openLmw(plot, title);
        else
            delete plot;
    });
    // The plots built for the comparison are ours to free.
    for (const auto& p : qAsConst(plots))
        delete p.second;
}

void MainWindow::setMultipleMeasurements(bool on)
{
    // The multi-measurement commands are passed on unchanged to the multi-measurement controller.
    multi->setMultipleMeasurements(on);
}

void MainWindow::enableMultipleMeasurements()
{
    multi->enableMultipleMeasurements();
}

void MainWindow::setMultipleMeasurementsButton()
{
    multi->setMultipleMeasurementsButton();
}
