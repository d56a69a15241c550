#pragma once
// An export is written to a temporary file beside its target and renamed over the target
// only when it is complete, so a failed export never leaves an old or partial file behind
// as if it were the new one.

#include <QString>

class PendingFile
{
public:
    explicit PendingFile(const QString& target);
    ~PendingFile();  // removes the temporary file unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool isValid() const { return !m_temp.isEmpty(); }
    QString tempPath() const { return m_temp; }
    QString errorString() const { return m_error; }
    // Renames the temporary file over the target when it is a non-empty regular file.
    bool commit();

private:
    QString m_target;
    QString m_temp;
    QString m_error;
    bool m_committed = false;
};
