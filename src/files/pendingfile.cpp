/*
 * Creates an empty temporary file next to the target as soon as it is constructed, lets the caller
 * write to it through tempPath(), and on commit() renames it over the target. Until commit()
 * succeeds, the destructor deletes the temporary file, so the target is only touched by the final
 * rename.
 */
#include "pendingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

PendingFile::PendingFile(const QString& target) : m_target(target)
{
    const QFileInfo info(target);
    // The template puts the file in the target's own directory, so the rename stays on one file
    // system; the leading dot hides it on Unix, and the XXXXXX part is replaced by a unique
    // suffix.
    QTemporaryFile tmp(info.absoluteDir().filePath(QLatin1Char('.') + info.fileName()
                                                   + QStringLiteral(".XXXXXX.part")));
    // Without this, tmp's destructor would delete the file as this constructor returns; the
    // PendingFile destructor removes it instead.
    tmp.setAutoRemove(false);
    if (!tmp.open()) {
        m_error = tmp.errorString();
        return;
    }
    m_temp = tmp.fileName();
    // Closing releases the handle so the caller can reopen the file by its path.
    tmp.close();
}

PendingFile::~PendingFile()
{
    if (!m_committed && !m_temp.isEmpty())
        QFile::remove(m_temp);
}

bool PendingFile::commit()
{
    if (m_temp.isEmpty())
        return false;
    const QFileInfo info(m_temp);
    // An empty or missing file is treated as a failed export.
    if (!info.isFile() || info.size() <= 0) {
        m_error = QStringLiteral("nothing was written");
        return false;
    }
#ifdef Q_OS_WIN
    // QFile::rename does not overwrite an existing file, so the target is removed first.
    QFile::remove(m_target);
    const bool ok = QFile::rename(m_temp, m_target);
#else
    // rename(2) replaces the target in one step.
    const bool ok = std::rename(QFile::encodeName(m_temp).constData(),
                                QFile::encodeName(m_target).constData())
                    == 0;
#endif
    if (!ok) {
        m_error = QStringLiteral("cannot replace %1").arg(m_target);
        return false;
    }
    // Sets read and write for the owner and read for everyone else.
    QFile::setPermissions(m_target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                        | QFile::ReadOther);
    m_committed = true;
    return true;
}
