#pragma once
// Saving a measurement window (its file, Save with a dialog, autosave) and filling a window from
// a stored plot or a data logger. The window reaches it through graphWindowDocument.
//
// A save takes the rows' samples up to that moment in slices between other events (a live
// measurement keeps running and the GUI thread never copies a long series in one go), then
// writes on the thread pool; it counts as done only when the file was written and committed. Autosaves of one window never overlap, and the previous autosave file is replaced
// only by a complete one.

#include "graphwindow.h"

#include <QObject>
#include <QSet>
#include <memory>

class lmwData;
class measureData;

class GraphWindowDocuments : public QObject, public graphWindowDocument
{
    Q_OBJECT
public:
    explicit GraphWindowDocuments(QObject* parent = nullptr);
    ~GraphWindowDocuments() override;

    bool saveToFile(ui_graph_window* window, const QString& fileName, std::function<void(bool ok)> done) override;
    bool saveMeasurement(ui_graph_window* window) override;
    void autoSave(ui_graph_window* window) override;
    lmwPlot* createLmwPlot(ui_graph_window* window) override;
    void loadLmwPlot(ui_graph_window* window, lmwPlot* plot) override;
    void loadDataLogger(ui_graph_window* window, QPointer<device> dev) override;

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
    QString startSave(ui_graph_window* window, const QString& fileName, std::function<void(const QString& error)> done);
    lmwPlot* buildPlot(ui_graph_window* window);
    void startWrite(std::shared_ptr<SaveJob> job);

    int inFlight = 0;
    QSet<const ui_graph_window*> autoSaving;
};
