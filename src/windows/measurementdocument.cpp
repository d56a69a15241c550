#include "measurementdocument.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include "services.h"

MeasurementDocument::MeasurementDocument(const QString& autoSaveFolder, QObject* parent)
    : QObject(parent)
{
    m_loadedContents.startTime = lmServices().now().toMSecsSinceEpoch();
    const QString base = autoSaveFolder + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_autoSaveFile = base + QStringLiteral(".lmw");
    m_autoSaveTmpFile = base + QStringLiteral("_tmp.lmw");
}

MeasurementDocument::~MeasurementDocument()
{
    if (m_keepFiles)
        return;
    QFile::remove(m_autoSaveFile);
    QFile::remove(tabNameFile(m_autoSaveFile));
    releaseRecoveryFile();
}

QString MeasurementDocument::tabNameFile(const QString& autoSaveFile)
{
    QString base = autoSaveFile.left(autoSaveFile.lastIndexOf(QLatin1String(".lmw")));
    if (base.endsWith(QLatin1String("_tmp")))
        base.chop(4);
    return base + QStringLiteral(".tabname");
}

QString MeasurementDocument::readTabName(const QString& autoSaveFile)
{
    QFile f(tabNameFile(autoSaveFile));
    // A name, not a document: anything long is not ours.
    if (f.size() > 4096 || !f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool MeasurementDocument::storeTabName(const QString& tabName) const
{
    if (tabName.isEmpty()) {
        const QString stored = tabNameFile(m_autoSaveFile);
        return !QFile::exists(stored) || QFile::remove(stored);
    }
    QSaveFile f(tabNameFile(m_autoSaveFile));
    if (!f.open(QIODevice::WriteOnly) || f.write(tabName.toUtf8()) < 0 || !f.commit()) {
        qWarning() << Q_FUNC_INFO << "could not write" << f.fileName() << f.errorString();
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
    markUnsaved();
}

void MeasurementDocument::releaseRecoveryFile()
{
    if (m_recoveryFile.isEmpty())
        return;
    if (!QFile::remove(m_recoveryFile) && QFile::exists(m_recoveryFile))
        qWarning() << Q_FUNC_INFO << "could not remove" << m_recoveryFile;
    QFile::remove(tabNameFile(m_recoveryFile));
    m_recoveryFile.clear();
}
