#pragma once
// One measurement window's document, without its widgets: its channels (what is measured or
// stored, with colour, title, ticks, state and samples), the plot's own contents (title, footer,
// start time, interval, user markers), where the data came from (a live measurement, a loaded
// file or a data logger), whether they are saved, and its autosave and recovery files.
//
// The window is a view: it builds a row, a plot curve and a table column for every channel the
// document announces, and its edits change the document. The measurement session plans a start
// from the channels that take part. A save takes a snapshot of the document; a load fills it.
// What a window's plot and interval dialog edit in place (title, footer, start time, interval,
// markers) and its curves' leakage-rate markings are asked of them by the snapshot itself (the
// plot editor and each channel's marking source); without them the snapshot writes what was loaded.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "lmwmarker.h"
#include "measurecfg.h"
#include "measurementchannel.h"

enum class WindowMode { Live, LoadedFile, DataLogger };

class lmwPlot;
class measure;
class OwnerLock;

// Files on disk that hold a document's data for a recovery after a crash: its autosave file, the
// recovery file it was filled from, each with the tab name stored beside it, and what it took
// over from another document. Whoever still counts on them holds a share: the document, each
// Save of it still being written, the window that keeps the data of a failed Save. The last
// share to go removes them, unless they were kept for the next start.
//
// While a file is held, the lock of its measurement (MeasurementDocument::lockFile) is held for
// this process, so that another instance, whatever its runtime folder, neither offers nor
// removes it; the lock goes only after the file.
class HeldFiles
{
public:
    HeldFiles() = default;
    ~HeldFiles();
    Q_DISABLE_COPY(HeldFiles)

    void add(const QString& file);
    // The document's own autosave file, and the measurement its last written autosave holds
    // (the document's measure count when it was taken).
    void setAutoSave(const QString& file)
    {
        m_autoSave = file;
        add(file);
    }
    void autoSaveWritten(quint64 measures) { m_autoSavedMeasures = measures; }
    // The data of measurement `measures` go to another window while the document lives on with
    // other data (a restart's next segment, a new measurement): its autosave file, when it holds
    // them, goes with them, moved to a name of its own in the same folder, so the document's later
    // autosaves and its end touch it no more. Returns what holds the moved file (null: the
    // autosave holds other data or none); when it cannot be moved, the document's files are
    // shared with the data, as they may hold them.
    static std::shared_ptr<HeldFiles> handOverAutoSave(const std::shared_ptr<HeldFiles>& from, quint64 measures);
    // The data are written elsewhere: the file goes now, whoever else holds a share.
    void release(const QString& file);
    // Another document's files stay at least as long as these: until dropTakenOver, or until
    // these go (then they are kept with these, or go with the last share of them).
    void takeOver(std::shared_ptr<HeldFiles> other);
    void dropTakenOver();
    // The program ends with the data unwritten: when the last share goes, these and what they
    // took over stay for the next start.
    void keep() { m_kept = true; }
    QStringList files() const { return m_files; }

private:
    QStringList m_files;
    QHash<QString, std::shared_ptr<OwnerLock>> m_owned;  // by file
    QList<std::shared_ptr<HeldFiles>> m_takenOver;
    bool m_kept = false;
    QString m_autoSave;
    std::optional<quint64> m_autoSavedMeasures;
};

class MeasurementDocument : public QObject
{
    Q_OBJECT
public:
    // autoSaveFolder: where this document's autosave files go (a fresh name in it).
    explicit MeasurementDocument(const QString& autoSaveFolder, QObject* parent = nullptr);
    // Lets go of its held files: the autosave file (not the temporary one) and a held recovery
    // file are removed unless they are kept for recovery or a Save of the document still holds them.
    ~MeasurementDocument() override;

    WindowMode mode() const { return m_mode; }
    void setMode(WindowMode mode) { m_mode = mode; }
    bool isLoaded() const { return m_mode != WindowMode::Live; }

