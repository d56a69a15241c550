#pragma once
// The measurement window: a list of data-source rows, a plot, a table view and a text view, and
// the buttons that drive its measurement session and show its document.
//
// What the window shows is its MeasurementDocument (document()): one row, plot curve and table
// column per channel, made when the document announces the channel. The measurement itself
// (start, stop, delayed start, restart-and-save, the refresh and autosave timers) is a
// MeasurementSession, which plans from the document. Writing files is done by a
// DocumentWriter handed in with setWriter; without one saves report failure.

#include <QDateTime>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "device.h"
#include "measure.h"
#include "measurecfg.h"
#include "measurementdocument.h"
#include "measurementsession.h"

namespace Ui {
class ui_graph_window;
}
class PlotManager;
class PlotPressure;
class ui_device_item;
class ui_tableview;
class ui_measurement_textview;
class ui_timebase_settings;
class ui_graph_window;
class measurementManager;
class lmwPlot;
class MeasurementChannel;

// Saving of one window's document, provided by the documents side (not owned by the window).
class DocumentWriter
{
public:
    virtual ~DocumentWriter();
    // Starts an asynchronous save; false when it could not be started. done(ok) runs in the GUI
    // thread once the file is written (ok) or the write failed (!ok).
    virtual bool saveToFile(MeasurementDocument* document, const QString& fileName,
                            std::function<void(bool ok)> done) = 0;
    // Save with a file dialog over the window.
    virtual bool saveMeasurement(ui_graph_window* window) = 0;
    virtual void autoSave(MeasurementDocument* document) = 0;
    // One restart-and-save segment, whose measurement goes on in a new measure: its samples
    // are held until a file has them; a write that fails keeps them for the user. done(ok)
    // runs in the GUI thread once the file is written (ok) or, after the data were handed
    // over to be kept, the write failed (!ok).
    virtual bool saveSegment(MeasurementDocument* document, const QString& fileName,
                             std::function<void(bool ok)> done) = 0;
};

class ui_graph_window : public QWidget
{
    Q_OBJECT
public:
    explicit ui_graph_window(QWidget* parent = nullptr);
    ~ui_graph_window() override;

    MeasurementSession* session() const { return m_session; }
    // The document the window shows.
    MeasurementDocument* document() const { return m_document; }
    // Live measurement (the default), a loaded file (storedIntervalMs: the file's interval, -1
    // when it has none) or a data-logger read-out. Set once, before the window is filled.
    void setMode(WindowMode mode, qint32 storedIntervalMs = -1);

    PlotPressure* getPressurePlot() const;
    PlotManager* getPlotManager() const { return plotManager; }
    QString getPlotTitle() const { return m_document->tabName(); }
    // Measuring or counting down: the window's own state, whatever its rows show.
    bool isMeasureing() const { return m_session->isMeasuring(); }
    bool hasUnsavedData() const { return m_document->isUnsaved(); }
    void setAskBeforeClose(bool ask) { askBeforeClose = ask; }
    bool isLoadedGraph() const { return m_document->isLoaded(); }
    bool isTableOrTextViewShown() const { return tableViewShown || textViewShown; }
    bool isTableViewShown() const { return tableViewShown; }
    bool isTextViewShown() const { return textViewShown; }
    int getNumOfActiveDevItems() const { return numOfActiveDevItems; }
    // What the window's own Start would start now: idle, with a channel ready to start. The
    // multi-window start offers exactly these windows.
    bool canStartMeasurement() const;
    // What the user is told when a start finds nothing ready (delayed: a delayed measurement's).
    QString notStartedText(bool delayed) const;
    void tellNotStarted(bool delayed);
    bool isDelayedMeasurementArmed() const { return m_session->isDelayedArmed(); }
    void printPlot();
    void printPlotPreview();
    bool canPrint() const;
    bool canExport() const;

    // Saving (through the documents side) and filling the document from a file or a logger.
    void setWriter(DocumentWriter* writer) { m_writer = writer; }
    DocumentWriter* writer() const { return m_writer; }
    bool saveMeasurement();
    bool saveToFile(const QString& fileName, std::function<void(bool ok)> done = {});
    void loadLmwPlot(lmwPlot* plot);
    void loadDataLogger(QPointer<device> dev);

