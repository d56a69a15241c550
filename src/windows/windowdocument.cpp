/*
 * Builds the saved form of a measurement window and writes it to a file, and rebuilds windows from
 * loaded files and data loggers. A save opens a QSaveFile and snapshots the window's rows into an
 * lmwData tree. It then writes the tree on the thread pool through a QFutureWatcher, whose
 * finished handler releases the job, emits saveFinished and calls the caller's callback.
 * saveMeasurement adds the file dialog and the user messages. autoSave writes to a temporary file
 * and renames it over the autosave file. inFlight counts writes started but not yet finished.
 */
#include "windowdocument.h"

#include "deviceitem.h"
#include "deviceloadeddata.h"
#include "fileprompt.h"
#include "lmconf.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "measuredata.h"
#include "plotpressure.h"
#include "services.h"
#include "settingsmanager.h"
#include "timebasesettings.h"
#include "userprompt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSaveFile>
#include <QSettings>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>

GraphWindowDocuments::GraphWindowDocuments(QObject* parent)
    : QObject(parent)
{
}

GraphWindowDocuments::~GraphWindowDocuments() = default;

QString GraphWindowDocuments::withSuffix(const QString& fileName)
{
    // Case-sensitive: "run" becomes "run.lmw", but "run.LMW" becomes "run.LMW.lmw".
    return fileName.endsWith(QLatin1String(".lmw")) ? fileName : fileName + QStringLiteral(".lmw");
}

namespace {

// Drops the document's samples. Called on the pool once the file is written: the snapshot may
// hold the only reference to hundreds of megabytes (a measurement restarted meanwhile).
void releaseSamples(lmwData* d)
{
    // Plots or curves already gone are skipped.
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
struct GraphWindowDocuments::SaveJob
{
    // Owned by the job, so the raw pointers given to the pool thread stay valid until the finished
    // handler resets them.
    std::unique_ptr<lmwData> data;
    std::unique_ptr<QSaveFile> file;
    std::function<void(const QString& error)> done;
    QString fileName;
};

lmwPlot* GraphWindowDocuments::buildPlot(ui_graph_window* window)
{
    auto* p = new lmwPlot;
    PlotPressure* plot = window->getPressurePlot();
    // Without a pressure plot, the title, footer, start time and markers keep their defaults.
    if (plot) {
        p->title = plot->title().text();
        p->footer = plot->footer().text();
    }
    p->flagB = 1;
    p->plotType = 0;
    if (plot)
        p->startTime = plot->getStartTime();
    p->intervalMs = window->measurementIntervalMs();
    for (const QPointer<ui_device_item>& row : window->getDeviceItems()) {
        if (!row)
            continue;
        // Shares the row's sample blocks: nothing is copied here.
        lmwCurve* c = row->createLmwCurve();
        // Rows without samples are left out of the file; the curve is not appended, so it is freed
        // here.
        if (c->values.isEmpty()) {
            delete c;
            continue;
        }
        p->curves.append(c);
    }
    if (plot)
        p->markers = plot->getMarkerData();
    return p;
}

lmwPlot* GraphWindowDocuments::createLmwPlot(ui_graph_window* window)
{
    // The caller owns the returned plot.
    return buildPlot(window);
}

bool GraphWindowDocuments::saveToFile(ui_graph_window* window, const QString& fileName,
                                      std::function<void(bool ok)> done)
{
    // Turns the error text into ok or failed; the return value is true only when the write was
    // started, not when it succeeded.
    return startSave(window, fileName, [done = std::move(done)](const QString& error) {
               if (done)
                   done(error.isEmpty());
           })
        .isEmpty();
}

QString GraphWindowDocuments::startSave(ui_graph_window* window, const QString& fileName,
                                        std::function<void(const QString& error)> done)
{
    auto job = std::make_shared<SaveJob>();
    job->file = std::make_unique<QSaveFile>(fileName);
    // Opened before any snapshot is taken, so a file that cannot be opened costs nothing; done is
    // never called, and the reason goes back to the caller.
    if (!job->file->open(QIODevice::WriteOnly)) {
        qDebug() << "Can not save file to " << fileName << job->file->errorString();
        const QString reason = job->file->errorString();
        return reason.isEmpty() ? tr("The file could not be opened for writing.") : reason;
    }
    job->data = std::make_unique<lmwData>();
    job->data->formatWord = 0;
    job->data->formatExtra = 0;
    job->data->plots.append(buildPlot(window));
    job->done = std::move(done);
    job->fileName = fileName;
    // Counted here and given back in the finished handler, whether the write succeeded or not.
    ++inFlight;
    startWrite(job);
    return QString();
}

void GraphWindowDocuments::startWrite(std::shared_ptr<SaveJob> job)
{
    // Parented to this object; the finished handler holds the shared job, which keeps the file and
    // data alive while the pool thread uses f and d.
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, job] {
        const QString error = watcher->result();
        // Deleted later, because this handler runs inside the watcher's own signal.
        watcher->deleteLater();
        job->file.reset();  // never committed when the write failed: the old file stays
        job->data.reset();  // its samples were already given back on the pool
        --inFlight;
        if (!error.isEmpty())
            qWarning() << "Save failed:" << job->fileName << error;
        // The signal goes out before the caller's callback runs.
        Q_EMIT saveFinished(job->fileName, error.isEmpty(), error);
        if (job->done)
            job->done(error);
    });
    QSaveFile* f = job->file.get();
    lmwData* d = job->data.get();
    watcher->setFuture(QtConcurrent::run([f, d] {
        const QString error = lmwFileFormat::write(f, d);
        // Runs whether or not the write failed.
        releaseSamples(d);
        return error;
    }));
}

