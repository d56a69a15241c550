// The whole program as a process, headless, against the gauge simulator program: search, measure,
// save, reopen; and the autosave with crash recovery.
#include "lmwdata.h"
#include "lmwfileformat.h"

#include <functional>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <memory>

namespace {

struct Process
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray out;
    QByteArray err;

    void collect()
    {
        out += process->readAllStandardOutput();
        err += process->readAllStandardError();
    }
    // Waits for a line starting with `prefix` on stdout (or the end of the process).
    QByteArray waitForLine(const QByteArray& prefix, int ms = 60000)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            collect();
            for (const QByteArray& line : out.split('\n')) {
                if (line.startsWith(prefix))
                    return line;
            }
            if (process->state() == QProcess::NotRunning || deadline.hasExpired())
                return QByteArray();
            process->waitForReadyRead(100);
        }
    }
    void send(const QByteArray& line) { process->write(line + '\n'); }
    // The answer to `command`: the first line starting with `prefix` that comes after it.
    QByteArray ask(const QByteArray& command, const QByteArray& prefix, int ms = 60000)
    {
        collect();
        const int from = out.size();
        send(command);
        QDeadlineTimer deadline(ms);
        for (;;) {
            collect();
            for (const QByteArray& line : out.mid(from).split('\n')) {
                if (line.startsWith(prefix))
                    return line;
            }
            if (process->state() == QProcess::NotRunning || deadline.hasExpired())
                return QByteArray();
            process->waitForReadyRead(100);
        }
    }
};

} // namespace

class ProgramTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<Process*> m_processes;
    QString m_port;
    // How long the program may take to end while a thread of it is held inside the system's port
    // list: it is over within a second or two when it does not wait for that thread, and this
    // leaves room for a loaded machine, while any wait for the thread misses it.
    static constexpr int endWithAHeldThreadMs = 5000;

    QString settingsFile() const { return m_dir->filePath("config/Quendrel/Lumeroc 11.conf"); }
    QString autoSaveDir() const { return m_dir->filePath("data/Quendrel/Lumeroc/autoSave"); }

    Process* start(const QString& exe, const QStringList& args, const QByteArray& answers = {},
                   const QMap<QString, QString>& extraEnv = {})
    {
        auto* p = new Process;
        m_processes.append(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_dir->filePath("home"));
        env.insert("XDG_CONFIG_HOME", m_dir->filePath("config"));
        env.insert("XDG_DATA_HOME", m_dir->filePath("data"));
        env.insert("TMPDIR", m_dir->filePath("tmp"));
        env.remove("XDG_RUNTIME_DIR");  // the single-instance guard then lives in this test's TMPDIR
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LUMEROC_TEST_CONTROL", "1");
        env.insert("LUMEROC_EXTRA_PORTS", m_port);
        if (!answers.isEmpty())
            env.insert("LUMEROC_TEST_ANSWERS", answers);
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        p->process->setProcessEnvironment(env);
        p->process->setWorkingDirectory(m_dir->filePath("home"));
        p->process->start(exe, args);
        return p;
    }
    Process* program(const QStringList& args = {}, const QByteArray& answers = {},
                     const QMap<QString, QString>& extraEnv = {})
    {
        return start(QStringLiteral(LUMEROC_EXE), args, answers, extraEnv);
    }
    // Waits for the program's end: by itself, with exit code 0; otherwise its last words are shown.
    static bool endedCleanly(Process* p, int timeoutMs)
    {
        if (!p->process->waitForFinished(timeoutMs))
            return false;
        p->collect();
        const bool ok = p->process->exitStatus() == QProcess::NormalExit && p->process->exitCode() == 0;
        if (!ok)
            qWarning().noquote() << "exit" << p->process->exitStatus() << p->process->exitCode() << "\n"
                                 << p->err.right(3000);
        return ok;
    }
    bool closeProgram(Process* p)
    {
        p->send("close");
        return endedCleanly(p, 30000);
    }
    // The driving test goes (the program's input closes): the program ends as if told to,
    // whatever dialog is open.
    static bool endByClosingInput(Process* p)
    {
        p->process->closeWriteChannel();
        return endedCleanly(p, 30000);
    }
    // What the program says to `command`: every line before the answer to a query sent after it
    // (commands run in turn).
    static QByteArray saidTo(Process* p, const QByteArray& command)
    {
        p->collect();
        const int from = p->out.size();
        p->send(command);
        const QByteArray answer = p->ask("windows", "WINDOWS");
        const QByteArray all = p->out.mid(from);
        return answer.isEmpty() ? all : all.left(all.indexOf(answer));
    }
    // Asks for the readings of the active window until every row holds at least `count`.
    // A measurement file of one shown curve of n samples, one a second.
    static bool writeOneCurve(const QString& file, const QString& name, int n, const std::function<double(int)>& value)
    {
        lmwData doc;
        auto* plot = new lmwPlot;
        plot->intervalMs = 1000;
        auto* c = new lmwCurve;
        c->name = name;
        c->hasTimestamps = true;
        c->curveFlag = true;
        for (int i = 0; i < n; ++i) {
            c->values.append(value(i));
            c->timestamps.append(i);
            c->flags.append(0);
        }
        plot->curves.append(c);
        doc.plots.append(plot);
        return lmwFileFormat::write(file, &doc).isEmpty();
    }
    static bool waitForSamples(Process* p, int rows, int count)
    {
        QDeadlineTimer deadline(60000);
        QByteArray last;
        while (!deadline.hasExpired()) {
            last = p->ask("samples", "SAMPLES ");
            if (last.isEmpty())
                break;
            const QByteArrayList counts = last.mid(8).split('|');
            if (counts.size() == rows
                && std::all_of(counts.begin(), counts.end(), [count](const QByteArray& n) { return n.toInt() >= count; }))
                return true;
            p->process->waitForReadyRead(100);  // paces the questions; any output ends it early
        }
        qWarning().noquote() << "readings:" << last;
        return false;
    }
    // Search, a new window with every gauge ticked, measurement running.
    void measure(Process* p)
    {
        const QByteArray ready = p->waitForLine("READY");
        if (ready.isEmpty())
            qWarning().noquote() << p->err.right(3000);
        QCOMPARE(ready, QByteArray("READY listening"));
        p->send("trigger searchDevicesAct");
        QCOMPARE(p->waitForLine("DEVICES"), QByteArray("DEVICES 2"));
        p->send("trigger newAct");
        QCOMPARE(p->waitForLine("WINDOW"), QByteArray("WINDOW Graph 1"));
        p->send("tick checkBoxCurveEnabled");
        p->send("click startButton");
    }

    // The per-row readings the active window reports ("SAMPLES n|n").
    static QList<int> samplesOf(Process* p)
    {
        QList<int> counts;
        const QByteArray line = p->ask("samples", "SAMPLES ");
        for (const QByteArray& n : line.mid(8).split('|'))
            counts.append(n.toInt());
        return counts;
    }
    // Sends `sig` and waits for the program to end: by itself, with exit code 0.
    static bool endsCleanlyOn(Process* p, int sig)
    {
        ::kill(pid_t(p->process->processId()), sig);
        return endedCleanly(p, 60000);
    }
    QStringList autoSaves() const
    {
        QStringList l = QDir(autoSaveDir()).entryList({"*.lmw"}, QDir::Files);
        return l;
    }
    // The readings of each curve of one file.
    static QList<int> samplesIn(const QString& file)
    {
        lmwData data;
        QList<int> counts;
        if (!lmwFileFormat::read(file, &data).isEmpty() || data.plots.isEmpty())
            return counts;
        for (const QPointer<lmwCurve>& c : data.plots.at(0)->curves)
            counts.append(c->values.size());
        return counts;
    }

    // The autosave folder holds one file, with at least `before` readings in each row; `kept`
    // gets the readings it holds.
    void verifyOneAutosaveHolds(const QList<int>& before, QList<int>& kept)
    {
        const QStringList files = autoSaves();
        QCOMPARE(files.size(), 1);
        kept = samplesIn(autoSaveDir() + "/" + files.first());
        QCOMPARE(kept.size(), before.size());
        for (int i = 0; i < kept.size(); ++i)
            QVERIFY2(kept.at(i) >= before.at(i), qPrintable(QString("%1 < %2").arg(kept.at(i)).arg(before.at(i))));
    }