    // The views: the row of a channel of the document, the table and text views, the interval
    // dialog and the countdown of a delayed start.
    ui_device_item* rowOf(const MeasurementChannel* channel) const;
    ui_tableview* getTableView() const { return tableView; }
    ui_measurement_textview* getTextView() const { return textView; }
    ui_timebase_settings* getTimebaseSettings() const { return timebaseSettings.get(); }
    QLabel* countdownLabel() const { return countdown; }

    // Seam: the measurement manager (default: the process-wide one).
    void setMeasurementManager(measurementManager* manager);

    // days:hours:minutes:seconds, each at least two digits.
    static QString durationText(qint64 ms);

Q_SIGNALS:
    void isMeasureingChanged(bool flg);
    void viewTablePlotChanged();
    void numOfActiveDevItemsChanged();
    void measurementStartStop();
    void numOfActiveRelPressureSensorsChanged(int relPressureSensors);

public Q_SLOTS:
    void setMagnifierEnabled(bool on);
    void setPannerEnabled(bool on);
    void setZoomerEnabled(bool on);
    void setTrackerEnabled(bool on);
    void setCursorEnabled(bool on);
    void setLeakageRatePickerEnabled(bool on);
    void setCurveMoverEnabled(bool on);
    void setPlotMarkerEnabled(bool on);
    void setup_transmitterlist(QList<QPointer<device>> transmitterlist);
    void setPlotTitle(QString name) { m_document->setTabName(name); }
    // A name the user gave the window (kept for a recovery, unlike one the program chose).
    void renamePlot(QString name) { m_document->giveTabName(name); }
    void exportPlot(bool on);
    void startStopMultipleMeasurements();
    // Only logs the format it is given; nothing connects to it yet.
    void setSaveAsFileFormat(QString format);
    void startStopMeasurement(bool calledByDelayTimer);
    void update_timer_timeout();
    void on_timerButton_clicked();
    void deviceItemStatusChanged();
    void on_startButton_clicked();
    void on_delayedStartButton_clicked();
    void updateMeasurementTimers(QPair<QDateTime, QDateTime> updatedTimers, int restartAndSave, QString filename);
    void updateNumOfActiveDevItems();
    void changeCurrentView();
    void showCurrentPlotSettings();
    void unsavedData() { m_document->markUnsaved(); }
    void splitDeviceItem(QPointer<device> dev, device::dataSource_t dataSource, QPointer<ui_device_item> parentItem);
    void deleteMultiMeasureItem();
    void autoSave();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Binding to the session.
    void bindSession();
    void refuseStart(qint32 intervalMs);
    void bindMeasure(measure* m);
    void leaveMeasure();
    void measurementStarted(qint64 startTime);
    void startStopDone(bool started);
    void readingAfterStop();
    // Autosaving is switched on in the settings.
    static bool autoSaveOn();
    bool saveSegment(const QString& fileName, std::function<void(bool written)> done);
    // The interval a save stores: the running (or last) measurement's, else the dialog's.
    qint32 measurementIntervalMs();
    // Countdown label.
    void showCountdown(qint64 remainingMs);
    QString countdownText(qint64 ms) const;
    void placeCountdown();
    // Rows: the views of the document's channels.
    void addRow(MeasurementChannel* channel);
    void removeRow(MeasurementChannel* channel);
    void connectRow(ui_device_item* row);
    void connectExtraRow(ui_device_item* row, ui_device_item* parentRow);
    // What the plot and the interval dialog hold of the document now, for its snapshot.
    MeasurementDocument::PlotContents plotContents();
    void finishRowList(int widestRowWidth);
    void adjustDeviceListWidth(int width);
    int widestRowWidth() const;

    std::unique_ptr<Ui::ui_graph_window> ui;
    // The rows in the order of the document's channels.
    QList<QPointer<ui_device_item>> rows;
    int widestNewRow = 0;
    std::unique_ptr<ui_timebase_settings> timebaseSettings;
    PlotManager* plotManager = nullptr;
    ui_tableview* tableView = nullptr;
    ui_measurement_textview* textView = nullptr;
    bool tableViewShown = false;
    bool textViewShown = false;
    bool askBeforeClose = true;
    int numOfActiveDevItems = 0;
    bool autoSaveAtStop = false;  // a measurement ran since the last Stop
    QPointer<QLabel> countdown;
    MeasurementSession* m_session = nullptr;
    MeasurementDocument* m_document = nullptr;
    DocumentWriter* m_writer = nullptr;
};
