/*
 * The program's main window hosts graph windows in an MDI area. It opens documents through a
 * DocumentLoader, whether they come from the file dialog, drops, the recent list or paths handed
 * over by another start, and writes them through a WindowDocumentWriter. Optional dialogs run
 * through hooks taken from the services at construction or replaced by setDialogs. Start-up work
 * runs as queued calls after the constructor: the update check, early hand-over paths, then the
 * first-start wizard and autosave recovery, which finally sets startedUp. A close waits for saves
 * in flight, asks about running measurements or unsaved data, and is put off while placements are
 * pending.
 */
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "dev_manager.h"
#include "devicemenus.h"
#include "documentloader.h"
#include "fileprompt.h"
#include "handover.h"
#include "lmconf.h"
#include "lmhelp.h"
#include "lmwdata.h"
#include "measurementmanager.h"
#include "multimeasurement.h"
#include "recentfiles.h"
#include "services.h"
#include "settingsmanager.h"
#include "graphwindow.h"
#include "qnotifier.h"
#include "userprompt.h"
#include "documentwriter.h"
#include "windowdialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QSysInfo>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QUrlQuery>
#include <QWhatsThis>
#include <cmath>
#include <utility>

Q_DECLARE_METATYPE(QMdiSubWindow*)

namespace {
// Each of these helpers may return null when the services lack that part, so every caller checks.
const lmConf* conf()
{
    return lmServices().configuration();
}
settingsManager* settings()
{
    return lmServices().settingsStore();
}
QSettings* store()
{
    return lmServices().userSettings();
}
QString appName()
{
    return conf() ? conf()->application.Name : QApplication::applicationName();
}
} // namespace

