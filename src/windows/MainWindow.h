#pragma once
// The application window: menus, tool bars and the multiple-document area of measurement
// windows. The work sits in collaborators, each in its own file: DocumentLoader (open, load,
// recovery), RecentFiles, DeviceMenus and DeviceSearch, MultiMeasurement; this class keeps the
// commands and hands them on.

#include "mainwindowhooks.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QSvgRenderer>
#include <memory>

class QAction;
class QActionGroup;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QToolBar;
class DeviceMenus;
class DeviceSearch;
class DocumentLoader;
class WindowDocumentWriter;
struct UnwrittenData;
class HeldFiles;
class HandOverServer;
class MultiMeasurement;
class QNotifier;
class RecentFiles;
class device;
class lmwPlot;
class ui_graph_window;
class ui_tab_selection;
namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // holdsRunGuard: this process is the single instance; it then takes files from
    // `handOver` (already listening, made by start-up as early as it could), if given.
    explicit MainWindow(QWidget* parent = nullptr, bool holdsRunGuard = true, HandOverServer* handOver = nullptr);
    ~MainWindow() override;

    // Dialogs of other parts of the program (first those of the services); enables their entries.
    void setDialogs(const MainWindowDialogs& dialogs);
    const MainWindowDialogs& dialogs() const { return hooks; }

    // Starts reading one file; its windows open when the read has finished.
    void loadFile(QString fileName, bool removeAfterLoad);
    void loadFiles(const QStringList& files);
    void recoverAutoSavedFiles();
    // The start-up steps (first-start wizard, the offer of the last session's autosaves) have run.
    bool hasStartedUp() const { return startedUp; }

    ui_graph_window* activeGraphWindow() const;
    QList<ui_graph_window*> graphWindows() const;
    // The user's name for a window: its tab, its title and what a recovery brings back.
    void renameGraphWindow(ui_graph_window* gw, const QString& name);
    DocumentLoader* documentLoader() const { return docLoader; }
    WindowDocumentWriter* documentWriter() const { return docWriter; }
    RecentFiles* recentFileList() const { return recent; }
    // The pop-up notifications; start-up sends the program's notifications there.
    QNotifier* popups() const { return notifier; }
    bool isIpcListening() const;

    // The user's session ends (logout, shutdown): asks nothing, stops the measurements, writes
    // the autosave of every window with unsaved data, those still being filled included, and
    // leaves it for the next start, then closes the windows. The caller ends the event loop.
    // Runs once; later calls return at once.
    void endSession();

    static QString bugReportUrl(const QString& email, const QString& appName, const QString& version);
    static QString updateAvailableText(const QUrl& url);

Q_SIGNALS:
    void graphWindowOpened(ui_graph_window* window);

