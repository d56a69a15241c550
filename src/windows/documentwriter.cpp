#include "documentwriter.h"

#include "fileprompt.h"
#include "folderfile.h"
#include "lmconf.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "ownerlock.h"
#include "services.h"
#include "settingsmanager.h"
#include "userprompt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <utility>

WindowDocumentWriter::WindowDocumentWriter(UnwrittenKeeper keeper, QObject* parent)
    : QObject(parent)
    , keeper(std::move(keeper))
{
    // Without one, the data of a failed write could only be dropped.
    if (!this->keeper)
        qFatal("WindowDocumentWriter: no keeper for the data of failed writes");
}

QString WindowDocumentWriter::withSuffix(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".lmw")) ? fileName : fileName + QStringLiteral(".lmw");
}

namespace {

// Drops the document's samples. Called on the pool once the file is written: the snapshot may
// hold the only reference to hundreds of megabytes (a measurement restarted meanwhile).
void releaseSamples(lmwData* d)
{
    for (const QPointer<lmwPlot>& p : d->plots) {
        if (!p)
            continue;
        for (const QPointer<lmwCurve>& c : p->curves) {
            if (!c)
                continue;
            c->values.clear();
            c->timestamps.clear();
            c->flags.clear();
            c->errorTimes.clear();
        }
    }
}

} // namespace

// One save in progress: the tree and its file. The tree's curves share the rows' sample blocks,
// so taking the snapshot copies nothing; samples stored meanwhile do not belong to the save.
struct WindowDocumentWriter::SaveJob
{
    std::unique_ptr<lmwData> data;
    std::unique_ptr<QSaveFile> file;
    std::function<void(const QString& error, bool keptByDocument)> done;
    QString fileName;
    QString from;  // the document's name
    QPointer<MeasurementDocument> document;
    quint64 measures = 0;  // the document's measure count at the snapshot
    Keep keep = Keep::Never;
    // A Save holds the document's files on disk until it has ended (an autosave holds none).
    std::shared_ptr<HeldFiles> files;
    QFuture<QString> future;
};

WindowDocumentWriter::~WindowDocumentWriter()
{
    // Only reached with writes running when the program ends without closing its main window
    // (which waits for them): they still end, and what they leave is put in order.
    endingQuietly = true;
    blockSignals(true);
    const QList<std::shared_ptr<SaveJob>> jobs = running;
    for (const std::shared_ptr<SaveJob>& job : jobs) {
        job->future.waitForFinished();
        finish(job);
    }
}

bool WindowDocumentWriter::saveToFile(MeasurementDocument* document, const QString& fileName,
                                      std::function<void(bool ok)> done)
{
    return startSave(document, fileName, [done = std::move(done)](const QString& error, bool) {
               if (done)
                   done(error.isEmpty());
           })
        .isEmpty();
}

QString WindowDocumentWriter::startSave(MeasurementDocument* document, const QString& fileName,
                                        std::function<void(const QString& error, bool keptByDocument)> done,
                                        Keep keep, std::unique_ptr<lmwPlot> contents)
{
    auto job = std::make_shared<SaveJob>();
    job->file = std::make_unique<QSaveFile>(fileName);
    // Unbuffered: a write the disk takes only in part fails there; a buffered tail would be
    // cut short unseen when the file is committed.
    constexpr QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    // The autosave folder may be another account's (root's program in a user's home): a name
    // planted there is replaced, never written through. A file the user names is written where
    // it leads.
    if (fileName == document->autoSaveTmpFileName()) {
        const QString reason = folderfile::open(*job->file, mode);
        if (!reason.isEmpty()) {
            qWarning() << "Can not save file to" << fileName << reason;
            return reason;
        }
    } else if (!job->file->open(mode)) {
        qDebug() << "Can not save file to " << fileName << job->file->errorString();
        const QString reason = job->file->errorString();
        return reason.isEmpty() ? tr("The file could not be opened for writing.") : reason;
    }
    job->data = std::make_unique<lmwData>();
    job->data->formatWord = 0;
    job->data->formatExtra = 0;
    job->data->plots.append(contents ? contents.release() : document->snapshot());
    job->done = std::move(done);
    job->fileName = fileName;
    job->from = document->tabName();
    job->document = document;
    job->measures = document->measureCount();
    job->keep = keep;
    if (keep != Keep::Never)
        job->files = document->heldFiles();
    startWrite(job);
    return QString();
}

void WindowDocumentWriter::startWrite(std::shared_ptr<SaveJob> job)
{
    running.append(job);
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, job] {
        watcher->deleteLater();
        finish(job);
    });
    // The task holds its job: file and tree stay until the write is over, even when nobody
    // waits for it any more.
    job->future = QtConcurrent::run([job] {
        const QString error = lmwFileFormat::write(job->file.get(), job->data.get());
        if (error.isEmpty() || job->keep == Keep::Never)
            releaseSamples(job->data.get());
        return error;
    });
    watcher->setFuture(job->future);
}