MainWindow::MainWindow(QWidget* parent, bool guardHolder, HandOverServer* server)
    : QMainWindow(parent), ui(new Ui::MainWindow), handOver(server), holdsRunGuard(guardHolder)
{
    // The registration lets a QMdiSubWindow* pass through queued connections and QVariant.
    qRegisterMetaType<QMdiSubWindow*>();
    ui->setupUi(this);
    backgroundRenderer.load(QStringLiteral(":/images/background_image.svg"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.svg")));
    setAcceptDrops(true);

    docLoader = new DocumentLoader(this);
    // qOverload picks the openLmw overload taking a plot and a name.
    connect(docLoader, &DocumentLoader::plotLoaded, this, qOverload<lmwPlot*, QString>(&MainWindow::openLmw));
    connect(docLoader, &DocumentLoader::plotRecovered, this, &MainWindow::openRecovered);
    search = new DeviceSearch(this, this);
    // The writer hands data it could not write back to keepUnwritten.
    docWriter = new WindowDocumentWriter([this](UnwrittenData&& data) { keepUnwritten(std::move(data)); }, this);
    connect(docWriter, &WindowDocumentWriter::note, this, [this](const QString& t) { statusBar()->showMessage(t, 2000); });

    maxRecentFiles = 10;
    createActions();
    createMenus();
    createToolBars();
    // This needs the actions from createActions, so it comes after it. The lambda yields the
    // current graph windows on each call.
    multi = new MultiMeasurement(multipleMeasurementsAct, searchDevicesAct, [this] { return graphWindows(); }, this);
    // The dialogs are copied and setDialogs may replace them later. Without a services entry the
    // hooks stay empty.
    if (const MainWindowDialogs* dialogs = lmServices().mainWindowDialogs)
        hooks = *dialogs;
    // The search's settings hook must follow the hooks, so setDialogs repeats this step.
    search->interfaceSettings = hooks.programSettings;
    enableHookedActions();
    updateWindowMenu();
    connect(ui->mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::updateWindowMenu);
    setWindowTitle(appName());

    notifier = new QNotifier(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        qDebug() << "physicalDotsPerInch = " << screen->physicalDotsPerInch();
        qDebug() << "logicalDotsPerInch = " << screen->logicalDotsPerInch();
    }
    if (g_devManager) {
        // UniqueConnection keeps a repeated connect from doubling the slot calls.
        connect(g_devManager, &dev_manager::devlist_changed, this, &MainWindow::setupDeviceList, Qt::UniqueConnection);
        connect(g_devManager, &dev_manager::deviceNotice, this, [](const QString& text, bool warning) {
            UserPrompt::instance()->notify(text, warning ? UserPrompt::Warning : UserPrompt::Info,
                                           dev_manager::notifyTimeMs);
        });
    }
    if (settings()) {
        setViewMode(settings()->getView());
        connect(settings(), &settingsManager::viewChanged, this, &MainWindow::setViewMode);
    } else {
        // With no settings store, the view mode gets an empty name.
        setViewMode(QString());
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize avail = screen->availableSize();
        // Each side becomes 80% of the available size, rounded: an available width of 1920 gives
        // 1536.
        resize(int(std::lround(std::lround(avail.width() * 4.0) / 5.0)),
               int(std::lround(std::lround(avail.height() * 4.0) / 5.0)));
    }
    // setViewMode above has hooked the tab bar's double click.
    // Once the event loop runs, so the dialogs set after construction are in place.
    QTimer::singleShot(0, this, [this] {
        if (settings() && settings()->getCheckUpdates())
            checkUpdates(false);
    });
    // This comes after the resize, so a saved geometry wins over the 80% default.
    restoreUI();

    // Only the start that holds the run guard takes hand-over paths.
    if (handOver && holdsRunGuard) {
        connect(handOver, &HandOverServer::pathReceived, this, &MainWindow::IpcOpenFile);
        // Paths that came while the program was starting.
        const QStringList early = handOver->takePending();
        for (const QString& p : early)
            QTimer::singleShot(0, this, [this, p] { IpcOpenFile(p); });
    }
    // Queued after the update check and the early paths, and queued once more inside, so the
    // wizard and recovery run after both.
    QTimer::singleShot(0, this, &MainWindow::checkFSWandCrashed);
}

MainWindow::~MainWindow()
{
    // The windows go first, while everything they report to still exists, and without the
    // refreshes a closing window triggers. Closed ones whose deletion is still pending count
    // too: they would otherwise report to this window after `ui` is gone.
    ui->mdiArea->disconnect(this);
    // QPointer turns a window already destroyed by an earlier delete into null, and deleting null
    // does nothing.
    QList<QPointer<QMdiSubWindow>> subs;
    for (QMdiSubWindow* sub : ui->mdiArea->findChildren<QMdiSubWindow*>()) {
        sub->disconnect(this);
        if (QWidget* gw = sub->widget()) {
            gw->disconnect(this);
            // Connections to the multi-measurement are cut too, so no late refresh reaches it.
            gw->disconnect(multi);
        }
        subs.append(sub);
    }
    for (const QPointer<QMdiSubWindow>& sub : qAsConst(subs))
        delete sub.data();
}

void MainWindow::setDialogs(const MainWindowDialogs& dialogs)
{
    hooks = dialogs;
    search->interfaceSettings = hooks.programSettings;
    enableHookedActions();
    updateWindowMenu();
}

bool MainWindow::isIpcListening() const
{
    // Listening counts only for the instance that holds the run guard.
    return handOver && holdsRunGuard && handOver->isListening();
}

// ---- documents ----

void MainWindow::loadFile(QString fileName, bool removeAfterLoad)
{
    docLoader->loadFile(fileName, removeAfterLoad);
}

void MainWindow::loadFiles(const QStringList& files)
{
    // Each name enters the recent list before loading starts.
    for (const QString& f : files)
        recent->add(f);
    docLoader->loadFiles(files, statusBar());
}

void MainWindow::recoverAutoSavedFiles()
{
    // A window of this run may have written its autosave already (a Stop writes one, while the
    // first-start wizard still holds the start-up steps up): that is no measurement to recover.
    QStringList own;
    // This run's own autosave files are excluded from recovery.
    for (ui_graph_window* gw : graphWindows())
        own << gw->document()->autoSaveFileName();
    docLoader->recoverAutoSavedFiles(own);
}

void MainWindow::IpcOpenFile(const QString& path)
{
    // Only documents that exist are taken; a foreign path never reaches a reader.
    if (!DocumentLoader::isOpenableDocument(path)) {
        qWarning() << Q_FUNC_INFO << "hand-over refused:" << path;
        UserPrompt::instance()->notify(tr("Not opened (no readable measurement file): %1").arg(path),
                                       UserPrompt::Warning, 5000);
        return;
    }
    // The path enters the recent list only after it passed the check above.
    recent->add(path);
    loadFile(path, false);
    raise();
    activateWindow();
}

void MainWindow::fileLoad(bool)
{
    const QString dir =
        FilePrompt::startFolder(store() ? store()->value(QStringLiteral("loadPath")).toString() : QString());
    // The placeholder is replaced after translation, so translators keep the token as it is.
    const QString filter = tr("$APPLICATION Files").replace(QLatin1String("$APPLICATION"), appName()) +
                           QStringLiteral(" (*.lmw *.orv)");
    const QStringList files = FilePrompt::instance()->openFileNames(this, tr("Load Data"), dir, filter);
    if (files.isEmpty())
        return;
    // The folder of the first chosen file becomes the start folder next time.
    if (store())
        store()->setValue(QStringLiteral("loadPath"), QFileInfo(files.first()).absolutePath());
    loadFiles(files);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only copy drops that carry URLs are accepted; dropEvent then filters the files.
    if (event->mimeData()->hasUrls() && event->dropAction() == Qt::CopyAction)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        if (DocumentLoader::isOpenableDocument(path))
            files.append(path);
    }
    // The list may be empty when no dropped path passed the check.
    loadFiles(files);
}

void MainWindow::recentFilesClear()
{
    recent->clear();
}

void MainWindow::openRecentFile()
{
    recent->open(qobject_cast<QAction*>(sender()));
}

// ---- start-up steps, close ----

void MainWindow::checkFSWandCrashed()
{
    QTimer::singleShot(0, this, [this] {
        // The key reads true once the wizard finished or the user declined to see it again; both
        // are set in helpFirstStartWizard.
        const bool firstStart = store() && store()->value(QStringLiteral("firstStart"), false).toBool();
        if (!firstStart && hooks.firstStartWizard)
            helpFirstStartWizard();
        recoverAutoSavedFiles();
        // startedUp turns true only after the wizard and recovery have run.
        startedUp = true;
    });
}

void MainWindow::helpFirstStartWizard()
{
    if (!hooks.firstStartWizard || !store())
        return;
    // A non-zero result counts as finished, so the wizard is not offered again.
    if (hooks.firstStartWizard(this) != 0) {
        store()->setValue(QStringLiteral("firstStart"), true);
        return;
    }
    // The key is read again: if it was set while the wizard ran, no question is asked.
    if (store()->value(QStringLiteral("firstStart"), false).toBool())
        return;
    UserPrompt::Question q;
    q.icon = QMessageBox::Warning;
    q.title = tr("First Start Wizard");
    q.text = tr("You have canceled the First Start Wizard and $APPLICATION is not fully configured.")
                 .replace(QLatin1String("$APPLICATION"), appName());
    q.informativeText = tr("Should the wizard be shown again on next start?");
    q.defaultButton = QMessageBox::Yes;
    // Only No stops the wizard; Yes or a closed box keeps it for the next start.
    if (UserPrompt::instance()->ask(nullptr, q) == QMessageBox::No)
        store()->setValue(QStringLiteral("firstStart"), true);
}

QString MainWindow::updateAvailableText(const QUrl& url)
{
    QString text = tr("New update available. Click the link below to download the latest update.") +
                   QStringLiteral("<br>");
    const QString shown = url.fileName().toHtmlEscaped();
    // Only a secure address becomes a link; the address itself is shown escaped.
    if (url.scheme() == QLatin1String("https") && url.isValid())
        text += QStringLiteral("<a href=\"") + url.toString(QUrl::FullyEncoded).toHtmlEscaped() +
                QStringLiteral("\">") + shown + QStringLiteral("</a>");
    else
        text += url.toString().toHtmlEscaped();
    return text;
}

void MainWindow::checkUpdates(bool errorfeedback)
{
    if (!hooks.checkForUpdates)
        return;
    // QPointer lets a callback that arrives after the window is destroyed do nothing.
    QPointer<MainWindow> self(this);
    auto show = [self](const QString& text, bool offerMute) {
        if (!self)
            return;
        QMessageBox mb(self);
        mb.setWindowTitle(tr("Update Check"));
        mb.setTextFormat(Qt::RichText);
        mb.setIcon(QMessageBox::Information);
        mb.setText(text);
        QCheckBox* mute = nullptr;
        if (offerMute) {
            // The check box belongs to the box after setCheckBox and is read before the box goes
            // out of scope. Ticking it turns the start-up check off.
            mute = new QCheckBox(QObject::tr("Do not prompt again"));
            mb.setCheckBox(mute);
        }
        mb.exec();
        if (mute && settings())
            settings()->setCheckUpdates(!mute->isChecked());
    };
    // The check the user asked for shows its wait and can be cancelled; the one at start-up is silent.
    hooks.checkForUpdates(
        this, errorfeedback, [show, errorfeedback](const QUrl& url) { show(updateAvailableText(url), !errorfeedback); },
        [show, errorfeedback] {
            // The silent start-up check reports nothing when up to date or on errors.
            if (errorfeedback)
                show(tr("You are using the latest version."), false);
        },
        [show, errorfeedback] {
            if (errorfeedback)
                show(tr("Connection Error: Could not connect to update server."), false);
        });
}

void MainWindow::finishSaves()
{
    // With nothing in flight it returns at once, without the cursor or the message.
    if (docWriter->savesInFlight() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    statusBar()->showMessage(tr("Waiting for %n file(s) to be written...", nullptr, docWriter->savesInFlight()));
    QEventLoop loop;
    // The loop ends when the count reaches zero.
    connect(docWriter, &WindowDocumentWriter::savesInFlightChanged, &loop, [&loop](int count) {
        if (count == 0)
            loop.quit();
    });
    // Clicks wait until this is over; the outcome of each save (a failure asks for attention)
    // still comes through.
    // It may run inside another wait (the end of the session comes during a close's).
    const bool outer = std::exchange(finishingSaves, true);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    finishingSaves = outer;
    statusBar()->clearMessage();
    QApplication::restoreOverrideCursor();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close that arrives during the wait for saves is refused.
    if (finishingSaves) {
        if (event)
            event->ignore();
        return;
    }
    // Unsaved data are being placed into a window below this call: it is not yet counted, and
    // waiting here would hold up its opening. The close comes again once it is there.
    if (!placements.isEmpty()) {
        closeAfterPlacing = true;
        if (event)
            event->ignore();
        return;
    }
    // The layout is saved before the window hides and its sub-windows close.
    saveUI();
    // Saves still being written end first: their files would be cut short otherwise, and a
    // failed one is told (its window stays unsaved) while the user can still keep the program.
    finishSaves();
    QList<ui_graph_window*> unsaved;
    for (QMdiSubWindow* sub : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* gw = qobject_cast<ui_graph_window*>(sub->widget());
        if (!gw) {
            qDebug() << "virtual void MainWindow::closeEvent(QCloseEvent*)"
                     << "gw*=nullptr, checking unsaved data";
            continue;
        }
        if (gw->hasUnsavedData())
            unsaved.append(gw);
    }
    // The measurement manager may be absent.
    const bool running = g_measurementManager && g_measurementManager->getNumOfRunningMeasures() > 0;
    if (running || !unsaved.isEmpty()) {
        const QString text =
            running ? tr("A measurement is currently running! If you continue you will lose all unsaved data! Do "
                         "you want to continue?")
                    : tr("There are unsaved measurement data! If you continue you will lose all of them! Do you "
                         "want to continue?");
        // This snapshot shows whether a window of unsaved data opened while the question was up.
        const int openedBefore = unsavedWindowsOpened;
        if (UserPrompt::instance()->ask(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) != QMessageBox::Yes) {
            if (event)
                event->ignore();
            return;
        }
        // An autosave or a restart segment may have started while the question was open.
        finishSaves();
        // A window of unsaved data (kept from a failed write, recovered) came after the
        // question: ask again.
        if (unsavedWindowsOpened != openedBefore) {
            if (event)
                event->ignore();
            // The close is queued, so it runs after this event returns and asks again with the new
            // window counted.
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
            return;
        }
        for (ui_graph_window* gw : graphWindows())
            gw->setAskBeforeClose(false);
    }
    hide();
    ui->mdiArea->closeAllSubWindows();
    docLoader->discardAll();
    if (event)
        event->accept();
    else
        QCoreApplication::quit();
}

void MainWindow::saveUI()
{
    if (!store())
        return;
    store()->setValue(QStringLiteral("/geometry"), saveGeometry());
    // State version 0 matches the one restoreUI passes.
    store()->setValue(QStringLiteral("/state"), saveState(0));
}

void MainWindow::restoreUI()
{
    if (store()) {
        // A missing key gives an empty array, which restores nothing and keeps the constructor's
        // size.
        restoreGeometry(store()->value(QStringLiteral("/geometry")).toByteArray());
        restoreState(store()->value(QStringLiteral("/state")).toByteArray(), 0);
    }
    // Before the window is shown a tool bar counts as visible unless it was hidden explicitly.
    showFileToolBarAct->setChecked(!fileToolBar->isHidden());
    showPlotToolBarAct->setChecked(!plotToolBar->isHidden());
    showHelpToolBarAct->setChecked(!helpToolBar->isHidden());
}

// ---- help and extras ----

QString MainWindow::bugReportUrl(const QString& email, const QString& name, const QString& version)
{
    QString body = QStringLiteral("\n\nDO NOT REMOVE\n----------------------------------\n$APPLICATION: v%1\nOS: %2 (%3)\n"
                                  "Build: %4\n----------------------------------")
                       .arg(version, QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture(),
                            QSysInfo::kernelVersion());
    // The placeholder is replaced after the arguments are filled in. The body holds the version,
    // OS name, CPU architecture and kernel.
    body.replace(QLatin1String("$APPLICATION"), name);
    QString subject = QStringLiteral("$APPLICATION Bug Report");
    subject.replace(QLatin1String("$APPLICATION"), name);
    QUrlQuery query;
    // The values are percent-encoded first, so characters such as & or newlines in the body stay
    // inside their item.
    query.setQueryItems({{QStringLiteral("subject"), QString::fromLatin1(QUrl::toPercentEncoding(subject))},
                         {QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(body))}});
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(email);
    url.setQuery(query);
    // The result has the form mailto:address?subject=…&body=….
    return url.toString(QUrl::FullyEncoded);
}

void MainWindow::helpReportBug()
{
    // Without a configuration the address is empty.
    const QString email = conf() ? conf()->vendor.EMail : QString();
    QDesktopServices::openUrl(QUrl(bugReportUrl(email, appName(), QCoreApplication::applicationVersion())));
}

void MainWindow::helpContent()
{
    lmhelp::openHtml();
}

void MainWindow::helpWhatsThis()
{
    QWhatsThis::enterWhatsThisMode();
}

void MainWindow::helpAboutLumeroc()
{
    if (hooks.about)
        hooks.about(this);
}

void MainWindow::firmwareUpdateWizard()
{
    if (hooks.firmwareWizard)
        hooks.firmwareWizard(this);
}

void MainWindow::extrasActionGeneralSettings()
{
    if (hooks.programSettings)
        hooks.programSettings(this, QString());
}

void MainWindow::extrasActionGeneralPlotSettings()
{
    if (hooks.defaultPlotSettings)
        hooks.defaultPlotSettings(this);
}

void MainWindow::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    QPainter painter(this);
    const QRect win = painter.window();
    const QSize view = backgroundRenderer.viewBox().size();
    // An empty view box, for example when no image was loaded, draws nothing.
    if (view.isEmpty())
        return;
    const double sw = double(win.width()) / view.width();
    const double sh = double(win.height()) / view.height();
    // The smaller scale keeps the aspect ratio. A 1000x500 window and a 200x200 view box give
    // scales 5 and 2.5, so the image is drawn 500x500, at (250,0) when centred and at (0,0)
    // otherwise.
    const double s = sw < sh ? sw : sh;
    const double w = view.width() * s;
    const double h = view.height() * s;
    const bool center = conf() && conf()->application.CenterBackgroundImage;
    const QPointF topLeft = center ? QPointF((win.width() - w) / 2.0, (win.height() - h) / 2.0) : QPointF(0, 0);
    backgroundRenderer.render(&painter, QRectF(topLeft, QSizeF(w, h)));
}

// ---- devices ----

void MainWindow::setupDeviceList(QList<QPointer<device>> devl)
{
    deviceMenus->setupDeviceList(devl);
    // Entries of dialogs that are not there yet stay disabled.
    if (!windowDialogs::deviceSettings())
        deviceSettingsMenu->setEnabled(false);
    if (!windowDialogs::deviceInfo())
        deviceInfoMenu->setEnabled(false);
}

void MainWindow::menuDevices_triggered(QAction* action)
{
    // DeviceMenus maps the triggered action back to its device.
    if (const auto& run = windowDialogs::deviceSettings())
        run(DeviceMenus::deviceOf(action), this);
}

void MainWindow::menuDeviceInfo_triggered(QAction* action)
{
    if (const auto& run = windowDialogs::deviceInfo())
        run(DeviceMenus::deviceOf(action), this);
}

void MainWindow::deviceSearch()
{
    search->deviceSearch();
}
