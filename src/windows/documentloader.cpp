#include "documentloader.h"

#include "deviceloadeddata.h"
#include "folderfile.h"
#include "lmconf.h"
#include "measurementdocument.h"
#include "lmwdata.h"
#include "lmwfileformat.h"
#include "orvfileformat.h"
#include "ownerlock.h"
#include "services.h"
#include "userprompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <sys/stat.h>

namespace {
QString appName()
{
    const lmConf* conf = lmServices().configuration();
    return conf ? conf->application.Name : QCoreApplication::applicationName();
}
} // namespace

DocumentLoader::DocumentLoader(QWidget* w)
    : QObject(w), window(w)
{
}

DocumentLoader::~DocumentLoader() = default;

bool DocumentLoader::hasDocumentSuffix(const QString& path)
{
    return path.endsWith(QLatin1String(".lmw"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".orv"), Qt::CaseInsensitive);
}

bool DocumentLoader::isOpenableDocument(const QString& path)
{
    const QFileInfo fi(path);
    return hasDocumentSuffix(path) && fi.exists() && fi.isFile() && fi.isReadable();
}

QString DocumentLoader::autoSaveFolder() { return MeasurementDocument::defaultAutoSaveFolder(); }

namespace {
// The measurement an autosave file belongs to.
QString measurementKey(const QString& name)
{
    return MeasurementDocument::measurementStem(name);
}

// Which file of a measurement is opened: the renamed-to-be temporary file is complete and the
// newest, then the last finished autosave, then whatever a cut-short write left.
int preference(const QString& name)
{
    if (name.endsWith(QLatin1String("_tmp.lmw")))
        return 0;
    if (name.endsWith(QLatin1String(".lmw")))
        return 1;
    return 2;
}
} // namespace

QList<DocumentLoader::Recovery> DocumentLoader::recoveryCandidates(const QString& folder)
{
    QList<Recovery> found;
    QHash<QString, int> byKey;
    QHash<QString, QStringList> links;
    const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
    // Broken links too (System): a link under a measurement's name goes with it as a name.
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& n : all) {
        if (!n.contains(QLatin1String(".lmw")))
            continue;
        // The folder may be another account's: a link there would lead the read to a file
        // elsewhere, which would then be shown and autosaved here. Passed over as if not there.
        struct stat st;
        if (::lstat(QFile::encodeName(base + n).constData(), &st) != 0)
            continue;
        const QString key = measurementKey(n);
        if (S_ISLNK(st.st_mode)) {
            links[key] << base + n;
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        const auto it = byKey.constFind(key);
        if (it == byKey.constEnd()) {
            byKey.insert(key, found.size());
            found.append(Recovery{base + n, {}});
        } else {
            found[*it].superseded.append(base + n);
        }
    }
    for (Recovery& r : found) {
        QStringList files = QStringList{r.file} + r.superseded;
        std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
            return preference(QFileInfo(a).fileName()) < preference(QFileInfo(b).fileName());
        });
        r.file = files.takeFirst();
        r.superseded = files;
        r.links = links.value(measurementKey(QFileInfo(r.file).fileName()));
        r.tabName = MeasurementDocument::readTabName(r.file);
    }
    return found;
}

QList<DocumentLoader::Recovery> DocumentLoader::takeOverRecoveries(const QString& folder)
{
    const QDir dir(folder);
    QHash<QString, std::shared_ptr<OwnerLock>> taken;  // by lock file
    QHash<QString, QString> unlockable;  // lock file -> why no lock can be taken there
    QSet<QString> tried;
    for (const QString& n : dir.entryList(QDir::Files)) {
        QString lock;
        if (n.endsWith(QLatin1String(".lock")))
            lock = dir.absoluteFilePath(n);
        else if (n.contains(QLatin1String(".lmw")))
            lock = MeasurementDocument::lockFile(dir.absoluteFilePath(n));
        if (lock.isEmpty() || tried.contains(lock))
            continue;
        tried.insert(lock);
        QString why;
        OwnerLock::Refusal refusal = OwnerLock::Refusal::Held;
        if (std::shared_ptr<OwnerLock> owner = OwnerLock::takeOver(lock, &why, &refusal))
            taken.insert(lock, std::move(owner));
        else if (refusal == OwnerLock::Refusal::Unlockable)
            unlockable.insert(lock, why);
        else
            qDebug() << "Not offered for recovery:" << n << why;
    }
    // Listed again now that they are ours: an owner that let its measurement go meanwhile took
    // the files along.
    QList<Recovery> found = recoveryCandidates(folder);
    for (auto it = found.begin(); it != found.end();) {
        const QString lock = MeasurementDocument::lockFile(it->file);
        it->owner = taken.value(lock);
        if (it->owner) {
            ++it;
        } else if (unlockable.contains(lock)) {
            // Nobody is seen to hold it: offered as before there were locks, though another
            // start may offer it too, rather than hidden for good.
            qWarning() << "Offered for recovery without its lock, which cannot be taken:" << it->file
                       << unlockable.value(lock);
            ++it;
        } else {
            it = found.erase(it);
        }
    }
    // The locks of measurements no longer there go here, and their lock files with them.
    return found;
}

