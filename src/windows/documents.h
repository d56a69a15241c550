#pragma once
// The document side of the main window: reads measurement and import files on the thread pool
// and hands each finished plot to the window, offers autosaved files for recovery, and checks
// what may be opened at all (drops, hand-overs).

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QStatusBar;
class QWidget;
class lmwPlot;

class Documents : public QObject
{
    Q_OBJECT
public:
    explicit Documents(QWidget* window);
    ~Documents() override;

    // Starts reading one file. With removeAfterLoad (recovery) the file is deleted only after a
    // complete, clean load.
    void loadFile(const QString& fileName, bool removeAfterLoad);
    // Starts the reads of several files with a progress bar and a cancel button in `bar`. The
    // button discards the loads of this batch that finish after the click, and nothing else.
    void loadFiles(const QStringList& files, QStatusBar* bar);
    // From now on every finished load is discarded (the window closes).
    void discardAll() { closing = true; }
    int runningLoads() const { return running; }

    // The autosave folder and the files in it that are offered for recovery.
    static QString autoSaveFolder();
    static QStringList recoveryCandidates(const QString& folder);
    // Asks once for all autosaved files; Yes loads them (each removed after a clean load),
    // No removes them.
    void recoverAutoSavedFiles();

    // ".lmw" or ".orv", in any case.
    static bool hasDocumentSuffix(const QString& path);
    // A document that exists and is a readable regular file: what drops and hand-overs accept.
    static bool isOpenableDocument(const QString& path);

Q_SIGNALS:
    void loadRequested(QString fileName);
    // One per plot of a finished load; the receiver takes ownership of plot.
    void plotLoaded(lmwPlot* plot, QString title);
    // After every finished load that was not discarded; ok is false when nothing could be read.
    void loadFinished(QString fileName, bool ok);

private:
    void startLoad(const QString& fileName, bool removeAfterLoad, std::shared_ptr<bool> batchCanceled);

    QPointer<QWidget> window;
    bool closing = false;
    int running = 0;
};
