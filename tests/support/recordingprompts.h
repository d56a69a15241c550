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
#include <functional>

class RecordingUserPrompt : public UserPrompt
{
public:
    enum CallType { Ask, Tell, Notify };
    struct Call
    {
        CallType type;
        QString title;
        QString text;
        int kind;  // the box's icon for Ask and Tell, the notification kind for Notify
        QString informativeText;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    QList<Call> calls;
    QQueue<QMessageBox::StandardButton> answers;  // taken by ask(); empty -> the default button
    // Runs while a question is open, before it is answered: what happens meanwhile (a modal box
    // keeps the event loop running).
    std::function<void()> whileAsking;

    using UserPrompt::ask;
    QMessageBox::StandardButton ask(QWidget*, const Question& q) override
    {
        calls.append({Ask, q.title, q.text, int(q.icon), q.informativeText, q.buttons, q.defaultButton});
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? q.defaultButton : answers.dequeue();
    }
    void tell(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) override
    {
        calls.append({Tell, title, text, int(icon), QString(), QMessageBox::Ok, QMessageBox::NoButton});
    }
    void notify(const QString& text, int kind, int) override { calls.append({Notify, QString(), text, kind, {}, {}}); }

    bool hasText(const QString& fragment) const
    {
        for (const Call& c : calls)
            if (c.text.contains(fragment) || c.title.contains(fragment) || c.informativeText.contains(fragment))
                return true;
        return false;
    }
    void clear()
    {
        calls.clear();
        answers.clear();
        whileAsking = nullptr;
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