QString DocumentLoader::recoveredTitle(const QString& tabName, qint64 startTime, const QString& fileName)
{
    if (!tabName.isEmpty())
        return tabName;
    if (startTime > 0)
        return tr("Measurement of %1")
            .arg(QLocale().toString(QDateTime::fromMSecsSinceEpoch(startTime), QLocale::ShortFormat));
    return tr("Loaded File:") + QStringLiteral("  ") + QFileInfo(fileName).fileName();
}

void DocumentLoader::loadFile(const QString& fileName, bool removeAfterLoad)
{
    const Recovery recovery{fileName, {}, removeAfterLoad ? MeasurementDocument::readTabName(fileName) : QString(), {}};
    startLoad(fileName, removeAfterLoad ? &recovery : nullptr, nullptr);
}

namespace {
// What a load task read: the file its plots come from (empty: none could be read), and, for a
// recovery, each file of the measurement tried before it, newest first, with why it was not.
struct LoadOutcome
{
    QString file;
    QString error;  // when nothing could be read
    struct Unread
    {
        QString file;
        QString why;
        bool link;  // a link put under the name: passed over, never read
    };
    QList<Unread> unread;
};

// Reads the first of `files` (a measurement's autosave files, newest first) that is a measurement,
// each only from a regular file under its own name.
LoadOutcome readRecovery(const QStringList& files, lmwData* data)
{
    LoadOutcome out;
    for (const QString& name : files) {
        QFile f(name);
        bool link = false;
        QString why = folderfile::openToRead(f, folderfile::Names::Any, &link);
        if (why.isEmpty())
            why = lmwFileFormat::read(f, data);
        if (why.isEmpty()) {
            out.file = name;
            return out;
        }
        qWarning() << "Recovery file not read:" << name << why;
        out.unread.append({name, why, link});
        // A read that failed after it began to fill the tree (no memory) leaves no room for the next.
        if (!data->plots.isEmpty())
            break;
    }
    out.error = out.unread.isEmpty() ? QStringLiteral("Can not open file") : out.unread.first().why;
    return out;
}
} // namespace

