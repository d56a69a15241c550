/*
 * Checks the program's log message handler: each message goes to stderr with a three-letter tag
 * and, when the global debugToFile flag is set, also to the log file with a full type word, both
 * followed by file, line and function in brackets. StderrCapture points the process's stderr at a
 * file so the console text can be read back, and readLines splits either file into lines. init
 * gives every test a fresh temporary folder and log path with file logging off, and cleanup clears
 * the path again. The fatal case reruns this same binary as a child, and main picks that branch
 * from an environment variable.
 */
#include "messagehandler.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Sends stderr to a file for the duration of a scope.
class StderrCapture
{
public:
    // Flushing first keeps text already buffered for the real stderr out of the capture file.
    // After dup2, descriptor 2 holds its own reference to the file, so the FILE opened here can be
    // closed at once. The saved duplicate is what lets the destructor restore the console.
    explicit StderrCapture(const QString& path)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        FILE* f = std::fopen(path.toLocal8Bit().constData(), "w");
        ::dup2(fileno(f), STDERR_FILENO);
        std::fclose(f);
    }
    // Flushes what the stdio stream buffered while redirected, so it lands in the capture file,
    // before the saved descriptor is put back and its spare copy closed.
    ~StderrCapture()
    {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }

private:
    // Duplicate of the original stderr descriptor, stored by the constructor.
    int m_saved = -1;
};

// Returns an empty list when the file cannot be opened, so a file that was never written reads as
// no lines. A trailing newline would leave an empty last element after split, so it is dropped:
// "a\nb\n" gives {"a", "b"}.
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class LoggingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives in a fresh folder per test, so a test can check that nothing was logged by the file
    // not existing.
    QString m_log;
    // Target of StderrCapture, holding whatever the handler wrote to stderr.
    QString m_console;

