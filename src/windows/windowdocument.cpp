#include "windowdocument.h"
#include "ui_ui_graph_window.h"

#include "deviceitem.h"
#include "deviceloadeddata.h"
#include "fileprompt.h"
#include "lmconf.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "measuredata.h"
#include "plotpressure.h"
#include "settingsmanager.h"
#include "timebasesettings.h"
#include "userprompt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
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
    return fileName.endsWith(QLatin1String(".lmw")) ? fileName : fileName + QStringLiteral(".lmw");
}

namespace {

// Samples copied per event-loop turn while a save takes its snapshot (a few ms at most).
constexpr int kSliceSamples = 64 * 1024;

// Copies [copied, copied + count) of src behind dst, which holds exactly `copied` items.
template <typename T>
int copySlice(QVector<T>& dst, const QVector<T>& src, int target, int budget)
{
    const int have = dst.size();
    const int count = qMin(budget, qMin(target, src.size()) - have);
    if (count <= 0)
        return 0;
    dst.resize(have + count);
    std::copy(src.constData() + have, src.constData() + have + count, dst.data() + have);
    return count;
}

} // namespace

// One save in progress: the tree, its file, and the snapshot of the rows' samples that is taken
// slice by slice, so the GUI thread never copies a long series in one go.
struct GraphWindowDocuments::SaveJob
{
    std::unique_ptr<lmwData> data;
    std::unique_ptr<QSaveFile> file;
    QList<QPointer<lmwCurve>> curves;
    QList<QPointer<measureData>> sources;
    QList<int> lengths;
    int next = 0;
    std::function<void(const QString& error)> done;
    QString fileName;
};

lmwPlot* GraphWindowDocuments::buildPlot(ui_graph_window* window, QList<QPointer<measureData>>* sources)
{
    auto* p = new lmwPlot;
    PlotPressure* plot = window->getPressurePlot();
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
        // Shares the row's sample vectors: nothing is copied here.
        lmwCurve* c = row->createLmwCurve();
        if (c->values.isEmpty()) {
            delete c;
            continue;
        }
        if (sources) {
            // The snapshot is copied in slices later; holding the shared vectors while samples
            // arrive would make the next sample copy the whole series at once.
            sources->append(row->getMeasureData());
            // Assigned, not clear(): clearing a shared vector copies it first.
            c->values = QVector<double>();
            c->timestamps = QVector<double>();
            c->flags = QVector<int>();
        }
        p->curves.append(c);
    }
    if (plot)
        p->markers = plot->getMarkerData();
    return p;
}

lmwPlot* GraphWindowDocuments::createLmwPlot(ui_graph_window* window)
{
    return buildPlot(window, nullptr);
}

bool GraphWindowDocuments::saveToFile(ui_graph_window* window, const QString& fileName,
                                      std::function<void(bool ok)> done)
{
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
    if (!job->file->open(QIODevice::WriteOnly)) {
        qDebug() << "Can not save file to " << fileName << job->file->errorString();
        const QString reason = job->file->errorString();
        return reason.isEmpty() ? tr("The file could not be opened for writing.") : reason;
    }
    job->data = std::make_unique<lmwData>();
    job->data->formatWord = 0;
    job->data->formatExtra = 0;
    lmwPlot* plot = buildPlot(window, &job->sources);
    job->data->plots.append(plot);
    for (int i = 0; i < plot->curves.size(); ++i) {
        job->curves.append(plot->curves.at(i));
        const QPointer<measureData>& md = job->sources.at(i);
        // The samples up to now belong to this save; later ones do not.
        job->lengths.append(md ? md->values.size() : 0);
        if (lmwCurve* c = plot->curves.at(i)) {
            c->values.reserve(job->lengths.last());
            c->timestamps.reserve(job->lengths.last());
            c->flags.reserve(job->lengths.last());
        }
    }
    job->done = std::move(done);
    job->fileName = fileName;
    ++inFlight;
    copyNextSlice(job);
    return QString();
}

