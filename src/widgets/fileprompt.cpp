#include "fileprompt.h"

#include "services.h"

#include <QFileDialog>

FilePrompt::~FilePrompt()
{
    Services& services = lmServices();
    if (services.filePrompt == this)
        services.filePrompt = nullptr;
}

FilePrompt* FilePrompt::instance()
{
    static FileDialogPrompt fallback;
    FilePrompt* prompt = lmServices().filePrompt;
    return prompt ? prompt : &fallback;
}

QString FileDialogPrompt::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList FileDialogPrompt::openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                            const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString FileDialogPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter, QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

QString FileDialogPrompt::existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QStringList RecordingFilePrompt::take(const QString& kind, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    calls.append({kind, caption, dir, filter});
    return answers.isEmpty() ? QStringList() : answers.dequeue();
}

QString RecordingFilePrompt::openFileName(QWidget*, const QString& caption, const QString& dir,
                                          const QString& filter)
{
    return take(QStringLiteral("open"), caption, dir, filter).value(0);
}

QStringList RecordingFilePrompt::openFileNames(QWidget*, const QString& caption, const QString& dir,
                                               const QString& filter)
{
    return take(QStringLiteral("openMany"), caption, dir, filter);
}

QString RecordingFilePrompt::saveFileName(QWidget*, const QString& caption, const QString& dir,
                                          const QString& filter, QString* selectedFilter)
{
    const QString name = take(QStringLiteral("save"), caption, dir, filter).value(0);
    if (selectedFilter && !answerFilter.isEmpty())
        *selectedFilter = answerFilter;
    return name;
}

QString RecordingFilePrompt::existingDirectory(QWidget*, const QString& caption, const QString& dir)
{
    return take(QStringLiteral("dir"), caption, dir, QString()).value(0);
}
