#include "testcontrol.h"

#include "MainWindow.h"
#include "allocator.h"
#include "dev_manager.h"
#include "deviceitem.h"
#include "documentloader.h"
#include "graphwindow.h"
#include "measuredata.h"
#include "widgetbehaviour.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <unistd.h>
#include <algorithm>

QMessageBox::StandardButton ScriptedPrompt::ask(QWidget*, const Question& q)
{
    QString text = q.text;
    if (!q.informativeText.isEmpty())
        text += QLatin1Char(' ') + q.informativeText;
    std::fprintf(stderr, "PROMPT %s: %s\n", q.title.toUtf8().constData(), text.toUtf8().constData());
    std::fflush(stderr);
    if (answers.isEmpty())
        return q.defaultButton;
    const Answer answer = answers.dequeue();
    if (!answer.held)
        return answer.button;
    // Open until the program ends, as a real modal box would be: unanswered.
    QEventLoop open;
    open.exec();
    return QMessageBox::NoButton;
}

ScriptedPrompt::Answer ScriptedPrompt::answerFor(const QString& word)
{
    if (word == QLatin1String("yes"))
        return QMessageBox::Yes;
    if (word == QLatin1String("hold"))
        return Answer::hold();
    return QMessageBox::No;
}

void ScriptedPrompt::tell(QWidget*, QMessageBox::Icon, const QString& title, const QString& text)
{
    std::fprintf(stderr, "PROMPT %s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
    std::fflush(stderr);
}

void ScriptedPrompt::notify(const QString& text, int, int)
{
    std::fprintf(stderr, "NOTIFY %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

QStringList ScriptedFilePrompt::next()
{
    return answers.isEmpty() ? QStringList() : answers.dequeue();
}

QString ScriptedFilePrompt::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return next().value(0);
}

QStringList ScriptedFilePrompt::openFileNames(QWidget*, const QString&, const QString&, const QString&)
{
    return next();
}

QString ScriptedFilePrompt::saveFileName(QWidget*, const QString&, const QString&, const QString&, QString*)
{
    return next().value(0);
}

QString ScriptedFilePrompt::existingDirectory(QWidget*, const QString&, const QString&)
{
    return next().value(0);
}

bool TestControl::wanted()
{
    return qEnvironmentVariableIsSet("LUMEROC_TEST_CONTROL");
}

TestControl::TestControl()
{
    // Answers for questions asked before a command can arrive (the recovery at start-up).
    for (const QString& a : qEnvironmentVariable("LUMEROC_TEST_ANSWERS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        prompt.answers.enqueue(ScriptedPrompt::answerFor(a));
}

TestControl::~TestControl() = default;

void TestControl::say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void TestControl::attach(MainWindow* w)
{
    window = w;
    connect(w->documentLoader(), &DocumentLoader::loadRequested, this, [](const QString& f) { say("LOADFILE " + f.toUtf8()); });
    connect(w, &MainWindow::graphWindowOpened, this,
            [](ui_graph_window* gw) { say("WINDOW " + gw->getPlotTitle().toUtf8()); });
    connect(w->statusBar(), &QStatusBar::messageChanged, this, [](const QString& text) {
        if (!text.isEmpty())
            say("STATUS " + text.toUtf8());
    });
    if (g_devManager)
        connect(g_devManager, &dev_manager::devlist_changed, this,
                [](const QList<QPointer<device>>& l) { say("DEVICES " + QByteArray::number(l.size())); });
    notifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &TestControl::readCommands);
}

void TestControl::ready(bool listening)
{
    say(QByteArray("READY ") + (listening ? "listening" : "not-listening"));
}

void TestControl::readCommands()
{
    char buf[4096];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        // The driving test has gone: end as if told to.
        notifier->setEnabled(false);
        if (window)
            window->close();
        return;
    }
    pending.append(buf, int(n));
    int nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(nl).trimmed();
        pending.remove(0, nl + 1);
        // Run from the event loop: a command may open a modal dialog, and the next command
        // must still be read while it is open.
        QTimer::singleShot(0, this, [this, line] { run(line); });
    }
}

namespace {

// The open modal dialog by object name, else by class (a nameless box); empty when none is open.
QByteArray modalDialogName()
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return QByteArray();
    return modal->objectName().isEmpty() ? QByteArray(modal->metaObject()->className()) : modal->objectName().toUtf8();
}

// Commands that act on the windows as a user would; a modal dialog blocks every one of them.
bool isUserAction(const QByteArray& cmd)
{
    for (const char* c : {"close", "trigger", "click", "tick", "untick", "schedule"}) {
        if (cmd == c)
            return true;
    }
    return false;
}

} // namespace

