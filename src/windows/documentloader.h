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
class OwnerLock;

class DocumentLoader : public QObject
{
    Q_OBJECT
public:
    explicit DocumentLoader(QWidget* window);
    ~DocumentLoader() override;

    // Starts reading one file. With removeAfterLoad the file is an autosave file being recovered:
    // its plots come as plotRecovered, and after a complete, clean load of one plot the file is
    // handed to that window, which removes it once its data are saved or let go.
    void loadFile(const QString& fileName, bool removeAfterLoad);
    // Starts the reads of several files with a progress bar and a cancel button in `bar`. The
    // button discards the loads of this batch that finish after the click, and nothing else.
    void loadFiles(const QStringList& files, QStatusBar* bar);
    // From now on every finished load is discarded (the window closes).
    void discardAll() { closing = true; }
    int runningLoads() const { return running; }

    // One measurement found in the autosave folder: its newest file, and its other files, newest
    // first (an older autosave, or what a write cut short left). Where a file cannot be read as
    // a measurement, the next one is opened instead and the one that could not be read is kept;
    // the files older than the one a window takes over go then. Only regular files are read:
    // a symbolic link under a measurement's name is never followed, it goes as a name.
    struct Recovery
    {
        QString file;
        QStringList superseded;
        QString tabName;  // the window's name when the autosave kept it
        // The measurement's lock, taken over from its owner that is gone; held until the files
        // are removed or a window holds them. Null where no lock can be taken there.
        std::shared_ptr<OwnerLock> owner;
        QStringList links;  // names of the measurement that are symbolic links
    };
    // The autosave folder and the measurements in it, one each, whether an owner runs or not.
    static QString autoSaveFolder();
    static QList<Recovery> recoveryCandidates(const QString& folder);
    // The measurements of the folder whose owner is gone, each taken over: what a running
    // program holds, this one included, is left out. Where no lock can be made or taken at all
    // (a read-only folder or lock file, another user's lock file, no space, a file system without
    // locks), a measurement that no process is seen to hold comes without one, with a warning.
    // Lock files left with no measurement go where they can be taken.
    static QList<Recovery> takeOverRecoveries(const QString& folder);
    // Asks once for the autosaved measurements of takeOverRecoveries; Yes opens them, No removes
    // their files. The autosave files of windows open in this program (ownFiles) or in another
    // running instance are not from the last session: they are neither offered nor removed.
    void recoverAutoSavedFiles(const QStringList& ownFiles = {});
    // The title of a recovered window: the name its tab had, else when its measurement started,
    // so the user can tell which measurement it is (the file name is a random identifier).
    static QString recoveredTitle(const QString& tabName, qint64 startTime, const QString& fileName);

    // ".lmw" or ".orv", in any case.
    static bool hasDocumentSuffix(const QString& path);
    // A document that exists and is a readable regular file: what drops and hand-overs accept.
    static bool isOpenableDocument(const QString& path);

Q_SIGNALS:
    void loadRequested(QString fileName);
    // One per plot of a finished load; the receiver takes ownership of plot.
    void plotLoaded(lmwPlot* plot, QString title);
    // The same for a recovery load: the data are unsaved. heldFile, when not empty, is the
    // autosave file that the receiving window now holds (see ui_graph_window::setRecovered).
    // nameGiven: the title is the name the user had given the window.
    void plotRecovered(lmwPlot* plot, QString title, QString heldFile, bool nameGiven);
    // After every finished load that was not discarded; ok is false when nothing could be read.
    void loadFinished(QString fileName, bool ok);

private:
    void startLoad(const QString& fileName, const Recovery* recovery, std::shared_ptr<bool> batchCanceled);

    QPointer<QWidget> window;
    bool closing = false;
    int running = 0;
};
