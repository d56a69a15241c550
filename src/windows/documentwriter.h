#pragma once
// Writing measurement documents: a file, Save with a dialog over its window, and autosave. The
// windows reach it through DocumentWriter.
//
// A save takes a snapshot of the document (its curves share the channels' sample blocks, so a
// live measurement keeps running and nothing long is copied on the GUI thread), then writes it
// on the thread pool; it counts as done only when the file was written and committed. Autosaves
// of one document never overlap, and the previous autosave file is replaced only by a complete
// one; an autosave whose document went meanwhile is thrown away, unless the document's files
// are still held (below): then it lands and stays with them. Each write owns its file and tree
// until it ends, whoever goes first; the writer, when it goes, waits for the writes still
// running.
//
// Data that a failed write leaves with nobody else holding them (a restart segment, or a Save
// whose window was closed while it ran) go to the keeper the writer is made with.
//
// A Save holds its document's files on disk (autosave, recovery file) until it has ended: a
// window closed meanwhile leaves them there until the Save has landed, or, when it failed, hands
// them to the keeper with the data; a document's own written autosave lets go of what it took over.

#include "graphwindow.h"
#include "lmwdata.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <map>
#include <memory>

// What a failed write hands over to be kept.
struct UnwrittenData
{
    enum Kind { Segment, SaveOfClosedWindow, SaveOfReplacedData };
    Kind kind = Segment;
    std::unique_ptr<lmwPlot> plot;
    QString fileName;  // the file they were meant for
    QString error;
    QString from;      // the name of the document they came from
    // The files that still hold the data on disk: the window keeping them takes them over.
    std::shared_ptr<HeldFiles> files;
};
using UnwrittenKeeper = std::function<void(UnwrittenData&& data)>;

class WindowDocumentWriter : public QObject, public DocumentWriter
{
    Q_OBJECT
public:
    // keeper is required: it takes what a failed write would otherwise lose.
    explicit WindowDocumentWriter(UnwrittenKeeper keeper, QObject* parent = nullptr);
    ~WindowDocumentWriter() override;

    bool saveToFile(MeasurementDocument* document, const QString& fileName, std::function<void(bool ok)> done) override;
    bool saveMeasurement(ui_graph_window* window) override;
    void autoSave(MeasurementDocument* document) override;
    // A failed write hands the segment to the keeper: its samples are never let go before a
    // file holds them.
    bool saveSegment(MeasurementDocument* document, const QString& fileName,
                     std::function<void(bool ok)> done = {}) override;

    // Save with a dialog; `savedNote` is shown (status bar) once the file is really written.
    bool saveMeasurement(ui_graph_window* window, const QString& savedNote);
    int savesInFlight() const { return int(running.size()); }

    // The autosave of a document that is still being filled: `contents` (taken) are what it is
    // filled with, written in place of a snapshot of what it holds so far. While an autosave of
    // the document is being written they are kept and written after it; a plain request meanwhile
    // does not replace them, as they hold at least what the document is filled with.
    void autoSave(MeasurementDocument* document, std::unique_ptr<lmwPlot> contents);

    // While one lives, the autosaves asked for are gathered, one per document, and started once
    // when the last goes: stopping several measurements and then writing every unsaved document
    // writes each once. Autosaves with given contents are not held.
    class AutoSaveHold
    {
    public:
        explicit AutoSaveHold(WindowDocumentWriter* writer);
        ~AutoSaveHold();
        Q_DISABLE_COPY(AutoSaveHold)

    private:
        QPointer<WindowDocumentWriter> writer;
    };

    // A name the user typed gets ".lmw" unless it ends in exactly that.
    static QString withSuffix(const QString& fileName);

Q_SIGNALS:
    // After every completed save: ok, or the reason it failed.
    void saveFinished(QString fileName, bool ok, QString error);
    // After every completed save, once its outcome has been handled.
    void savesInFlightChanged(int count);
    void note(QString text);

private:
    struct SaveJob;
    // What a failed write keeps: nothing (the document still has it, or an autosave), the
    // snapshot when its document's window was closed or went, or a new measurement took its
    // series meanwhile, or always (a segment nothing else holds).
    enum class Keep { Never, IfDocumentGone, Always };
    // Starts a save; returns why it could not start (empty: started). done(error, keptByDocument)
    // runs once the file is written (error empty) or the write failed, after a snapshot that
    // is to be kept was handed over; keptByDocument: the document, still open, holds the data.
    // contents, when given, are written in place of the document's snapshot.
    QString startSave(MeasurementDocument* document, const QString& fileName,
                      std::function<void(const QString& error, bool keptByDocument)> done,
                      Keep keep = Keep::Never, std::unique_ptr<lmwPlot> contents = {});
    void startWrite(std::shared_ptr<SaveJob> job);
    void finish(const std::shared_ptr<SaveJob>& job);

    UnwrittenKeeper keeper;
    QList<std::shared_ptr<SaveJob>> running;
    void releaseAutoSaves();

    QSet<const MeasurementDocument*> autoSaving;
    // Asked for while one was written, with the contents to write (none: a snapshot).
    std::map<const MeasurementDocument*, std::unique_ptr<lmwPlot>> autoSaveAgain;
    int autoSaveHolds = 0;
    QList<QPointer<MeasurementDocument>> heldAutoSaves;
    bool endingQuietly = false;  // set while the writer goes: nobody is left to be told
};
