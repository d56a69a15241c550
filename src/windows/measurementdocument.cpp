#include "measurementdocument.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include "folderfile.h"
#include "ownerlock.h"
#include "services.h"

MeasurementDocument::MeasurementDocument(const QString& autoSaveFolder, QObject* parent)
    : QObject(parent)
{
    m_loadedContents.startTime = lmServices().now().toMSecsSinceEpoch();
    const QString base = autoSaveFolder + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_autoSaveFile = base + QStringLiteral(".lmw");
    m_autoSaveTmpFile = base + QStringLiteral("_tmp.lmw");
    m_held->setAutoSave(m_autoSaveFile);
}

MeasurementDocument::~MeasurementDocument() = default;

HeldFiles::~HeldFiles()
{
    if (m_kept) {
        for (const std::shared_ptr<HeldFiles>& other : qAsConst(m_takenOver))
            other->keep();
        return;
    }
    for (const QString& file : qAsConst(m_files)) {
        QFile::remove(file);
        QFile::remove(MeasurementDocument::tabNameFile(file));
    }
}

void HeldFiles::add(const QString& file)
{
    if (file.isEmpty() || m_files.contains(file))
        return;
    m_files.append(file);
    // Nothing is written where there is no folder.
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir())
        return;
    QString why;
    if (std::shared_ptr<OwnerLock> lock = OwnerLock::hold(MeasurementDocument::lockFile(file), &why))
        m_owned.insert(file, std::move(lock));
    else
        qWarning() << "Another instance may take" << file << "for a measurement to recover:" << why;
}

void HeldFiles::release(const QString& file)
{
    // Released once: a file of that name made later is not held.
    if (!m_files.removeOne(file))
        return;
    if (!QFile::remove(file) && QFile::exists(file))
        qWarning() << Q_FUNC_INFO << "could not remove" << file;
    QFile::remove(MeasurementDocument::tabNameFile(file));
    m_owned.remove(file);
}

std::shared_ptr<HeldFiles> HeldFiles::handOverAutoSave(const std::shared_ptr<HeldFiles>& from, quint64 measures)
{
    if (!from || from->m_autoSave.isEmpty() || from->m_autoSavedMeasures != measures ||
        !QFile::exists(from->m_autoSave))
        return nullptr;
    const QString moved = QFileInfo(from->m_autoSave).absolutePath() + QLatin1Char('/') +
                          QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".lmw");
    // Held before it has its name, so that another instance never finds it free.
    auto holder = std::make_shared<HeldFiles>();
    holder->add(moved);
    QString why;
    if (!folderfile::moveOver(from->m_autoSave, moved, &why)) {
        qWarning() << Q_FUNC_INFO << "could not move" << from->m_autoSave << "to" << moved << why;
        return from;
    }
    from->m_autoSavedMeasures.reset();
    return holder;
}

void HeldFiles::takeOver(std::shared_ptr<HeldFiles> other)
{
    if (other && other.get() != this && !m_takenOver.contains(other))
        m_takenOver.append(std::move(other));
}

void HeldFiles::dropTakenOver()
{
    m_takenOver.clear();
}

QString MeasurementDocument::measurementStem(const QString& autoSaveFile)
{
    // "<id>.lmw", "<id>_tmp.lmw" (written, not yet renamed) and "<id>_tmp.lmw.XXXXXX" (a write
    // cut short) are one measurement.
    const int name = autoSaveFile.lastIndexOf(QLatin1Char('/')) + 1;
    const int suffix = autoSaveFile.indexOf(QLatin1String(".lmw"), name);
    QString stem = autoSaveFile.left(suffix);
    if (stem.endsWith(QLatin1String("_tmp")))
        stem.chop(4);
    return stem;
}

QString MeasurementDocument::tabNameFile(const QString& autoSaveFile)
{
    return measurementStem(autoSaveFile) + QStringLiteral(".tabname");
}

QString MeasurementDocument::lockFile(const QString& autoSaveFile)
{
    return measurementStem(autoSaveFile) + QStringLiteral(".lock");
}

QString MeasurementDocument::readTabName(const QString& autoSaveFile)
{
    constexpr qint64 longest = 4096;
    // A name, not a document: anything long is not ours. Read only from a file whose one name is
    // this one in the folder: a link planted there would lead to a file elsewhere, whose bytes a
    // program of another account would show and write back as a tab name of its own.
    QFile f(tabNameFile(autoSaveFile));
    if (!folderfile::openToRead(f, folderfile::Names::OnlyThisOne).isEmpty() || f.size() > longest)
        return QString();
    return QString::fromUtf8(f.read(longest)).trimmed();
}

bool MeasurementDocument::storeTabName(const QString& autoSaveFile, const QString& tabName)
{
    if (tabName.isEmpty()) {
        const QString stored = tabNameFile(autoSaveFile);
        return !QFile::exists(stored) || QFile::remove(stored);
    }
    QSaveFile f(tabNameFile(autoSaveFile));
    const QString refused = folderfile::open(f);
    if (!refused.isEmpty() || f.write(tabName.toUtf8()) < 0 || !f.commit()) {
        qWarning() << Q_FUNC_INFO << "could not write" << f.fileName() << (refused.isEmpty() ? f.errorString() : refused);
        return false;
    }
    return true;
}

QString MeasurementDocument::defaultAutoSaveFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/autoSave/");
}

void MeasurementDocument::setRecovered(const QString& heldFile)
{
    m_recoveryFile = heldFile;
    m_held->add(heldFile);
    markUnsaved();
}

void MeasurementDocument::releaseRecoveryFile()
{
    m_held->dropTakenOver();
    if (m_recoveryFile.isEmpty())
        return;
    m_held->release(m_recoveryFile);
    m_recoveryFile.clear();
}