    // Unsaved: something a file would hold is in no file yet. A document that holds no samples
    // holds nothing unsaved: the mark goes when its samples do (a new measurement takes the
    // channels' series, a stop leaves none, a channel is taken out), and an edit marks it only
    // while there are samples to save with it.
    bool isUnsaved() const { return m_unsaved; }
    bool holdsSamples() const;
    void setUnsaved(bool on)
    {
        if (on)
            markUnsaved();
        else
            m_unsaved = false;
    }
    // Counts what marks the document unsaved. A save takes the count with its snapshot and,
    // once written, clears the mark only when nothing was marked after the snapshot: an edit
    // made while the file is written is not in it.
    quint64 editCount() const { return m_edits; }
    // Counts the measurements that took the channels' series: a save whose snapshot was taken
    // before the last one holds data the document no longer has.
    quint64 measureCount() const { return m_measures; }
    void markSavedAsOf(quint64 edits)
    {
        if (edits == m_edits)
            m_unsaved = false;
    }

    // The name the document is shown under (its tab). setTabName gives it the name the program
    // chose ("Graph 2", a file's name, a start time); giveTabName the one the user gave it, which
    // alone is kept for a recovery (givenTabName, empty when the program chose the name).
    QString tabName() const { return m_tabName; }
    void setTabName(const QString& name)
    {
        m_tabName = name;
        m_tabNameGiven = false;
    }
    void giveTabName(const QString& name)
    {
        m_tabName = name;
        m_tabNameGiven = true;
    }
    QString givenTabName() const { return m_tabNameGiven ? m_tabName : QString(); }

    // Its window's close was accepted: the window goes, though the document lives on until the
    // window is deleted. Nothing may count on it to keep data from then on.
    bool isClosing() const { return m_closing; }
    void markClosing() { m_closing = true; }

    // ---- channels ----
    const QList<MeasurementChannel*>& channels() const { return m_channels; }
    // The channel of a gauge (its first, the whole gauge's), if it has one.
    MeasurementChannel* channelOf(const device* gauge) const;
    // A channel for every gauge of a device list that has none yet and can measure (connected,
    // identified, with a sensor), coloured by its place in the list. Returns how many were added.
    int addDevices(const QList<QPointer<device>>& gauges);
    // A channel for another sensor of a multi-sensor gauge, split from `from`; none when that
    // sensor has a channel already.
    MeasurementChannel* addExtraChannel(device* gauge, device::dataSource_t source, MeasurementChannel* from);
    // Takes a channel out (announced first); it is deleted once control returns to the event loop.
    void removeChannel(MeasurementChannel* channel);
    // What a start measures, what its interval is worked out for and whether it can start: the
    // channels ready to start (MeasurementChannel::readyToStart), in list order. Empty: nothing
    // can start, and a start leaves everything as it is.
    QList<measureCfg> plannedChannels() const;
    // The configured row colour for a place in a device list (counted from 1).
    static QColor graphColor(int position);

    // What the next segment of a restart measures: the channels the ended measure measured
    // whose gauge is still there, whatever their sensors report now. Empty: nothing can go on.
    QList<measureCfg> continuedChannels(const measure& ended) const;
    // The measure has a series for the channel.
    static bool measures(const measure& m, const MeasurementChannel& channel);

    // A new measure: every channel it measures takes its series, is ticked and becomes
    // activeMeasure; the others that were inactive wait (inactiveMeasure). leaveMeasure ends that.
    void takeMeasure(const measure& m);
    void leaveMeasure();

    // ---- the plot's contents ----
    // What the plot shows of the document besides its curves. The window's plot and interval
    // dialog hold it and change it in place, so only a snapshot reads it, from the editor.
    struct PlotContents
    {
        QString title;
        QString footer;
        qint64 startTime = 0;   // ms since the epoch
        qint32 intervalMs = -1; // -1: none
        QList<lmwMarker> markers;
    };
    // The editor the snapshot asks; unset: the contents as loaded (a new document: no texts, no
    // interval, started at its creation by the services' clock).
    void setPlotEditor(std::function<PlotContents()> editor) { m_plotEditor = std::move(editor); }
    int plotType() const { return m_plotType; }