private Q_SLOTS:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        m_log = m_dir->filePath("Lumeroc.log");
        m_console = m_dir->filePath("console.txt");
        setLogFilePath(m_log);
        // File logging starts off; tests that need the log file turn it on themselves.
        debugToFile = false;
    }

    void cleanup()
    {
        debugToFile = false;
        // Resets the shared global state so the next init starts from a blank path.
        setLogFilePath(QString());
    }

    // Each row gives the message type, whether file logging is on, the text, and the exact console
    // and log lines expected. A null file column means no log file may appear, and type -1 selects
    // a default-constructed context.
    void lineFormats_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("console");
        QTest::addColumn<QString>("file");
        QTest::newRow("debug") << int(QtDebugMsg) << true << "hello" << "DBG: hello (src/a.cpp:12, void f())" << "Debug: hello (src/a.cpp:12, void f())";
        QTest::newRow("info") << int(QtInfoMsg) << true << "hello" << "INF: hello (src/a.cpp:12, void f())" << "Info: hello (src/a.cpp:12, void f())";
        QTest::newRow("warning") << int(QtWarningMsg) << true << "hello" << "WRN: hello (src/a.cpp:12, void f())" << "Warning: hello (src/a.cpp:12, void f())";
        QTest::newRow("critical") << int(QtCriticalMsg) << true << "hello" << "CRT: hello (src/a.cpp:12, void f())" << "Critical: hello (src/a.cpp:12, void f())";
        QTest::newRow("console only") << int(QtWarningMsg) << false << "hello" << "WRN: hello (src/a.cpp:12, void f())" << QString();
        // A context with no file, line or function is rendered as "(:0, )".
        QTest::newRow("no position") << -1 << true << "hello" << "DBG: hello (:0, )" << "Debug: hello (:0, )";
        // Placeholders inside the text (escaped URLs, percentages) are message text, not fields.
        QTest::newRow("percent signs in text") << int(QtDebugMsg) << true << "get http://h/a%2Fb %1 100%"
                                               << "DBG: get http://h/a%2Fb %1 100% (src/a.cpp:12, void f())"
                                               << "Debug: get http://h/a%2Fb %1 100% (src/a.cpp:12, void f())";
    }

    // Calls the handler directly rather than through qDebug, so type and context come straight
    // from the row.
    void lineFormats()
    {
        QFETCH(int, type);
        QFETCH(bool, toFile);
        QFETCH(QString, message);
        QFETCH(QString, console);
        QFETCH(QString, file);
        debugToFile = toFile;
        {
            // The capture scope closes before anything is read, so stderr is flushed and restored
            // first.
            StderrCapture cap(m_console);
            if (type < 0) {
                QMessageLogContext none;
                messageHandler(QtDebugMsg, none, message);
            } else {
                QMessageLogContext ctx("src/a.cpp", 12, "void f()", "default");
                messageHandler(QtMsgType(type), ctx, message);
            }
        }
        // Exactly one console line per call, with nothing else written to stderr.
        QCOMPARE(readLines(m_console), QStringList{console});
        if (file.isNull())
            QVERIFY(!QFile::exists(m_log));
        else
            QCOMPARE(readLines(m_log), QStringList{file});
    }

    // The program's own messages carry no source position: the build records none.
    void ownMessagesCarryNoPosition()
    {
        debugToFile = true;
        // Installed as the Qt handler, qDebug and qWarning pass it whatever context the build
        // gives them. The previous handler is restored before comparing, so later test output does
        // not go through this one.
        const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
        {
            StderrCapture cap(m_console);
            qDebug() << "Check for other instances";
            // QDebug quotes strings and separates arguments with spaces, which the expected "port
            // \"COM3\" 7" depends on.
            qWarning() << "port" << QStringLiteral("COM3") << 7;
        }
        qInstallMessageHandler(previous);
        QCOMPARE(readLines(m_console),
                 (QStringList{"DBG: Check for other instances (:0, )", "WRN: port \"COM3\" 7 (:0, )"}));
        QCOMPARE(readLines(m_log),
                 (QStringList{"Debug: Check for other instances (:0, )", "Warning: port \"COM3\" 7 (:0, )"}));
    }

    void banners()
    {
        debugToFile = true;
        logStartBanner();
        writeLogFile("Debug: x (:0, )\n");
        logStopBanner();
        logStartBanner();  // a second run appends
        const QStringList lines = readLines(m_log);
        // Three banner lines for each of the start, stop and second start, plus the one written
        // line, make ten. The banners sit at 0-2, 4-6 and 7-9, with their text on 1, 5 and 8, and
        // the written line is at 3.
        QCOMPARE(lines.size(), 10);
        QVERIFY(lines.at(1).startsWith("Lumeroc started: "));
        QVERIFY(lines.at(5).startsWith("Lumeroc stopped: "));
        QVERIFY(lines.at(8).startsWith("Lumeroc started: "));
        for (int i : {1, 5, 8}) {
            // Each rule is '=' repeated to the width of the text line it frames.
            QCOMPARE(lines.at(i - 1), QString(lines.at(i).size(), '='));
            QCOMPARE(lines.at(i + 1), QString(lines.at(i).size(), '='));
        }
        QCOMPARE(lines.at(3), QStringLiteral("Debug: x (:0, )"));
        // The date is the toolkit's text format.
        const QString date = lines.at(1).mid(QStringLiteral("Lumeroc started: ").size());
        // Parsing with Qt::TextDate succeeds only if the stamp after the label is in that format.
        QVERIFY(QDateTime::fromString(date, Qt::TextDate).isValid());
    }

    // debugToFile is still false from init, so banners and direct writes must create no file at
    // all.
    void nothingWithoutFileLogging()
    {
        logStartBanner();
        writeLogFile("x\n");
        logStopBanner();
        QVERIFY(!QFile::exists(m_log));
    }

    void unwritableLogFileIsQuiet()
    {
        debugToFile = true;
        // Writes to the log must fail here; the console must still get each line once, with
        // nothing extra on stderr.
        setLogFilePath(m_dir->path());  // a folder cannot be opened as a file
        {
            StderrCapture cap(m_console);
            QMessageLogContext ctx;
            messageHandler(QtWarningMsg, ctx, QStringLiteral("one"));
            messageHandler(QtWarningMsg, ctx, QStringLiteral("two"));
        }
        QCOMPARE(readLines(m_console), (QStringList{"WRN: one (:0, )", "WRN: two (:0, )"}));
    }

    // Four threads each write 300 long lines at once to both outputs. A line that is split, merged
    // or mixed with another thread's text breaks either the count or the pattern.
    void threadsNeverInterleave()
    {
        debugToFile = true;
        const int threads = 4;
        const int perThread = 300;
        const QString payload(120, QLatin1Char('x'));
        {
            StderrCapture cap(m_console);
            std::vector<std::unique_ptr<QThread>> pool;
            for (int t = 0; t < threads; ++t) {
                pool.emplace_back(QThread::create([t, payload] {
                    // The context's line is set to the thread index, so the text's T<n> and the
                    // position must agree.
                    QMessageLogContext ctx("t.cpp", t, "run", "default");
                    for (int i = 0; i < perThread; ++i)
                        messageHandler(QtDebugMsg, ctx, QStringLiteral("T%1 %2 ").arg(t).arg(i) + payload);
                }));
                pool.back()->start();
            }
            for (auto& th : pool)
                QVERIFY(th->wait(30000));
        }
        // \1 requires the digit after T to equal the number after "t.cpp:", and x{120} requires
        // the whole payload within one line.
        const QRegularExpression consoleLine(QStringLiteral("^DBG: T(\\d) \\d+ x{120} \\(t\\.cpp:\\1, run\\)$"));
        const QRegularExpression fileLine(QStringLiteral("^Debug: T(\\d) \\d+ x{120} \\(t\\.cpp:\\1, run\\)$"));
        const QStringList c = readLines(m_console);
        const QStringList f = readLines(m_log);
        // Equal counts catch lines that were lost and lines run together without a newline.
        QCOMPARE(c.size(), threads * perThread);
        QCOMPARE(f.size(), threads * perThread);
        for (const QString& l : c)
            QVERIFY2(consoleLine.match(l).hasMatch(), qPrintable(l));
        for (const QString& l : f)
            QVERIFY2(fileLine.match(l).hasMatch(), qPrintable(l));
    }

    // qFatal ends the process, so it runs in a child: this binary restarted with
    // LM_FATAL_CHILD_LOG set, which main checks before QTest runs. The child must print the FAT
    // line, never reach the text after qFatal, and leave exactly one Fatal line in the log.
    void fatalWritesItsLineThenEnds()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LM_FATAL_CHILD_LOG", m_log);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(30000));
        // qFatal normally aborts, which QProcess reports as CrashExit; a non-zero exit code is
        // accepted as well.
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(err.contains("FAT: the end (:0, )\n"), qPrintable(err));
        QVERIFY(!err.contains("not reached"));
        const QStringList lines = readLines(m_log);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first(), QStringLiteral("Fatal: the end (:0, )"));
    }
};

int main(int argc, char** argv)
{
    // Runs before any QCoreApplication exists, so only the handler setup and qFatal take place in
    // the child.
    const QByteArray fatalLog = qgetenv("LM_FATAL_CHILD_LOG");
    if (!fatalLog.isEmpty()) {
        setLogFilePath(QString::fromLocal8Bit(fatalLog));
        debugToFile = true;
        qInstallMessageHandler(messageHandler);
        qFatal("the end");
        // The parent checks that this text is absent, which shows that qFatal did not return.
        std::fprintf(stderr, "not reached\n");
        return 0;
    }
    QCoreApplication app(argc, argv);
    LoggingTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_logging.moc"