bool GraphWindowDocuments::saveMeasurement(ui_graph_window* window)
{
    return saveMeasurement(window, tr("File saved"));
}

bool GraphWindowDocuments::saveMeasurement(ui_graph_window* window, const QString& savedNote)
{
    QSettings* settings = lmServices().userSettings();
    const QString dir =
        FilePrompt::startFolder(settings ? settings->value(QStringLiteral("savePath")).toString() : QString());
    const lmConf* conf = lmServices().configuration();
    const QString appName = conf ? conf->application.Name : QCoreApplication::applicationName();
    // An application named Foo gives the filter "Foo Files (*.lmw)".
    const QString filter = tr("$APPLICATION Files").replace(QLatin1String("$APPLICATION"), appName) +
                           QStringLiteral(" (*.lmw)");
    QString name = FilePrompt::instance()->saveFileName(window, tr("Save Plot"), dir, filter);
    // A cancelled dialog saves nothing and leaves the folder setting untouched.
    if (name.isEmpty())
        return false;
    name = withSuffix(name);
    if (QSettings* after = lmServices().userSettings())
        after->setValue(QStringLiteral("savePath"), QFileInfo(name).absolutePath());
    // Taken before the write, as the window may start or stop measuring while the write runs.
    const bool measuringAtStart = window->isMeasureing();
    // Both are guarded: the window or this object may be gone when the pool write finishes.
    QPointer<ui_graph_window> guard(window);
    QPointer<GraphWindowDocuments> self(this);
    const QString shown = QDir::toNativeSeparators(name);
    const QString notStarted = startSave(window, name, [guard, self, shown, measuringAtStart, savedNote](const QString& error) {
        if (error.isEmpty()) {
            // Only a written file clears the mark; a save while measuring leaves it set.
            if (guard && !measuringAtStart) {
                guard->model()->setUnsaved(false);
                // Saved by the user: the recovered data are safe now.
                guard->model()->releaseRecoveryFile();
            }
            if (self)
                Q_EMIT self->note(savedNote);
            return;
        }
        // Reported after the fact; the window's data and its unsaved mark are left as they were.
        UserPrompt::instance()->tell(guard, QMessageBox::Warning, tr("Save Plot"),
                                     tr("The measurement could not be saved to %1. It is kept in the window.")
                                             .arg(shown) +
                                         QLatin1Char('\n') + error);
    });
    // A save that did not start is reported at once, and its callback never runs.
    if (!notStarted.isEmpty())
        UserPrompt::instance()->tell(window, QMessageBox::Warning, tr("Save Plot"),
                                     tr("The file %1 can not be written.").arg(shown) + QLatin1Char('\n') +
                                         notStarted);
    // True means the write started, not that the file is written.
    return notStarted.isEmpty();
}