void GraphWindowDocuments::copyNextSlice(std::shared_ptr<SaveJob> job)
{
    int budget = kSliceSamples;
    while (budget > 0 && job->next < job->curves.size()) {
        lmwCurve* c = job->curves.at(job->next);
        measureData* md = job->sources.at(job->next);
        const int n = job->lengths.at(job->next);
        if (!c || !md || md->values.size() < n || md->times.size() < n || md->flags.size() < n) {
            // The row went, or its series was restarted: keep what was taken so far.
            if (c) {
                const int k = qMin(c->values.size(), qMin(c->timestamps.size(), c->flags.size()));
                c->values.resize(k);
                c->timestamps.resize(k);
                c->flags.resize(k);
            }
            ++job->next;
            continue;
        }
        const int before = budget;
        budget -= copySlice(c->values, md->values, n, budget);
        budget -= copySlice(c->timestamps, md->times, n, budget);
        budget -= copySlice(c->flags, md->flags, n, budget);
        if (budget == before || (c->values.size() == n && c->timestamps.size() == n && c->flags.size() == n))
            ++job->next;
    }
    if (job->next < job->curves.size()) {
        QTimer::singleShot(0, this, [this, job] { copyNextSlice(job); });
        return;
    }
    startWrite(job);
}

void GraphWindowDocuments::startWrite(std::shared_ptr<SaveJob> job)
{
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, job] {
        const QString error = watcher->result();
        watcher->deleteLater();
        job->file.reset();  // never committed when the write failed: the old file stays
        // Hundreds of megabytes are given back on the pool, not in the GUI thread.
        struct Samples
        {
            QVector<double> values, timestamps, errorTimes;
            QVector<int> flags;
        };
        auto released = std::make_shared<QList<Samples>>();
        for (const QPointer<lmwCurve>& c : qAsConst(job->curves)) {
            if (!c)
                continue;
            released->append(Samples());
            Samples& s = released->last();
            s.values.swap(c->values);
            s.timestamps.swap(c->timestamps);
            s.errorTimes.swap(c->errorTimes);
            s.flags.swap(c->flags);
        }
        job->data.reset();
        QtConcurrent::run([released]() mutable { released.reset(); });
        --inFlight;
        if (!error.isEmpty())
            qWarning() << "Save failed:" << job->fileName << error;
        Q_EMIT saveFinished(job->fileName, error.isEmpty(), error);
        if (job->done)
            job->done(error);
    });
    QSaveFile* f = job->file.get();
    lmwData* d = job->data.get();
    watcher->setFuture(QtConcurrent::run([f, d] { return lmwFileFormat::write(f, d); }));
}

bool GraphWindowDocuments::saveMeasurement(ui_graph_window* window)
{
    return saveMeasurement(window, tr("File saved"));
}

bool GraphWindowDocuments::saveMeasurement(ui_graph_window* window, const QString& savedNote)
{
    QString dir = g_settings ? g_settings->value(QStringLiteral("savePath")).toString() : QString();
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString appName = g_lmConf ? g_lmConf->application.Name : QCoreApplication::applicationName();
    const QString filter = tr("$APPLICATION Files").replace(QLatin1String("$APPLICATION"), appName) +
                           QStringLiteral(" (*.lmw)");
    QString name = FilePrompt::instance()->saveFileName(window, tr("Save Plot"), dir, filter);
    if (name.isEmpty())
        return false;
    name = withSuffix(name);
    if (g_settings)
        g_settings->setValue(QStringLiteral("savePath"), QFileInfo(name).absolutePath());
    const bool measuringAtStart = window->isMeasureing();
    QPointer<ui_graph_window> guard(window);
    QPointer<GraphWindowDocuments> self(this);
    const QString shown = QDir::toNativeSeparators(name);
    const QString notStarted = startSave(window, name, [guard, self, shown, measuringAtStart, savedNote](const QString& error) {
        if (error.isEmpty()) {
            // Only a written file clears the mark; a save while measuring leaves it set.
            if (guard && !measuringAtStart) {
                guard->setUnsaved(false);
                // Saved by the user: the recovered data are safe now.
                guard->releaseRecoveryFile();
            }
            if (self)
                Q_EMIT self->note(savedNote);
            return;
        }
        UserPrompt::instance()->tell(guard, QMessageBox::Warning, tr("Save Plot"),
                                     tr("The measurement could not be saved to %1. It is kept in the window.")
                                             .arg(shown) +
                                         QLatin1Char('\n') + error);
    });
    if (!notStarted.isEmpty())
        UserPrompt::instance()->tell(window, QMessageBox::Warning, tr("Save Plot"),
                                     tr("The file %1 can not be written.").arg(shown) + QLatin1Char('\n') +
                                         notStarted);
    return notStarted.isEmpty();
}

