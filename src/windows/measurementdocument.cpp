#include "measurementdocument.h"

#include <QDebug>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

MeasurementDocument::MeasurementDocument(const QString& autoSaveFolder, QObject* parent)
    : QObject(parent)
{
    const QString base = autoSaveFolder + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_autoSaveFile = base + QStringLiteral(".lmw");
    m_autoSaveTmpFile = base + QStringLiteral("_tmp.lmw");
}

MeasurementDocument::~MeasurementDocument()
{
    QFile::remove(m_autoSaveFile);
    releaseRecoveryFile();
}

QString MeasurementDocument::defaultAutoSaveFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/autoSave/");
}

void MeasurementDocument::setRecovered(const QString& heldFile)
{
    m_recoveryFile = heldFile;
    m_unsaved = true;
}

void MeasurementDocument::releaseRecoveryFile()
{
    if (m_recoveryFile.isEmpty())
        return;
    if (!QFile::remove(m_recoveryFile) && QFile::exists(m_recoveryFile))
        qWarning() << Q_FUNC_INFO << "could not remove" << m_recoveryFile;
    m_recoveryFile.clear();
}