void WindowDocumentWriter::finish(const std::shared_ptr<SaveJob>& job)
{
    if (!running.removeOne(job))
        return;
    const QString error = job->future.result();
    job->file.reset();  // never committed when the write failed: the old file stays
    std::unique_ptr<lmwData> tree = std::move(job->data);
    // Let go here, in the GUI thread, unless handed over below: when the document has gone, the
    // last share removes its files, whose data are written now or still held by the document.
    std::shared_ptr<HeldFiles> files = std::move(job->files);
    if (!error.isEmpty())
        qWarning() << "Save failed:" << job->fileName << error;
    // Decided here alone: does the document still hold what this save was to write? Not once
    // its window's close was accepted (it goes, even if not yet deleted), nor when a new
    // measurement took its series.
    const bool open = job->document && !job->document->isClosing();
    const bool replaced = open && job->document->measureCount() != job->measures;
    const bool keptByDocument = open && !replaced;
    const bool handOver = job->keep == Keep::Always || (job->keep == Keep::IfDocumentGone && !keptByDocument);
    if (!error.isEmpty() && handOver && tree && !tree->plots.isEmpty() && tree->plots.first()) {
        UnwrittenData kept;
        kept.kind = job->keep == Keep::Always ? UnwrittenData::Segment
                    : replaced                ? UnwrittenData::SaveOfReplacedData
                                              : UnwrittenData::SaveOfClosedWindow;
        kept.plot.reset(tree->plots.takeFirst().data());
        kept.fileName = job->fileName;
        kept.error = error;
        kept.from = job->from;
        // The document's files go with the data only while it holds nothing newer: a document
        // that measures on (a restart's next segment, a new measurement) lets go of no more than
        // the autosave file that holds these data.
        kept.files = job->keep == Keep::Always || replaced ? HeldFiles::handOverAutoSave(files, job->measures)
                                                           : std::move(files);
        if (endingQuietly) {
            qWarning() << "The program ends: the unwritten data of" << job->from
                       << "are lost, except what their files hold";
            if (kept.files)
                kept.files->keep();
        } else {
            keeper(std::move(kept));
        }
    }
    files.reset();
    // Its samples were given back on the pool, handed over above, or are still the document's.
    tree.reset();
    Q_EMIT saveFinished(job->fileName, error.isEmpty(), error);
    if (job->done)
        job->done(error, keptByDocument);
    Q_EMIT savesInFlightChanged(savesInFlight());
}

bool WindowDocumentWriter::saveSegment(MeasurementDocument* document, const QString& fileName,
                                       std::function<void(bool ok)> done)
{
    const auto written = [this, done = std::move(done)](const QString& error, bool) {
        // Nobody is left to be told while the writer goes.
        if (done && !endingQuietly)
            done(error.isEmpty());
    };
    return startSave(document, fileName, written, Keep::Always).isEmpty();
}

bool WindowDocumentWriter::saveMeasurement(ui_graph_window* window)
{
    return saveMeasurement(window, tr("File saved"));
}

bool WindowDocumentWriter::saveMeasurement(ui_graph_window* window, const QString& savedNote)
{
    QSettings* settings = lmServices().userSettings();
    const QString dir =
        FilePrompt::startFolder(settings ? settings->value(QStringLiteral("savePath")).toString() : QString());
    const lmConf* conf = lmServices().configuration();
    const QString appName = conf ? conf->application.Name : QCoreApplication::applicationName();
    const QString filter = tr("$APPLICATION Files").replace(QLatin1String("$APPLICATION"), appName) +
                           QStringLiteral(" (*.lmw)");
    QString name = FilePrompt::instance()->saveFileName(window, tr("Save Plot"), dir, filter);
    if (name.isEmpty())
        return false;
    name = withSuffix(name);
    if (QSettings* after = lmServices().userSettings())
        after->setValue(QStringLiteral("savePath"), QFileInfo(name).absolutePath());
    const bool measuringAtStart = window->isMeasureing();
    QPointer<ui_graph_window> guard(window);
    QPointer<MeasurementDocument> saved(window->document());
    QPointer<WindowDocumentWriter> self(this);
    const QString shown = QDir::toNativeSeparators(name);
    // Taken with the snapshot (startSave takes it before it returns).
    const quint64 editsAtSnapshot = saved->editCount();
    const auto done = [guard, saved, self, shown, measuringAtStart, savedNote,
                       editsAtSnapshot](const QString& error, bool keptByDocument) {
        if (error.isEmpty()) {
            // Only a written file clears the mark, and only when it holds the document as it is
            // now; a save while measuring leaves it set.
            if (saved && !measuringAtStart) {
                saved->markSavedAsOf(editsAtSnapshot);
                // Saved by the user: the recovered data are safe now.
                saved->releaseRecoveryFile();
            }
            if (self)
                Q_EMIT self->note(savedNote);
            return;
        }
        // Data the window no longer holds went to the keeper, which told where they are.
        if (!self || self->endingQuietly || !keptByDocument)
            return;
        UserPrompt::instance()->tell(guard, QMessageBox::Warning, tr("Save Plot"),
                                     tr("The measurement could not be saved to %1. It is kept in the window.")
                                             .arg(shown) +
                                         QLatin1Char('\n') + error);
    };
    const QString notStarted = startSave(saved, name, done, Keep::IfDocumentGone);
    if (!notStarted.isEmpty())
        UserPrompt::instance()->tell(window, QMessageBox::Warning, tr("Save Plot"),
                                     tr("The file %1 can not be written.").arg(shown) + QLatin1Char('\n') +
                                         notStarted);
    return notStarted.isEmpty();
}

