#pragma once
// One seam for every file dialog, like UserPrompt for message boxes: tests answer from a script
// (tests/support) instead of blocking on a modal QFileDialog.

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