void GraphWindowDocuments::autoSave(ui_graph_window* window)
{
    // The write goes to tmp, and only a complete file replaces target.
    const QString target = window->model()->autoSaveFileName();
    const QString tmp = window->model()->autoSaveTmpFileName();
    qDebug() << "Trigger autosave to: " << target;
    // One at a time: a slow write is not raced by the next tick on the same temporary file.
    if (autoSaving.contains(window)) {
        qDebug() << "previous autosave still running, skipped";
        return;
    }
    autoSaving.insert(window);
    // Used only as the set key; the window may be gone when the callback runs.
    const ui_graph_window* key = window;
    QPointer<GraphWindowDocuments> self(this);
    QPointer<MeasurementDocument> model(window->model());
    const QString tabName = window->getPlotTitle();
    const bool started = saveToFile(window, tmp, [self, key, model, tabName, target, tmp](bool ok) {
        if (self)
            self->autoSaving.remove(key);
        if (!ok) {
            QFile::remove(tmp);
            return;  // the previous autosave file stays as it was
        }
        // QFile::rename does not overwrite an existing file, so the old autosave file is removed
        // first.
        QFile::remove(target);
        if (!QFile::rename(tmp, target))
            qWarning() << "autosave: could not rename" << tmp << "to" << target;
        // Gone with its window: its files are removed, and no name may stay behind.
        if (model)
            model->storeTabName(tabName);
    });
    // When the save did not start, the key is cleared so the next autosave can try again.
    if (!started)
        autoSaving.remove(key);
}

void GraphWindowDocuments::loadLmwPlot(ui_graph_window* window, lmwPlot* plot)
{
    if (!plot)
        return;
    // Switches the window to a loaded file with the stored interval before any rows are added.
    window->setMode(WindowMode::LoadedFile, plot->intervalMs);

    PlotPressure* pressure = window->getPressurePlot();
    // Title, footer and start time are applied only for plot type 0 with a pressure plot.
    if (plot->plotType == 0 && pressure) {
        pressure->setTitle(plot->title);
        pressure->setFooter(plot->footer);
        pressure->setStartTime(plot->startTime);
        pressure->setStoredData(true);
    }
    int widest = 0;
    QPointer<ui_graph_window> guard(window);
    for (const QPointer<lmwCurve>& curve : qAsConst(plot->curves)) {
        if (!curve)
            continue;
        ui_device_item* row = window->createRow();
        // Wraps the stored curve as a device parented to the window.
        auto* dev = new deviceLoadedData(curve, window);
        window->appendRow(row, dev);
        row->setColor(curve->color);
        row->setCurveTitle(curve->name);
        row->setDevice(dev);
        row->setState(ui_device_item::staticCurve);
        row->setMeasureData(dev->getMeasureData());
        // The stored samples are all there already: the curve takes them now.
        Q_EMIT dev->getMeasureData()->new_data_available();
        window->insertRowAtTop(row);
        // Long files: keep the window responsive while the rows are built.
        QCoreApplication::processEvents();
        // processEvents may have closed the window; then nothing more of it may be touched.
        if (!guard)
            return;
        widest = qMax(widest, row->sizeHint().width());
        // Connected after the row was filled, so that only later changes mark the document
        // unsaved.
        QObject::connect(row, &ui_device_item::curveDataChanged, window->model(), &MeasurementDocument::markUnsaved);
        const measureData* samples = dev->getMeasureData();
        // Any curve with samples whose minimum is 0 or below switches the plot to relative
        // pressure, e.g. readings from -0.2 to 1.0.
        if (pressure && !samples->values.isEmpty() && samples->minimum <= 0.0)
            pressure->setRelativePressureMode(true);
    }
    // The row list is sized to the widest row built.
    window->finishRowList(widest);
    if (pressure) {
        pressure->autoScaleAllAxis();
        pressure->setMarkerData(plot->markers);
        QObject::connect(pressure, &Plot::dataChanged, window->model(), &MeasurementDocument::markUnsaved);
    }
    // A freshly loaded file counts as saved.
    window->model()->setUnsaved(false);
}

void GraphWindowDocuments::loadDataLogger(ui_graph_window* window, QPointer<device> dev)
{
    // Without a device nothing changes, not even the window mode.
    if (!dev)
        return;
    window->setMode(WindowMode::DataLogger);
    ui_device_item* row = window->createRow();
    row->setColor(Qt::black);
    window->appendRow(row, dev.data());
    row->setCurveTitle(dev->getName());
    row->setDevice(dev.data());
    row->setState(ui_device_item::KX8Loaded);
    QObject::connect(row, &ui_device_item::curveDataChanged, window->model(), &MeasurementDocument::markUnsaved);
    window->insertRowAtTop(row);
    // There is only one row, so its own width sizes the list.
    window->finishRowList(row->sizeHint().width());
    if (PlotPressure* pressure = window->getPressurePlot())
        pressure->doScaleAllAxis();
}