void DocumentLoader::startLoad(const QString& fileName, const Recovery* recoveryInfo, std::shared_ptr<bool> batchCanceled)
{
    qDebug() << Q_FUNC_INFO << fileName;
    Q_EMIT loadRequested(fileName);
    ++running;
    const bool recovery = recoveryInfo != nullptr;
    // A recovery opens the newest file of the measurement that can be read; the files older than
    // that one and the links under its names go once a window holds it.
    const QStringList files = recovery ? QStringList{fileName} + recoveryInfo->superseded : QStringList{fileName};
    const QStringList links = recovery ? recoveryInfo->links : QStringList();
    const QString tabName = recovery ? recoveryInfo->tabName : QString();
    // Held until the load has ended: by then the window holds the file, or it is nobody's.
    auto owner = std::make_shared<std::shared_ptr<OwnerLock>>(recovery ? recoveryInfo->owner : nullptr);
    // The tree belongs to the GUI thread; the reader fills it on the pool and nothing else
    // touches it until the read has finished.
    auto* data = new lmwData();
    auto* watcher = new QFutureWatcher<LoadOutcome>(this);
    connect(watcher, &QFutureWatcher<LoadOutcome>::finished, this, [=] {
        const std::shared_ptr<OwnerLock> owned = std::move(*owner);
        --running;
        const LoadOutcome outcome = watcher->result();
        watcher->deleteLater();
        std::unique_ptr<lmwData> tree(data);
        if (closing || (batchCanceled && *batchCanceled)) {
            qDebug() << "Load discarded:" << fileName;
            return;
        }
        qDebug() << "Load Finished";
        // The files of a recovery that could not be read stay where they are; the user is told.
        QStringList kept;
        for (const LoadOutcome::Unread& u : outcome.unread) {
            if (!u.link)
                kept << tr("The recovery file %1 was kept.").arg(u.file);
        }
        if (outcome.file.isEmpty()) {
            UserPrompt::instance()->tell(window, QMessageBox::Warning, tr("Load Data"),
                                         tr("The file %1 could not be loaded.\n%2")
                                             .arg(QFileInfo(fileName).fileName(), outcome.error));
            if (!kept.isEmpty())
                UserPrompt::instance()->tell(window, QMessageBox::Information, tr("Document Recovery"),
                                             kept.join(QLatin1Char('\n')));
            Q_EMIT loadFinished(fileName, false);
            return;
        }
        const QString loaded = outcome.file;
        const QString shortName = QFileInfo(loaded).fileName();
        if (!kept.isEmpty()) {
            // Opened all the same, from an older autosave: the last readings may be missing.
            QStringList text;
            for (const LoadOutcome::Unread& u : outcome.unread) {
                if (!u.link)
                    text << tr("The file %1 could not be loaded.\n%2").arg(QFileInfo(u.file).fileName(), u.why);
            }
            text << kept;
            text << tr("The measurement was recovered from its earlier autosave %1, which may lack its last readings.")
                        .arg(shortName);
            UserPrompt::instance()->tell(window, QMessageBox::Warning, tr("Document Recovery"),
                                         text.join(QLatin1Char('\n')));
        }
        // A recovered measurement lives on in one window, which holds its file from now on.
        // Anything else (damaged, several plots) leaves the files where they are.
        QString heldFile;
        if (!tree->isCleanLoad()) {
            // Still shown, so nothing measured is lost, but the user has to know.
            QString text = tr("The file %1 is damaged; what could be read was loaded.\n%2")
                               .arg(shortName, tree->warnings.join(QLatin1Char('\n')));
            if (recovery)
                text += QLatin1Char('\n') + tr("The recovery file %1 was kept.").arg(loaded);
            UserPrompt::instance()->tell(window, QMessageBox::Warning, tr("Load Data"), text);
        } else if (!tree->notes.isEmpty()) {
            // A sound file with a few lines that could not be taken: not damaged, but the user
            // must know which lines are missing from the curves.
            UserPrompt::instance()->tell(window, QMessageBox::Information, tr("Load Data"),
                                         tr("The file %1 was loaded.").arg(shortName) + QLatin1Char('\n') +
                                             tree->notes.join(QLatin1Char('\n')));
        }
        // The program may have begun to end while the user was told: its files stay.
        if (closing) {
            qDebug() << "Load discarded:" << fileName;
            return;
        }
        if (tree->isCleanLoad() && recovery && tree->plots.size() == 1) {
            heldFile = loaded;
            // The files older than the one opened, and the links under the measurement's names
            // (also one put in place of a file since the folder was read), as names.
            QStringList gone = files.mid(files.indexOf(loaded) + 1) + links;
            for (const LoadOutcome::Unread& u : outcome.unread) {
                if (u.link)
                    gone << u.file;
            }
            for (const QString& old : qAsConst(gone)) {
                if (!QFile::remove(old))
                    qWarning() << Q_FUNC_INFO << "could not remove" << old;
            }
        }
        const QString title = tr("Loaded File:") + QStringLiteral("  ") + shortName;
        QVector<QPointer<lmwPlot>> plots;
        plots.swap(tree->plots);
        tree.reset();
        for (const QPointer<lmwPlot>& p : qAsConst(plots)) {
            if (!p)
                continue;
            if (recovery)
                Q_EMIT plotRecovered(p.data(), recoveredTitle(tabName, p->startTime, loaded), heldFile,
                                     !tabName.isEmpty());
            else
                Q_EMIT plotLoaded(p.data(), title);
        }
        Q_EMIT loadFinished(fileName, true);
    });
    const bool orv = fileName.endsWith(QLatin1String(".orv"), Qt::CaseInsensitive);
    watcher->setFuture(QtConcurrent::run([fileName, files, recovery, data, orv] {
        LoadOutcome out;
        if (recovery) {
            out = readRecovery(files, data);
        } else {
            out.error = orv ? orvFileFormat::read(fileName, data) : lmwFileFormat::read(fileName, data);
            if (out.error.isEmpty())
                out.file = fileName;
        }
        // The window gets the curves scanned, so the GUI thread never walks their samples.
        if (!out.file.isEmpty())
            deviceLoadedData::scanCurves(data);
        return out;
    }));
}