    // ---- file contents ----
    // The document as a file's plot (new, owned by the caller): every channel that holds samples.
    // The samples are shared with the channels' series, not copied. GUI thread only: it asks the
    // plot editor and the channels' marking sources.
    lmwPlot* snapshot();
    // Fills an empty document from a file's plot: first its plot contents, then one stored
    // channel per curve. betweenCurves, when set, runs after each channel; false stops the load
    // at once (the document may be gone).
    void loadPlotContents(const lmwPlot& plot);
    bool loadCurves(const lmwPlot& plot, const std::function<bool(MeasurementChannel*)>& betweenCurves = {});
    void loadPlot(const lmwPlot& plot);
    // One channel that reads the gauge's data logger.
    MeasurementChannel* loadDataLogger(device* gauge);

    // ---- files ----
    QString autoSaveFileName() const { return m_autoSaveFile; }
    QString autoSaveTmpFileName() const { return m_autoSaveTmpFile; }

    // Data recovered after a crash count as unsaved. heldFile, when given, is the autosave file
    // they came from: it stays on disk until the data are saved (releaseRecoveryFile) or the
    // document goes, so a second crash still finds them.
    void setRecovered(const QString& heldFile);
    QString recoveryFile() const { return m_recoveryFile; }
    // The document's data are written (saved by the user, or its own autosave): the recovery
    // file and the files taken over from another document go.
    void releaseRecoveryFile();
    // The files that hold the document's data on disk; a share keeps them there after the
    // document has gone (a Save of it still being written).
    std::shared_ptr<HeldFiles> heldFiles() const { return m_held; }
    // This document holds the data of another one's files (the kept data of a failed Save of a
    // closed window): they stay until its own autosave or a Save of it is written.
    void takeOverFiles(std::shared_ptr<HeldFiles> files) { m_held->takeOver(std::move(files)); }
    // The program ends with these data unsaved: the autosave and recovery files stay when the
    // document goes, for the next start to offer.
    void keepFilesForRecovery() { m_held->keep(); }

    // The autosave folder under the application's local data.
    static QString defaultAutoSaveFolder();

    // The measurement file format has no place for the window's tab name, so an autosave keeps
    // it beside its file ("<id>.tabname", UTF-8): a recovered window gets its name back.
    // tabNameFile gives that file for any autosave file of the measurement ("<id>.lmw",
    // "<id>_tmp.lmw", ...); readTabName is empty when there is none.
    static QString tabNameFile(const QString& autoSaveFile);
    static QString readTabName(const QString& autoSaveFile);
    // What the files of one measurement's autosave share: their folder and "<id>".
    static QString measurementStem(const QString& autoSaveFile);
    // The lock file ("<id>.lock") that a running program holds while it owns the measurement's
    // files (HeldFiles, OwnerLock).
    static QString lockFile(const QString& autoSaveFile);
    // Stores the tab name for an autosave file (none: removes a stored one); false when it could
    // not be written.
    static bool storeTabName(const QString& autoSaveFile, const QString& tabName);

public Q_SLOTS:
    void markUnsaved()
    {
        m_unsaved = true;
        ++m_edits;
    }
    // Something the file keeps was edited (a marker, a marking, the plot's texts): unsaved once
    // there are samples to save with it.
    void markEdited();

Q_SIGNALS:
    void channelAdded(MeasurementChannel* channel);
    // The channel is out of the list and is deleted later.
    void channelRemoved(MeasurementChannel* channel);
    void channelChanged(MeasurementChannel* channel);

private:
    // extraOf: for an extra sensor channel, the channel it was split from (may be null).
    MeasurementChannel* addChannel(device* gauge, device::dataSource_t source, const QColor& colour,
                                   const QString& title, bool extra = false, MeasurementChannel* extraOf = nullptr);
    void forgetUnsavedIfEmpty();

    WindowMode m_mode = WindowMode::Live;
    bool m_unsaved = false;
    bool m_closing = false;
    quint64 m_edits = 0;
    quint64 m_measures = 0;
    QString m_tabName;
    bool m_tabNameGiven = false;
    QList<MeasurementChannel*> m_channels;
    PlotContents m_loadedContents;
    std::function<PlotContents()> m_plotEditor;
    int m_plotType = 0;
    QString m_autoSaveFile;
    QString m_autoSaveTmpFile;
    QString m_recoveryFile;
    std::shared_ptr<HeldFiles> m_held = std::make_shared<HeldFiles>();
};