private Q_SLOTS:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        for (const char* d : {"home/Documents", "config/Quendrel", "data", "tmp"})
            QVERIFY(QDir().mkpath(m_dir->filePath(d)));
        Process* sim = start(QStringLiteral(GAUGESIM_EXE), {"--steady", "NDA208:1", "NDA208:2"});
        QVERIFY(sim->process->waitForStarted(10000));
        m_port = QString::fromLocal8Bit(sim->waitForLine("/", 20000)).trimmed();
        QVERIFY(!m_port.isEmpty());
        QSettings s(settingsFile(), QSettings::IniFormat);
        // The simulator's port is enabled because it is named in LUMEROC_EXTRA_PORTS.
        s.setValue("firstStart", true);
        s.setValue("Settings/measurementInterval", 0.2);
    }

    void cleanup()
    {
        for (Process* p : m_processes) {
            if (p->process->state() != QProcess::NotRunning) {
                p->process->closeWriteChannel();
                if (!p->process->waitForFinished(5000)) {
                    p->process->kill();
                    p->process->waitForFinished(10000);
                }
            }
            delete p;
        }
        m_processes.clear();
        m_dir.reset();
    }

    // What the program sets up for every window and dialog, seen in the running program: a wheel
    // notch over a box without focus leaves it as it is, and a scroll bar's thumb is drawn darker
    // than its track.
    void everyWindowSharesTheWidgetBehaviour()
    {
        Process* p = program();
        QCOMPARE(p->waitForLine("READY"), QByteArray("READY listening"));
        const QByteArray seen = p->ask("widgets", "WIDGETS ");
        const QByteArrayList parts = seen.split(' ');
        QCOMPARE(parts.size(), 4);
        QVERIFY2(parts.at(1) == "wheel=kept", seen.constData());
        QVERIFY2(parts.at(2).startsWith("thumb=") && parts.at(3).startsWith("track="), seen.constData());
        const int thumb = parts.at(2).mid(6).toInt();
        const int track = parts.at(3).mid(6).toInt();
        QVERIFY2(thumb >= 0 && track >= 0 && thumb + 16 <= track, seen.constData());
        QVERIFY(closeProgram(p));
    }

    void measureSaveAndReopen()
    {
        Process* p = program();
        measure(p);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitForSamples(p, 2, 3));
        p->send("click startButton");
        const QString file = m_dir->filePath("home/Documents/run.lmw");
        p->send("save " + m_dir->filePath("home/Documents/run").toUtf8());
        p->send("trigger saveAct");
        QCOMPARE(p->waitForLine("STATUS"), QByteArray("STATUS File saved"));
#if defined(__GLIBC__)
        // Poll threads, transports and the save's pool thread all took memory from the one heap.
        p->send("heaps");
        QCOMPARE(p->waitForLine("HEAPS"), QByteArray("HEAPS 1"));