void DocumentLoader::loadFiles(const QStringList& files, QStatusBar* bar)
{
    if (files.isEmpty())
        return;
    auto canceled = std::make_shared<bool>(false);
    QPointer<QProgressBar> progress = new QProgressBar();
    QPointer<QPushButton> cancel = new QPushButton();
    if (bar) {
        const int h = qMax(8, bar->height() - 5);
        progress->setMaximum(files.size());
        progress->setStyleSheet(QStringLiteral("border: 0px"));
        progress->setMaximumHeight(h);
        cancel->setObjectName(QStringLiteral("loadCancelButton"));
        cancel->setFixedSize(h, h);
        cancel->setIcon(QIcon(QStringLiteral(":/images/Lumeroc/Lumeroc-Exit.svg")));
        connect(cancel, &QPushButton::clicked, cancel, [canceled] { *canceled = true; }, Qt::DirectConnection);
        bar->addPermanentWidget(progress, 0);
        bar->addPermanentWidget(cancel, 0);
    }
    QPointer<QObject> self(this);
    for (int i = 0; i < files.size(); ++i) {
        if (progress)
            progress->setValue(i + 1);
        startLoad(files.at(i), nullptr, canceled);
        // Finished loads open their windows in between, and the cancel button can be pressed.
        QCoreApplication::processEvents();
        if (!self)
            return;
    }
    if (progress)
        progress->setValue(progress->maximum());
    if (bar) {
        bar->removeWidget(progress);
        bar->removeWidget(cancel);
    }
    delete progress;
    delete cancel;
}

void DocumentLoader::recoverAutoSavedFiles(const QStringList& ownFiles)
{
    const QString folder = QDir(autoSaveFolder()).absolutePath();
    QSet<QString> own;
    for (const QString& f : ownFiles)
        own.insert(measurementKey(QFileInfo(f).fileName()));
    QList<Recovery> found = takeOverRecoveries(folder);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&own](const Recovery& r) { return own.contains(measurementKey(QFileInfo(r.file).fileName())); }),
                found.end());
    if (found.isEmpty())
        return;
    QStringList names;
    for (const Recovery& r : found)
        names << QFileInfo(r.file).fileName();
    qDebug() << "autoSave Files detected." << names;
    QString text = tr("$APPLICATION found %n measurement(s) from the last session to recover. "
                      "Do you want to recover this(these) file(s)?",
                      nullptr, found.size());
    text.replace(QLatin1String("$APPLICATION"), appName());
    UserPrompt::Question q;
    q.icon = QMessageBox::Information;
    q.title = tr("Document Recovery");
    q.text = text;
    q.defaultButton = QMessageBox::Yes;
    const auto answer = UserPrompt::instance()->ask(window, q);
    // A question left unanswered (the program ended while it was open) keeps them for the next
    // start; only No lets them go.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No) {
        qWarning() << "Recovery not answered: the autosave files stay" << names;
        return;
    }
    QStringList taken;  // by a running program while the question was open
    for (const Recovery& r : found) {
        const QString lock = MeasurementDocument::lockFile(r.file);
        // Without a lock of ours, a program may have taken it while the question was open.
        if (!r.owner && OwnerLock::isHeld(lock)) {
            qWarning() << "Left alone: a running program holds it now:" << r.file;
            taken << (r.tabName.isEmpty() ? r.file : QStringLiteral("\"%1\" (%2)").arg(r.tabName, r.file));
            continue;
        }
        if (answer == QMessageBox::Yes) {
            startLoad(r.file, &r, nullptr);
            continue;
        }
        // Names only: a link goes, never what it leads to.
        for (const QString& f : QStringList{r.file} + r.superseded + r.links)
            QFile::remove(f);
        QFile::remove(MeasurementDocument::tabNameFile(r.file));
        // A lock taken over goes with its hold; one that could not be taken (another account's)
        // would otherwise stay for good.
        if (!r.owner) {
            QString why;
            if (QFileInfo::exists(lock) && !OwnerLock::removeUnheld(lock, &why))
                qWarning() << "The lock file of a removed measurement stays:" << lock << why;
        }
    }
    // A Yes that opens no window for them must not leave the user looking at nothing.
    if (answer == QMessageBox::Yes && !taken.isEmpty()) {
        const QString text =
            taken.size() == 1
                ? tr("The measurement %1 was not recovered: a running program took it while the question "
                     "was open and holds it now.")
                      .arg(taken.first())
                : tr("These measurements were not recovered: a running program took them while the question "
                     "was open and holds them now.\n%1")
                      .arg(taken.join(QLatin1Char('\n')));
        UserPrompt::instance()->tell(window, QMessageBox::Warning, tr("Document Recovery"), text);
    }
}
