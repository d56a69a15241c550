#pragma once
// Lets a test drive the running program (environment variable LUMEROC_TEST_CONTROL set): message
// boxes and file dialogs answer from a script instead of blocking, events are written to stdout
// one per line, and commands are read from stdin one per line:
//   close                       close the main window
//   trigger NAME [on|off]       trigger the main window's action with that object name (on/off: only when it is not so already);
//                               a disabled action is refused ("ERROR disabled action NAME")
//   click NAME                  click the button NAME of the active measurement window; a disabled
//                               one is refused ("ERROR disabled button NAME"), a missing one "ERROR no button NAME"
//   tick NAME                   tick every check box NAME of the active measurement window; if any of
//                               them is greyed, none is ticked: "ERROR disabled box NAME" (none: "ERROR no box NAME")
//   untick NAME                 the same, unticking
//   schedule START STOP HOURS FILE   hand the active window a delayed measurement, as its dialog
//                               would: start and stop in seconds from now, restart-and-save hours, file
//   open PATH[|PATH...]         answer of the next file-open dialog
//   save PATH                   answer of the next file-save dialog
//   answer yes|no|hold          answer of the next question (otherwise its default); hold
//                               keeps it open, as a modal box, until the program ends
//   windows                     prints "WINDOWS n: title|title..."
//   rows                        prints "ROWS title|title..." of the active window's rows
//   samples                     prints "SAMPLES n|n..." readings held per row of the active window
//   heaps                       prints "HEAPS n", the heaps the C library has made (0: unknown)
//   modal                       prints "MODAL name", the object name (else class) of the modal dialog open ("MODAL " when none)
//   widgets                     prints "WIDGETS wheel=kept|changed thumb=G track=G": whether a wheel notch over a
//                               spin box without focus changed it, and the greys of a scroll bar's thumb and track
// What no user can do is refused, with a line on stdout and nothing done: while a modal dialog
// is open, the commands close, trigger, click, tick, untick and schedule ("ERROR modal dialog
// open NAME", the dialog's object name, else its class); a greyed action, button or box.
// LUMEROC_TEST_ANSWERS="yes,no,hold,..." answers the first questions (asked before commands arrive).
// Events: "READY listening|not-listening", "LOADFILE path", "WINDOW title", "DEVICES n",
// "STATUS text"; questions and messages go to stderr as "PROMPT title: text".

#include "fileprompt.h"
#include "userprompt.h"

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <memory>

class MainWindow;
class QSocketNotifier;

class ScriptedPrompt : public UserPrompt
{
public:
    // A scripted answer: a button, or the question held open. Holding is a marker of its own, as
    // NoButton is the default answer of real questions, which are answered at once.
    struct Answer
    {
        Answer(QMessageBox::StandardButton b = QMessageBox::NoButton) : button(b) {}
        static Answer hold()
        {
            Answer a;
            a.held = true;
            return a;
        }
        QMessageBox::StandardButton button;
        bool held = false;
    };
    QQueue<Answer> answers;  // none left: the question's default
    static Answer answerFor(const QString& word);
    using UserPrompt::ask;
    QMessageBox::StandardButton ask(QWidget*, const Question& question) override;
    void tell(QWidget*, QMessageBox::Icon, const QString& title, const QString& text) override;
    void notify(const QString& text, int, int) override;
};

// File dialogs answered from the commands "open" and "save"; none left: cancelled.
class ScriptedFilePrompt : public FilePrompt
{
public:
    QQueue<QStringList> answers;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString* = nullptr) override;
    QString existingDirectory(QWidget*, const QString&, const QString&) override;

private:
    QStringList next();
};

class TestControl : public QObject
{
    Q_OBJECT
public:
    // The prompts answer from LUMEROC_TEST_ANSWERS and the commands once start-up has put them
    // into the services; attach() connects to the window.
    TestControl();
    ~TestControl() override;

    UserPrompt& userPrompt() { return prompt; }
    FilePrompt& filePrompt() { return files; }

    static bool wanted();
    void attach(MainWindow* window);
    void ready(bool listening);
    static void say(const QByteArray& line);

private:
    void readCommands();
    void run(const QByteArray& line);

    ScriptedPrompt prompt;
    ScriptedFilePrompt files;
    QPointer<MainWindow> window;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray pending;
};