#endif
        QVERIFY(closeProgram(p));
        QVERIFY2(!p->err.contains("PROMPT"), p->err.constData());  // saved: closing asks nothing

        // The file holds both gauges with the simulator's steady reading.
        lmwData data;
        QCOMPARE(lmwFileFormat::read(file, &data), QString());
        QVERIFY(data.isCleanLoad());
        QCOMPARE(data.plots.size(), 1);
        QCOMPARE(data.plots.at(0)->curves.size(), 2);
        QStringList names;
        for (const QPointer<lmwCurve>& c : data.plots.at(0)->curves) {
            names << c->name;
            QVERIFY2(c->values.size() >= 2, qPrintable(QString::number(c->values.size())));
            QCOMPARE(c->values.size(), c->timestamps.size());
            for (double v : qAsConst(c->values))
                QCOMPARE(float(v), 5.0f);
            for (int i = 1; i < c->timestamps.size(); ++i)
                QVERIFY(c->timestamps.at(i) > c->timestamps.at(i - 1));
        }

        // Reopened: one window named after the file, with the same curves.
        Process* again = program({file});
        QCOMPARE(again->waitForLine("READY"), QByteArray("READY listening"));
        QCOMPARE(again->waitForLine("WINDOW"), QByteArray("WINDOW Loaded File:  run.lmw"));
        again->send("windows");
        QCOMPARE(again->waitForLine("WINDOWS"), QByteArray("WINDOWS 1: Loaded File:  run.lmw"));
        again->send("rows");
        const QByteArray rows = again->waitForLine("ROWS");
        QVERIFY2(rows.contains(names.at(0).toUtf8()) && rows.contains(names.at(1).toUtf8()), rows.constData());
        QVERIFY(closeProgram(again));
    }

    // Closing right after a Save of a large file: the program ends once the file is written.
    void closeDuringSaveOfALargeFile()
    {
        const QString big = m_dir->filePath("home/Documents/big.lmw");
        QVERIFY(writeOneCurve(big, QStringLiteral("large"), 3000000, [](int i) { return 1.0 + (i % 1000); }));
        Process* p = program();
        QCOMPARE(p->waitForLine("READY"), QByteArray("READY listening"));
        p->send("open " + big.toUtf8());
        p->send("trigger openAct");
        QCOMPARE(p->waitForLine("WINDOW"), QByteArray("WINDOW Loaded File:  big.lmw"));
        QTRY_COMPARE_WITH_TIMEOUT(p->ask("samples", "SAMPLES "), QByteArray("SAMPLES 3000000"), 60000);
        const QString copy = m_dir->filePath("home/Documents/copy.lmw");
        p->send("save " + copy.toUtf8());
        p->send("trigger saveAct");
        QVERIFY(closeProgram(p));  // at once, while the copy is being written
        QVERIFY2(!p->err.contains("PROMPT"), p->err.constData());  // nothing was unsaved
        lmwData back;
        QCOMPARE(lmwFileFormat::read(copy, &back), QString());
        QVERIFY(back.isCleanLoad());
        QCOMPARE(back.plots.at(0)->curves.at(0)->values.size(), 3000000);
    }

    // A close the user refuses (unsaved data, answer no) leaves the program taking commands.
    void refusedCloseKeepsTakingCommands()
    {
        Process* p = program();
        measure(p);
        if (QTest::currentTestFailed())
            return;
        p->send("answer no");
        p->send("close");
        QTRY_VERIFY_WITH_TIMEOUT((p->collect(), p->err.contains("PROMPT")), 30000);
        p->send("windows");
        QCOMPARE(p->waitForLine("WINDOWS", 20000), QByteArray("WINDOWS 1: Graph 1"));
        p->send("answer yes");
        QVERIFY(closeProgram(p));
    }

    // What no user can reach, a test may not pass through: the multi-window start is greyed until
    // a window has a gauge ticked, and triggering it then is refused and opens nothing. Once a
    // user could click it, it opens the choice of windows.
    void disabledActionIsRefused_data()
    {
        QTest::addColumn<bool>("gaugeTicked");
        QTest::newRow("greyed: no gauge") << false;
        QTest::newRow("a window with a gauge ticked") << true;
    }
    void disabledActionIsRefused()
    {
        QFETCH(bool, gaugeTicked);
        Process* p = program();
        QCOMPARE(p->waitForLine("READY"), QByteArray("READY listening"));
        if (gaugeTicked) {
            p->send("trigger searchDevicesAct");
            QCOMPARE(p->waitForLine("DEVICES"), QByteArray("DEVICES 2"));
            p->send("trigger newAct");
            QCOMPARE(p->waitForLine("WINDOW"), QByteArray("WINDOW Graph 1"));
            p->send("tick checkBoxCurveEnabled");
        }
        p->collect();
        const int from = p->out.size();
        p->send("trigger multipleMeasurementsAct");
        // Commands run in turn: the answer to "modal" comes after the trigger's.
        const QByteArray modal = p->ask("modal", "MODAL");
        const QByteArray said = p->out.mid(from);
        if (gaugeTicked) {
            QCOMPARE(modal, QByteArray("MODAL ui_tab_selection"));
            QVERIFY2(!said.contains("ERROR"), said.constData());
            // No user can close the program while the choice is open.
            QVERIFY(endByClosingInput(p));
            return;
        }
        QCOMPARE(modal, QByteArray("MODAL "));
        QVERIFY2(said.startsWith("ERROR disabled action multipleMeasurementsAct\n"), said.constData());
        QVERIFY(closeProgram(p));
    }

    // A greyed button or box is refused as a greyed action is, and nothing happens: Start while
    // no gauge is ticked, the ticks while the measurement runs.
    void disabledButtonAndBoxAreRefused()
    {
        Process* p = program();
        QCOMPARE(p->waitForLine("READY"), QByteArray("READY listening"));
        p->send("trigger searchDevicesAct");
        QCOMPARE(p->waitForLine("DEVICES"), QByteArray("DEVICES 2"));
        p->send("trigger newAct");
        QCOMPARE(p->waitForLine("WINDOW"), QByteArray("WINDOW Graph 1"));
        QCOMPARE(saidTo(p, "click startButton"), QByteArray("ERROR disabled button startButton\n"));
        QCOMPARE(samplesOf(p), (QList<int>{0, 0}));
        QCOMPARE(saidTo(p, "tick nosuchbox"), QByteArray("ERROR no box nosuchbox\n"));
        QCOMPARE(saidTo(p, "tick checkBoxCurveEnabled"), QByteArray());
        QCOMPARE(saidTo(p, "click startButton"), QByteArray());
        QVERIFY(waitForSamples(p, 2, 1));
        QCOMPARE(saidTo(p, "untick checkBoxCurveEnabled"), QByteArray("ERROR disabled box checkBoxCurveEnabled\n"));
        QCOMPARE(saidTo(p, "click startButton"), QByteArray());  // Stop
        p->send("answer yes");
        QVERIFY(closeProgram(p));
    }

    // A tick over several boxes of which one is greyed is refused whole, as a greyed box alone
    // is: the enabled ones stay unticked. Graph 2's first gauge is free, its second in a sensor
    // error with no samples to keep.
    void tickOverAGreyedBoxTicksNone()
    {
        Process* sim = m_processes.first();
        Process* p = program();
        measure(p);
        QVERIFY(waitForSamples(p, 2, 1));
        sim->send("error 2");
        QVERIFY(sim->process->waitForBytesWritten(10000));
        // An error reading is no sample: the second row stops growing while the first goes on.
        const QList<int> before = samplesOf(p);
        QList<int> now = before;
        QDeadlineTimer deadline(60000);
        while (now.value(0) < before.value(0) + 10 && !deadline.hasExpired()) {
            p->process->waitForReadyRead(100);
            now = samplesOf(p);
        }
        QVERIFY2(now.value(0) >= before.value(0) + 10 && now.value(1) < before.value(1) + 3,
                 qPrintable(QString("readings %1|%2").arg(now.value(0)).arg(now.value(1))));
        QCOMPARE(saidTo(p, "click startButton"), QByteArray());  // Stop
        QCOMPARE(saidTo(p, "untick checkBoxCurveEnabled"), QByteArray());  // frees both gauges
        QCOMPARE(p->ask("trigger newAct", "WINDOW "), QByteArray("WINDOW Graph 2"));
        QCOMPARE(saidTo(p, "tick checkBoxCurveEnabled"), QByteArray("ERROR disabled box checkBoxCurveEnabled\n"));
        // Nothing ticked: nothing to start.
        QCOMPARE(saidTo(p, "click startButton"), QByteArray("ERROR disabled button startButton\n"));
        QCOMPARE(samplesOf(p), (QList<int>{0, 0}));
        p->send("answer yes");
        QVERIFY(closeProgram(p));
    }

    // While a modal dialog is open no user reaches the windows: a command that would is refused,
    // naming the dialog, and nothing happens.
    void userCommandsRefusedWhileAModalDialogIsOpen()
    {
        Process* p = program();
        QCOMPARE(p->waitForLine("READY"), QByteArray("READY listening"));
        p->send("trigger newAct");
        QCOMPARE(p->waitForLine("WINDOW"), QByteArray("WINDOW Graph 1"));
        p->send("trigger settingsAct");
        const QByteArray modal = p->ask("modal", "MODAL");
        QVERIFY2(modal.size() > 6, modal.constData());
        const QByteArray refused = "ERROR modal dialog open " + modal.mid(6) + "\n";
        for (const QByteArray& command : {QByteArray("close"), QByteArray("trigger newAct"),
                                          QByteArray("click startButton"), QByteArray("tick checkBoxCurveEnabled"),
                                          QByteArray("untick checkBoxCurveEnabled"),
                                          QByteArray("schedule 60 120 0 run.lmw")})
            QCOMPARE(saidTo(p, command), refused);
        p->send("windows");
        QCOMPARE(p->waitForLine("WINDOWS"), QByteArray("WINDOWS 1: Graph 1"));
        QVERIFY(endByClosingInput(p));
    }

    void autosaveAndCrashRecovery_data()
    {
        QTest::addColumn<bool>("recover");
        QTest::newRow("yes opens the data") << true;
        QTest::newRow("no discards it") << false;
    }
    void autosaveAndCrashRecovery()
    {
        QFETCH(bool, recover);
        {
            QSettings s(settingsFile(), QSettings::IniFormat);
            s.setValue("Settings/autoSaveInterval", 1000);
        }
        Process* p = program();
        measure(p);
        if (QTest::currentTestFailed())
            return;
        // Wait for a finished autosave (not only its temporary file).
        QString saved;
        QTRY_VERIFY_WITH_TIMEOUT(!(saved = [&] {
            const QStringList l = QDir(autoSaveDir()).entryList({"*.lmw"}, QDir::Files);
            for (const QString& f : l)
                if (!f.endsWith("_tmp.lmw"))
                    return f;
            return QString();
        }()).isEmpty(), 30000);
        p->process->kill();  // SIGKILL: the window never removes its autosave
        QVERIFY(p->process->waitForFinished(10000));
        QVERIFY(QFile::exists(autoSaveDir() + "/" + saved));
        // The recovered window was never renamed: it is named by when its measurement started,
        // whichever of its files survived the kill, never "Graph 1" like the next new window.
        const QByteArray named = "WINDOW Measurement of ";

        Process* next = program({}, recover ? "yes" : "no");
        QCOMPARE(next->waitForLine("READY"), QByteArray("READY listening"));
        QTRY_VERIFY_WITH_TIMEOUT((next->collect(), next->err.contains("PROMPT Document Recovery")), 30000);
        QVERIFY2(next->err.contains("found 1 measurement from the last session to recover. Do you want to recover it?"),
                 next->err.constData());
        if (!recover) {
            QTRY_COMPARE_WITH_TIMEOUT(QDir(autoSaveDir()).entryList(QDir::Files), QStringList(), 30000);
            next->send("windows");
            QCOMPARE(next->waitForLine("WINDOWS"), QByteArray("WINDOWS 0: "));
            QVERIFY(closeProgram(next));
            return;
        }
        const QByteArray opened = next->waitForLine("WINDOW");
        QVERIFY2(opened.startsWith(named), opened.constData());
        const QByteArray title = opened.mid(QByteArray("WINDOW ").size());
        next->send("windows");
        QCOMPARE(next->waitForLine("WINDOWS"), "WINDOWS 1: " + title);
        // Not saved yet: the file stays, so a second crash loses nothing either.
        QCOMPARE(QDir(autoSaveDir()).entryList({"*.lmw"}, QDir::Files).size(), 1);
        next->process->kill();
        QVERIFY(next->process->waitForFinished(10000));

        Process* third = program({}, "yes");
        QCOMPARE(third->waitForLine("READY"), QByteArray("READY listening"));
        QCOMPARE(third->waitForLine("WINDOW"), "WINDOW " + title);
        QVERIFY2(third->err.contains("found 1 measurement from"), third->err.constData());
        // Closing asks now; once the user lets the data go, the file goes with them.
        QCOMPARE(QDir(autoSaveDir()).entryList({"*.lmw"}, QDir::Files).size(), 1);
        third->send("answer yes");
        QVERIFY(closeProgram(third));
        QVERIFY2(third->err.contains("There are unsaved measurement data!"), third->err.constData());
        QCOMPARE(QDir(autoSaveDir()).entryList(QDir::Files), QStringList());  // its name goes too
    }

    // Logout, shutdown or a closed terminal end the program without a question, after the
    // measurement's readings went to its autosave; the next start offers them, every one.
    // A question still open (held) does not keep the program from ending.
    void sessionEndKeepsEveryReading_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<bool>("stopFirst");
        QTest::addColumn<bool>("questionOpen");
        QTest::newRow("SIGTERM after Stop, a question open") << int(SIGTERM) << true << true;
        QTest::newRow("SIGTERM while measuring") << int(SIGTERM) << false << false;
        QTest::newRow("SIGHUP while measuring") << int(SIGHUP) << false << false;
        QTest::newRow("SIGINT after Stop") << int(SIGINT) << true << false;
    }
    void sessionEndKeepsEveryReading()
    {
        QFETCH(int, sig);
        QFETCH(bool, stopFirst);
        QFETCH(bool, questionOpen);
        Process* p = program();
        measure(p);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitForSamples(p, 2, 3));
        if (stopFirst)
            p->send("click startButton");
        // What the window holds now; answers still under way at a Stop may add to it.
        const QList<int> before = samplesOf(p);
        QCOMPARE(before.size(), 2);
        // A Stop writes one; none was due yet while measuring.
        QTRY_COMPARE_WITH_TIMEOUT(autoSaves().filter(QRegularExpression("^[^_]*\\.lmw$")).size(), stopFirst ? 1 : 0, 30000);
        if (questionOpen) {
            // Start again: the question about the unsaved data stays open.
            p->send("answer hold");
            p->send("click startButton");
            QTRY_VERIFY_WITH_TIMEOUT((p->collect(), p->err.contains("overwrite this unsaved measurement")), 30000);
        }
        const int promptsBefore = p->err.count("PROMPT");
        QVERIFY(endsCleanlyOn(p, sig));
        QCOMPARE(p->err.count("PROMPT"), promptsBefore);  // nothing asked on the way out
        QVERIFY2(!p->err.contains("the session ends:"), p->err.constData());

        QList<int> kept;
        verifyOneAutosaveHolds(before, kept);
        if (QTest::currentTestFailed())
            return;

        Process* next = program({}, "yes");
        QCOMPARE(next->waitForLine("READY"), QByteArray("READY listening"));
        QVERIFY(next->waitForLine("WINDOW").startsWith("WINDOW Measurement of "));
        QVERIFY2(next->err.contains("PROMPT Document Recovery") && next->err.contains("found 1 measurement"),
                 next->err.constData());
        QCOMPARE(samplesOf(next), kept);
        next->send("answer yes");
        QVERIFY(closeProgram(next));
    }

    // The session ends while a thread is held inside the system's port list (a hanging adapter
    // or driver): the transport's check after a time-out, or a scan of interface discovery. The
    // program writes every reading and ends at once with exit code 0, without freeing the static
    // objects that thread comes back into: the scan is still held when the process is gone.
    // It must end within endWithAHeldThreadMs; the shim holds the scan for minutes.
    void sessionEndWithAThreadHeldInThePortList_data()
    {
        QTest::addColumn<QString>("thread");
        QTest::newRow("transport's check after a time-out") << QStringLiteral("sercom");
        QTest::newRow("scan of interface discovery") << QStringLiteral("interface");
    }
    void sessionEndWithAThreadHeldInThePortList()
    {
        QFETCH(QString, thread);
        const QString armed = m_dir->filePath("hold-armed");
        // A sanitizer's runtime wants to be loaded first; the shim comes before it.
        QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        asan += QLatin1String(asan.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0");
        Process* p = program({}, {},
                             {{"LD_PRELOAD", QStringLiteral(PORTLIST_HOLD_SHIM)},
                              {"LUMEROC_HOLD_SCAN_ARMED", armed},
                              {"LUMEROC_HOLD_SCAN_THREAD", thread},
                              {"ASAN_OPTIONS", asan}});
        measure(p);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitForSamples(p, 2, 3));
        QVERIFY(QFile(armed).open(QIODevice::WriteOnly));
        if (thread == QLatin1String("sercom")) {
            Process* sim = m_processes.first();
            sim->send("silent 1");
            QVERIFY(sim->process->waitForBytesWritten(10000));
        } else {
            p->send("trigger settingsAct");  // wakes discovery for a scan
        }
        QTRY_VERIFY_WITH_TIMEOUT((p->collect(), p->err.contains("HOLD scan held")), 30000);
        const QList<int> before = samplesOf(p);
        QCOMPARE(before.size(), 2);
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(p->process->processId()), SIGTERM);
        const bool ended = endedCleanly(p, endWithAHeldThreadMs);
        QVERIFY2(ended, qPrintable(QStringLiteral("no clean end %1 ms after SIGTERM: a wait for the held thread?")
                                       .arg(ending.elapsed())));
        QStringList said;
        for (const QByteArray& line : p->err.split('\n'))
            if (line.startsWith("HOLD "))
                said << QString::fromUtf8(line);
        QCOMPARE(said, QStringList{"HOLD scan held"});

        QList<int> kept;
        verifyOneAutosaveHolds(before, kept);
    }

    // An edited file (a curve hidden) is kept with its edit, a file opened and left as it was is
    // not; a dialog open at the time does not hold the end up.
    void sessionEndKeepsUnsavedEdits()
    {
        const QString edited = m_dir->filePath("home/Documents/edited.lmw");
        const QString untouched = m_dir->filePath("home/Documents/untouched.lmw");
        for (const QString& f : {edited, untouched})
            QVERIFY(writeOneCurve(f, QStringLiteral("stored"), 500, [](int i) { return 1.0 + i; }));
        Process* p = program();
        QCOMPARE(p->waitForLine("READY"), QByteArray("READY listening"));
        p->send("open " + untouched.toUtf8());
        p->send("trigger openAct");
        QCOMPARE(p->waitForLine("WINDOW"), QByteArray("WINDOW Loaded File:  untouched.lmw"));
        p->send("open " + edited.toUtf8());
        p->send("trigger openAct");
        QCOMPARE(p->waitForLine("WINDOW Loaded File:  edited"), QByteArray("WINDOW Loaded File:  edited.lmw"));
        QTRY_COMPARE_WITH_TIMEOUT(p->ask("samples", "SAMPLES "), QByteArray("SAMPLES 500"), 30000);
        p->send("untick checkBoxShowCurve");
        // The program's settings dialog, modal: commands still come through while it is open.
        p->send("trigger settingsAct");
        QCOMPARE(p->ask("windows", "WINDOWS"), QByteArray("WINDOWS 2: Loaded File:  untouched.lmw|Loaded File:  edited.lmw"));
        QVERIFY(endsCleanlyOn(p, SIGTERM));
        QVERIFY2(!p->err.contains("PROMPT"), p->err.constData());

        const QStringList files = autoSaves();
        QCOMPARE(files.size(), 1);
        lmwData kept;
        QCOMPARE(lmwFileFormat::read(autoSaveDir() + "/" + files.first(), &kept), QString());
        QCOMPARE(kept.plots.at(0)->curves.size(), 1);
        QCOMPARE(kept.plots.at(0)->curves.at(0)->values.size(), 500);
        QVERIFY(!kept.plots.at(0)->curves.at(0)->curveFlag);  // hidden, as it was left

        Process* next = program({}, "yes");
        QCOMPARE(next->waitForLine("READY"), QByteArray("READY listening"));
        QVERIFY(!next->waitForLine("WINDOW").isEmpty());
        QVERIFY2(next->err.contains("found 1 measurement"), next->err.constData());
        QCOMPARE(samplesOf(next), QList<int>{500});
        next->send("answer yes");
        QVERIFY(closeProgram(next));
    }

    // The program ends while the recovery question is still open: nothing is opened and nothing
    // removed, so the next start offers the same measurement again.
    void sessionEndDuringTheRecoveryQuestionKeepsTheFiles()
    {
        QVERIFY(QDir().mkpath(autoSaveDir()));
        const QString file = autoSaveDir() + "/5b1e0c3a-0000-4000-8000-00000000abcd.lmw";
        QVERIFY(writeOneCurve(file, QStringLiteral("left"), 3, [](int i) { return 1.0 + i; }));
        Process* p = program({}, "hold");
        QCOMPARE(p->waitForLine("READY"), QByteArray("READY listening"));
        QTRY_VERIFY_WITH_TIMEOUT((p->collect(), p->err.contains("PROMPT Document Recovery")), 30000);
        QVERIFY(endsCleanlyOn(p, SIGTERM));
        QCOMPARE(autoSaves(), QStringList{QFileInfo(file).fileName()});

        Process* next = program({}, "yes");
        QCOMPARE(next->waitForLine("READY"), QByteArray("READY listening"));
        QVERIFY(!next->waitForLine("WINDOW").isEmpty());
        QVERIFY2(next->err.contains("found 1 measurement"), next->err.constData());
        QCOMPARE(samplesOf(next), QList<int>{3});
        next->send("answer yes");
        QVERIFY(closeProgram(next));
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "test_program.moc"