void TestControl::run(const QByteArray& line)
{
    if (!window || line.isEmpty())
        return;
    const int sp = line.indexOf(' ');
    const QByteArray cmd = sp < 0 ? line : line.left(sp);
    const QString arg = sp < 0 ? QString() : QString::fromUtf8(line.mid(sp + 1));
    if (isUserAction(cmd)) {
        // What no user can do while a modal dialog is open, a test may not do either.
        const QByteArray modal = modalDialogName();
        if (!modal.isEmpty()) {
            say("ERROR modal dialog open " + modal);
            return;
        }
    }
    if (cmd == "close") {
        // The window may refuse (unsaved data, answer no): then commands go on being read.
        if (window->close())
            notifier->setEnabled(false);
    } else if (cmd == "trigger") {
        const QStringList parts = arg.split(QLatin1Char(' '));
        auto* a = window->findChild<QAction*>(parts.value(0));
        if (!a) {
            say("ERROR no action " + parts.value(0).toUtf8());
        } else if (!a->isEnabled()) {
            // Greyed out: what no user can reach, a test may not pass through either.
            say("ERROR disabled action " + parts.value(0).toUtf8());
        } else if (parts.size() > 1 && a->isCheckable()) {
            // As a click would: the tools act on triggered(), which setChecked() does not emit.
            if (a->isChecked() != (parts.at(1) == QLatin1String("on")))
                a->trigger();
        } else {
            a->trigger();
        }
    } else if (cmd == "click" || cmd == "tick" || cmd == "untick") {
        ui_graph_window* gw = window->activeGraphWindow();
        if (!gw) {
            say("ERROR no window");
            return;
        }
        // Greyed out: what no user can reach, a test may not pass through either.
        if (cmd == "click") {
            auto* b = gw->findChild<QAbstractButton*>(arg);
            if (!b)
                say("ERROR no button " + arg.toUtf8());
            else if (!b->isEnabled())
                say("ERROR disabled button " + arg.toUtf8());
            else
                b->click();
        } else {
            // One greyed box refuses the whole command: a test that ticked only some of the
            // boxes it named would go on from a state it did not ask for.
            const QList<QCheckBox*> boxes = gw->findChildren<QCheckBox*>(arg);
            const bool greyed = std::any_of(boxes.begin(), boxes.end(), [](QCheckBox* b) { return !b->isEnabled(); });
            if (boxes.isEmpty()) {
                say("ERROR no box " + arg.toUtf8());
            } else if (greyed) {
                say("ERROR disabled box " + arg.toUtf8());
            } else {
                for (QCheckBox* box : boxes)
                    box->setChecked(cmd == "tick");
            }
        }
    } else if (cmd == "schedule") {
        // schedule <seconds to start> <seconds to stop> <restart-and-save hours> <file>: what the
        // delayed-measurement dialog hands the active window.
        const QStringList parts = arg.split(QLatin1Char(' '));
        ui_graph_window* gw = window->activeGraphWindow();
        if (!gw || parts.size() < 4) {
            say("ERROR schedule");
            return;
        }
        const QDateTime now = QDateTime::currentDateTime();
        gw->updateMeasurementTimers({now.addSecs(parts.at(0).toInt()), now.addSecs(parts.at(1).toInt())},
                                    parts.at(2).toInt(), parts.mid(3).join(QLatin1Char(' ')));
    } else if (cmd == "open") {
        files.answers.enqueue(arg.split(QLatin1Char('|')));
    } else if (cmd == "save") {
        files.answers.enqueue({arg});
    } else if (cmd == "answer") {
        prompt.answers.enqueue(ScriptedPrompt::answerFor(arg));
    } else if (cmd == "rows") {
        QStringList titles;
        if (ui_graph_window* gw = window->activeGraphWindow()) {
            for (const MeasurementChannel* channel : gw->document()->channels())
                titles.append(channel->title());
        }
        say("ROWS " + titles.join(QLatin1Char('|')).toUtf8());
    } else if (cmd == "samples") {
        QByteArrayList counts;
        if (ui_graph_window* gw = window->activeGraphWindow()) {
            for (const MeasurementChannel* channel : gw->document()->channels())
                counts.append(QByteArray::number(channel->data() ? channel->data()->values.size() : 0));
        }
        say("SAMPLES " + counts.join('|'));
    } else if (cmd == "heaps") {
        say("HEAPS " + QByteArray::number(allocatorHeapCount()));
    } else if (cmd == "modal") {
        say("MODAL " + modalDialogName());
    } else if (cmd == "widgets") {
        const widgetBehaviour::Observation seen = widgetBehaviour::observe();
        say(QByteArray("WIDGETS wheel=") + (seen.wheelChangedUnfocusedBox ? "changed" : "kept") + " thumb="
            + QByteArray::number(seen.thumbGrey) + " track=" + QByteArray::number(seen.trackGrey));
    } else if (cmd == "windows") {
        QStringList titles;
        for (ui_graph_window* gw : window->graphWindows())
            titles.append(gw->getPlotTitle());
        say("WINDOWS " + QByteArray::number(titles.size()) + ": " + titles.join(QLatin1Char('|')).toUtf8());
    } else {
        say("ERROR unknown command " + cmd);
    }
}