void WindowDocumentWriter::autoSave(MeasurementDocument* document)
{
    autoSave(document, nullptr);
}

WindowDocumentWriter::AutoSaveHold::AutoSaveHold(WindowDocumentWriter* writer)
    : writer(writer)
{
    ++writer->autoSaveHolds;
}

WindowDocumentWriter::AutoSaveHold::~AutoSaveHold()
{
    if (writer && --writer->autoSaveHolds == 0)
        writer->releaseAutoSaves();
}

void WindowDocumentWriter::releaseAutoSaves()
{
    const QList<QPointer<MeasurementDocument>> held = std::exchange(heldAutoSaves, {});
    for (const QPointer<MeasurementDocument>& document : held) {
        if (document)
            autoSave(document);
    }
}

void WindowDocumentWriter::autoSave(MeasurementDocument* document, std::unique_ptr<lmwPlot> contents)
{
    // Its files go with its window: what would be written is thrown away.
    if (document->isClosing()) {
        qDebug() << "autosave of" << document->tabName() << "skipped: its window closes";
        return;
    }
    if (autoSaveHolds > 0 && !contents) {
        if (!heldAutoSaves.contains(document))
            heldAutoSaves.append(document);
        return;
    }
    const QString target = document->autoSaveFileName();
    const QString tmp = document->autoSaveTmpFileName();
    qDebug() << "Trigger autosave to: " << target;
    // One at a time: a slow write is not raced by the next tick on the same temporary file.
    // The one running holds the data as they were when it began, so the request is kept, with
    // its contents, and written once it is over.
    if (autoSaving.contains(document)) {
        qDebug() << "previous autosave still running, written again after it";
        std::unique_ptr<lmwPlot>& again = autoSaveAgain[document];
        if (contents)
            again = std::move(contents);
        return;
    }
    autoSaving.insert(document);
    const MeasurementDocument* key = document;
    QPointer<WindowDocumentWriter> self(this);
    QPointer<MeasurementDocument> model(document);
    const QString tabName = document->givenTabName();  // a name the program chose is not kept
    const quint64 measures = document->measureCount();
    // Its files are this program's until the write is over, even when the document goes first.
    const std::shared_ptr<OwnerLock> owned = OwnerLock::hold(MeasurementDocument::lockFile(target));
    // Not a share: the write alone does not keep the document's files.
    const std::weak_ptr<HeldFiles> heldFiles = document->heldFiles();
    const auto written = [self, key, model, tabName, target, tmp, measures, owned, heldFiles](const QString& error,
                                                                                             bool) {
        const bool ok = error.isEmpty();
        // A document that went may still have its files held: by a Save of it still being
        // written, or by the window keeping the data of that Save, which failed. Until then this
        // file may be the only one on disk holding its data, so it lands and stays with them.
        // When nothing holds them, it is not wanted (the user let the data go) and must not
        // come back.
        const std::shared_ptr<HeldFiles> files = model ? model->heldFiles() : heldFiles.lock();
        // A failed write keeps the previous autosave file.
        if (!ok || !files) {
            QFile::remove(tmp);
        } else {
            // Whatever lies under the name goes as a name: nothing is written through it.
            const bool renamed = folderfile::moveOver(tmp, target);
            MeasurementDocument::storeTabName(target, tabName);
            if (renamed) {
                files->autoSaveWritten(measures);
                // Its own autosave holds the data now: what it was recovered from, or took over
                // from a closed window whose Save failed, goes.
                if (model)
                    model->releaseRecoveryFile();
            } else {
                qWarning() << "autosave: could not rename" << tmp << "to" << target;
            }
        }
        if (!self)
            return;
        self->autoSaving.remove(key);
        const auto again = self->autoSaveAgain.find(key);
        if (again == self->autoSaveAgain.end())
            return;
        std::unique_ptr<lmwPlot> contents = std::move(again->second);
        self->autoSaveAgain.erase(again);
        if (model && !self->endingQuietly)
            self->autoSave(model, std::move(contents));
    };
    if (!startSave(document, tmp, written, Keep::Never, std::move(contents)).isEmpty())
        autoSaving.remove(key);
}
