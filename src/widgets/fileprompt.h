#pragma once
// One seam for every file dialog, like UserPrompt for message boxes: tests answer from a script
// instead of blocking on a modal QFileDialog.

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

class QWidget;

class FilePrompt
{
public:
    virtual ~FilePrompt();

    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter) = 0;
    // selectedFilter: in = the filter to preselect (may be empty), out = the one the user chose.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* selectedFilter = nullptr) = 0;
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;

    // The services' prompt; never null: falls back to the QFileDialog implementation.
    static FilePrompt* instance();

    // The folder a dialog starts in: `preferred` when it is an existing folder, else the user's
    // documents folder when it exists, else the home folder. A dialog given a folder that does
    // not exist takes its last part for a file name ("~/Documents" would propose saving
    // "Documents" in the home folder), so `dir` of every dialog is a folder that exists.
    static QString startFolder(const QString& preferred = QString());
};

// Shows real file dialogs.
class FileDialogPrompt : public FilePrompt
{
public:
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter = nullptr) override;
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
};

// For tests: records every call and answers from a script (an empty queue answers "cancelled").
class RecordingFilePrompt : public FilePrompt
{
public:
    struct Call
    {
        QString kind;  // "open", "openMany", "save", "dir"
        QString caption;
        QString dir;
        QString filter;
    };
    QList<Call> calls;
    QQueue<QStringList> answers;  // one entry per call; single-name calls take the first element
    QString answerFilter;         // handed back through selectedFilter when not empty

    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter = nullptr) override;
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;

private:
    QStringList take(const QString& kind, const QString& caption, const QString& dir, const QString& filter);
};
