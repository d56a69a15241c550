#pragma once
// Writing measurement documents: a file, Save with a dialog over its window, and autosave. The
// windows reach it through graphWindowDocument.
//
// A save takes a snapshot of the document (its curves share the channels' sample blocks, so a
// live measurement keeps running and nothing long is copied on the GUI thread), then writes it
// on the thread pool; it counts as done only when the file was written and committed. Autosaves
// of one document never overlap, and the previous autosave file is replaced only by a complete
// one.

#include "graphwindow.h"

#include <QObject>
#include <QSet>
#include <memory>

class lmwData;

class GraphWindowDocuments : public QObject, public graphWindowDocument
{
    Q_OBJECT
public:
    explicit GraphWindowDocuments(QObject* parent = nullptr);
    ~GraphWindowDocuments() override;

    bool saveToFile(MeasurementDocument* document, const QString& fileName, std::function<void(bool ok)> done) override;
    bool saveMeasurement(ui_graph_window* window) override;
    void autoSave(MeasurementDocument* document) override;

    // Save with a dialog; `savedNote` is shown (status bar) once the file is really written.
    bool saveMeasurement(ui_graph_window* window, const QString& savedNote);
    int savesInFlight() const { return inFlight; }

    // A name the user typed gets ".lmw" unless it ends in exactly that.
    static QString withSuffix(const QString& fileName);

Q_SIGNALS:
    // After every completed save: ok, or the reason it failed.
    void saveFinished(QString fileName, bool ok, QString error);
    void note(QString text);

private:
    struct SaveJob;
    // Starts a save; returns why it could not start (empty: started). done(error) runs once the
    // file is written (error empty) or the write failed.
    QString startSave(MeasurementDocument* document, const QString& fileName,
                      std::function<void(const QString& error)> done);
    void startWrite(std::shared_ptr<SaveJob> job);

    int inFlight = 0;
    QSet<const MeasurementDocument*> autoSaving;
};
