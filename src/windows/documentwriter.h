#pragma once
// Writing measurement documents: a file, Save with a dialog over its window, and autosave. The
// windows reach it through DocumentWriter.
//
// A save takes a snapshot of the document (its curves share the channels' sample blocks, so a
// live measurement keeps running and nothing long is copied on the GUI thread), then writes it
// on the thread pool; it counts as done only when the file was written and committed. Autosaves
// of one document never overlap, and the previous autosave file is replaced only by a complete
// one; an autosave whose document went meanwhile is thrown away. Each write owns its file and
// tree until it ends, whoever goes first; the writer, when it goes, waits for the writes still
// running.

#include "graphwindow.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <memory>

class lmwData;

class WindowDocumentWriter : public QObject, public DocumentWriter
{
    Q_OBJECT
public:
    explicit WindowDocumentWriter(QObject* parent = nullptr);
    ~WindowDocumentWriter() override;

    bool saveToFile(MeasurementDocument* document, const QString& fileName, std::function<void(bool ok)> done) override;
    bool saveMeasurement(ui_graph_window* window) override;
    void autoSave(MeasurementDocument* document) override;
    // A failed write hands the segment over with segmentKept: its samples are never let go
    // before a file holds them.
    bool saveSegment(MeasurementDocument* document, const QString& fileName) override;

    // Save with a dialog; `savedNote` is shown (status bar) once the file is really written.
    bool saveMeasurement(ui_graph_window* window, const QString& savedNote);
    int savesInFlight() const { return int(running.size()); }

    // A name the user typed gets ".lmw" unless it ends in exactly that.
    static QString withSuffix(const QString& fileName);

Q_SIGNALS:
    // After every completed save: ok, or the reason it failed.
    void saveFinished(QString fileName, bool ok, QString error);
    // After every completed save, once its outcome has been handled.
    void savesInFlightChanged(int count);
    void note(QString text);
    // A segment could not be written to fileName: plot holds its samples (the receiver takes
    // ownership); from is the name of the document it came from.
    void segmentKept(lmwPlot* plot, QString fileName, QString error, QString from);

private:
    struct SaveJob;
    // Starts a save; returns why it could not start (empty: started). done(error) runs once the
    // file is written (error empty) or the write failed.
    QString startSave(MeasurementDocument* document, const QString& fileName,
                      std::function<void(const QString& error)> done, bool keepOnFailure = false);
    void startWrite(std::shared_ptr<SaveJob> job);
    void finish(const std::shared_ptr<SaveJob>& job);

    QList<std::shared_ptr<SaveJob>> running;
    QSet<const MeasurementDocument*> autoSaving;
    bool endingQuietly = false;  // set while the writer goes: nobody is left to be told
};