void GraphWindowDocuments::autoSave(ui_graph_window* window)
{
    const QString target = window->getAutoSaveFileName();
    const QString tmp = window->getAutoSaveTmpFileName();
    qDebug() << "Trigger autosave to: " << target;
    // One at a time: a slow write is not raced by the next tick on the same temporary file.
    if (autoSaving.contains(window)) {
        qDebug() << "previous autosave still running, skipped";
        return;
    }
    autoSaving.insert(window);
    const ui_graph_window* key = window;
    QPointer<GraphWindowDocuments> self(this);
    const bool started = saveToFile(window, tmp, [self, key, target, tmp](bool ok) {
        if (self)
            self->autoSaving.remove(key);
        if (!ok) {
            QFile::remove(tmp);
            return;  // the previous autosave file stays as it was
        }
        QFile::remove(target);
        if (!QFile::rename(tmp, target))
            qWarning() << "autosave: could not rename" << tmp << "to" << target;
    });
    if (!started)
        autoSaving.remove(key);
}

void GraphWindowDocuments::loadLmwPlot(ui_graph_window* window, lmwPlot* plot)
{
    if (!plot)
        return;
    Ui::ui_graph_window* ui = window->form();
    if (plot->intervalMs == -1) {
        ui->timerButton->hide();
    } else {
        ui->timerButton->setEnabled(true);
        window->getTimebaseSettings()->setIntervalLocked(true);
        window->getTimebaseSettings()->setIntervalMs(plot->intervalMs);
    }
    ui->startButton->hide();
    ui->delayedStartButton->hide();
    ui->textViewButton->hide();
    window->setLoadedGraph(true);

    PlotPressure* pressure = window->getPressurePlot();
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
        if (!guard)
            return;
        widest = qMax(widest, row->sizeHint().width());
        QObject::connect(row, &ui_device_item::curveDataChanged, window, &ui_graph_window::unsavedData);
        const measureData* samples = dev->getMeasureData();
        if (pressure && !samples->values.isEmpty() && samples->minimum <= 0.0)
            pressure->setRelativePressureMode(true);
    }
    window->finishRowList(widest);
    if (pressure) {
        pressure->autoScaleAllAxis();
        pressure->setMarkerData(plot->markers);
        QObject::connect(pressure, &Plot::dataChanged, window, &ui_graph_window::unsavedData);
    }
    window->setUnsaved(false);
}

void GraphWindowDocuments::loadDataLogger(ui_graph_window* window, QPointer<device> dev)
{
    if (!dev)
        return;
    Ui::ui_graph_window* ui = window->form();
    ui->timerButton->hide();
    ui->startButton->hide();
    ui->delayedStartButton->hide();
    ui->textViewButton->hide();
    window->setLoadedGraph(true);
    ui_device_item* row = window->createRow();
    row->setColor(Qt::black);
    window->appendRow(row, dev.data());
    row->setCurveTitle(dev->getName());
    row->setDevice(dev.data());
    row->setState(ui_device_item::KX8Loaded);
    QObject::connect(row, &ui_device_item::curveDataChanged, window, &ui_graph_window::unsavedData);
    window->insertRowAtTop(row);
    window->getUpdateTimer()->start(100);
    window->finishRowList(row->sizeHint().width());
    if (PlotPressure* pressure = window->getPressurePlot())
        pressure->doScaleAllAxis();
}