public Q_SLOTS:
    void checkFSWandCrashed();
    void helpFirstStartWizard();
    void checkUpdates(bool errorfeedback);
    void checkUpdates() { checkUpdates(true); }

    ui_graph_window* openLmw(lmwPlot* plot, QString title);
    ui_graph_window* openLmw(lmwPlot* plot) { return openLmw(plot, QString()); }
    void saveUI();
    void restoreUI();
    ui_graph_window* fileNew();
    void fileLoad(bool on = false);
    void fileSave(bool on = false);
    void fileSaveAll(bool on = false);
    void fileExport(bool on = false);
    void filePrintPlotPreview(bool on = false);
    void filePrintPlot(bool on = false);
    void recentFilesClear();
    void openRecentFile();
    void deviceSearch();
    void firmwareUpdateWizard();
    void zoomAll();
    void showLogarithmicAxisY(bool on);
    void showRelativeTimeAxisX(bool on);
    void plotCompareCurves(bool on = false);
    void setLinAxisY(int numOfRelPressureSensors);
    void extrasActionGeneralSettings();
    void extrasActionGeneralPlotSettings();
    void extrasShowHideToolbar(bool visible);
    // A public slot kept for callers; no action of this window is connected to it.
    void viewModeTriggered(QAction* action);
    void activateTileView();
    void helpContent();
    void helpWhatsThis();
    void helpReportBug();
    void helpAboutLumeroc();
    void menuDevices_triggered(QAction* action);
    void setViewMode(QString mode);
    void setupDeviceList(QList<QPointer<device>> devl);
    void menuDeviceInfo_triggered(QAction* action);
    void updateWindowMenu();
    void setActiveSubWindow(QWidget* window);
    void mdiAreaTabBarDoubleClick(int index);
    void menuDataLoggerDevices_triggered(QAction* action);
    void connectQwtToolsToGraphWindow(ui_graph_window* gw);
    void TabMenuGraphChange();
    void magnifierTriggered(bool flg);
    void pannerTriggered(bool flg);
    void zoomerTriggered(bool flg);
    void trackerTriggered(bool flg);
    void cursorTriggered(bool flg);
    void curveMoverTriggered(bool flg);
    void leakageRatePickerTriggered(bool flg);
    void plotMarkerTriggered(bool flg);
    void IpcOpenFile(const QString& path);
    void setMultipleMeasurements(bool on);
    void enableMultipleMeasurements();
    void setMultipleMeasurementsButton();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createPlotToolActions();
    void createMenus();
    void createToolBars();
    QAction* makeAction(const char* name, const QString& text, const QString& icon, const QString& tip);
    void enableHookedActions();
    // A new sub-window holding a new measurement window (not yet added to the area).
    QMdiSubWindow* newSubWindow(ui_graph_window** gw);
    void addSubWindow(QMdiSubWindow* sub, const QString& title);
    void updatePlotCheckMarks(ui_graph_window* gw, bool plotShown);
    // After switching to sub-window view: every sub-window lies within the document area.
    void keepSubWindowsInside();
    // Data a failed write would lose (a restart segment, a Save of a window closed meanwhile)
    // open as an unsaved window of their own, under a name no other window has.
    void keepUnwritten(UnwrittenData&& data);
    QSet<QString> keptTitlesOpening;
    // A window recovered from an autosave file; heldFile (may be empty) holds its data.
    void openRecovered(lmwPlot* plot, const QString& title, const QString& heldFile, bool nameGiven);

    // Unsaved data on their way into a window (a recovered measurement, the data of a failed
    // write), counted while one lives. Filling the window lets events run: a close meanwhile
    // waits until the window is there and unsaved, then asks; the end of the session writes
    // what is being filled, or keeps the file that holds it.
    struct Placement
    {
        Placement(MainWindow* owner, const lmwPlot* data);
        ~Placement();
        Q_DISABLE_COPY(Placement)
        MainWindow* const owner;
        // What the window is filled with, while it is (null: a file holds the data).
        const lmwPlot* source;
        QString heldFile;  // the recovery file that holds them, if any
        // The files of a closed window whose failed Save these data are: the window takes them over.
        std::shared_ptr<HeldFiles> takenOver;
        QPointer<ui_graph_window> window;
    };
    QList<Placement*> placements;
    bool closeAfterPlacing = false;
    // Counts them all: one that came after the close's question makes the close ask again.
    int unsavedWindowsOpened = 0;
    // Opens a window filled from plot (taken); placement, when given, learns the window before
    // the fill, and the fill's end.
    ui_graph_window* openPlot(lmwPlot* plot, QString title, Placement* placement);

    // Returns once every save in flight has ended and told how it went (busy cursor meanwhile);
    // only what is not user input gets through.
    void finishSaves();

    std::unique_ptr<Ui::MainWindow> ui;
    QTabBar* mdiTabBar = nullptr;
    // A window opened while another window (a closing file dialog) had the focus: it is made
    // current again once the focus has come back, which would re-activate the previous one.
    QPointer<QMdiSubWindow> openedWhileInactive;
    QSvgRenderer backgroundRenderer;
    int graphCounter = 1;
    // prefix + the counter, skipping names that open windows carry; the counter moves on.
    QString nextFreeTitle(const QString& prefix);
    MainWindowDialogs hooks;
    DocumentLoader* docLoader = nullptr;
    RecentFiles* recent = nullptr;
    DeviceMenus* deviceMenus = nullptr;
    DeviceSearch* search = nullptr;
    MultiMeasurement* multi = nullptr;
    QNotifier* notifier = nullptr;
    WindowDocumentWriter* docWriter = nullptr;
    QPointer<HandOverServer> handOver;
    bool holdsRunGuard = true;
    bool startedUp = false;
    bool finishingSaves = false;
    bool endingSession = false;
    bool sessionEnded = false;  // endSession has written what it could

    QAction* windowListSeparatorAct = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* recentFilesMenu = nullptr;
    QMenu* devicesMenu = nullptr;
    QMenu* deviceSettingsMenu = nullptr;
    QMenu* deviceInfoMenu = nullptr;
    QMenu* dataLoggerMenu = nullptr;
    QMenu* plotMenu = nullptr;
    QMenu* extrasMenu = nullptr;
    QMenu* toolbarsMenu = nullptr;
    QMenu* windowMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QToolBar* fileToolBar = nullptr;
    QToolBar* plotToolBar = nullptr;
    QToolBar* helpToolBar = nullptr;

    QAction* newAct = nullptr;
    QAction* openAct = nullptr;
    QAction* saveAct = nullptr;
    QAction* saveAllAct = nullptr;
    QAction* exportAct = nullptr;
    QAction* printAct = nullptr;
    QAction* printPreviewAct = nullptr;
    QAction* exitAct = nullptr;
    int maxRecentFiles = 10;
    QAction* clearRecentFilesAct = nullptr;
    QAction* searchDevicesAct = nullptr;
    QAction* firmwareUpdateAct = nullptr;
    QAction* zoomAllAct = nullptr;
    QAction* magnifierAct = nullptr;
    QActionGroup* plotToolGroup = nullptr;
    QAction* pannerAct = nullptr;
    QAction* zoomerAct = nullptr;
    QAction* trackerAct = nullptr;
    QAction* cursorAct = nullptr;
    QAction* leakageRatePickerAct = nullptr;
    QAction* compareCurvesAct = nullptr;
    QAction* curveMoverAct = nullptr;
    QAction* plotMarkerAct = nullptr;
    QAction* logAxisYAct = nullptr;
    QAction* relativeTimeAxisXAct = nullptr;
    QAction* showFileToolBarAct = nullptr;
    QAction* showPlotToolBarAct = nullptr;
    QAction* showHelpToolBarAct = nullptr;
    QAction* settingsAct = nullptr;
    QAction* plotSettingsAct = nullptr;
    QAction* closeAct = nullptr;
    QAction* closeAllAct = nullptr;
    QAction* tileAct = nullptr;
    QAction* cascadeAct = nullptr;
    QAction* nextAct = nullptr;
    QAction* previousAct = nullptr;
    QAction* helpAct = nullptr;
    QAction* whatsThisAct = nullptr;
    QAction* firstStartWizardAct = nullptr;
    QAction* checkUpdatesAct = nullptr;
    QAction* reportBugAct = nullptr;
    QAction* aboutQtAct = nullptr;
    QAction* aboutAct = nullptr;
    QAction* multipleMeasurementsAct = nullptr;
};
