/*
 * Picks the file prompt the program uses and implements the real one. instance() returns the
 * services' prompt when one is set; otherwise it returns a FileDialogPrompt held in a
 * function-local static. Each FileDialogPrompt method passes its arguments straight to the
 * matching static QFileDialog function, except that the start folder first goes through
 * startFolder().
 */
#include "fileprompt.h"

#include "services.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

FilePrompt::~FilePrompt() = default;

FilePrompt* FilePrompt::instance()
{
    // Constructed on the first call that reaches this line and kept until program exit, so the
    // pointer handed out stays valid.
    static FileDialogPrompt fallback;
    FilePrompt* prompt = lmServices().filePrompt;
    return prompt ? prompt : &fallback;
}

QString FilePrompt::startFolder(const QString& preferred)
{
    // Tried in order, and the first non-empty entry that is an existing folder wins. Example: an
    // empty preferred folder and no documents location give the home folder.
    for (const QString& dir : {preferred, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                               QDir::homePath()}) {
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            return dir;
    }
    // Reached only when none of the three entries is an existing folder.
    return QDir::currentPath();
}

// Every caller passes a folder; one that has gone since it was stored must not become a file name.
QString FileDialogPrompt::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, startFolder(dir), filter);
}

QStringList FileDialogPrompt::openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                            const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, startFolder(dir), filter);
}

QString FileDialogPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter, QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, startFolder(dir), filter, selectedFilter);
}

QString FileDialogPrompt::existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, startFolder(dir));
}
