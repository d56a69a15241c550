#pragma once
// Prompts for tests: they record every call and answer from a script, so no test blocks on a
// message box or a file dialog. Install them through FakeServices (userPrompt, filePrompt); the
// FakeServices must go before the prompts do.

#include "fileprompt.h"
#include "userprompt.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

class RecordingUserPrompt : public UserPrompt
{
public:
    enum CallType { Ask, Tell, Notify };
    struct Call
    {
        CallType type;
        QString title;
        QString text;
        int kind;  // icon for Tell, notification kind for Notify, -1 for Ask
    };

    QList<Call> calls;
    QQueue<QMessageBox::StandardButton> answers;  // taken by ask(); empty -> the default button

    QMessageBox::StandardButton ask(QWidget*, const QString& title, const QString& text, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton defaultButton) override
    {
        calls.append({Ask, title, text, -1});
        return answers.isEmpty() ? defaultButton : answers.dequeue();
    }
    void tell(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) override
    {
        calls.append({Tell, title, text, int(icon)});
    }
    void notify(const QString& text, int kind, int) override { calls.append({Notify, QString(), text, kind}); }

    bool hasText(const QString& fragment) const
    {
        for (const Call& c : calls)
            if (c.text.contains(fragment) || c.title.contains(fragment))
                return true;
        return false;
    }
    void clear()
    {
        calls.clear();
        answers.clear();
    }
};

// An empty queue answers "cancelled".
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

    QString openFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        return take(QStringLiteral("open"), caption, dir, filter).value(0);
    }
    QStringList openFileNames(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        return take(QStringLiteral("openMany"), caption, dir, filter);
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter = nullptr) override
    {
        const QString name = take(QStringLiteral("save"), caption, dir, filter).value(0);
        if (selectedFilter && !answerFilter.isEmpty())
            *selectedFilter = answerFilter;
        return name;
    }
    QString existingDirectory(QWidget*, const QString& caption, const QString& dir) override
    {
        return take(QStringLiteral("dir"), caption, dir, QString()).value(0);
    }

private:
    QStringList take(const QString& kind, const QString& caption, const QString& dir, const QString& filter)
    {
        calls.append({kind, caption, dir, filter});
        return answers.isEmpty() ? QStringList() : answers.dequeue();
    }
};
