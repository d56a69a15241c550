#pragma once
// Runs one shell script with administrator rights through the elevation tool, bounded in time and
// without blocking. The script runs in a session and process group of its own under `timeout`,
// inside the elevated command: at the time limit the elevated side kills the whole group, the
// script and whatever it started alike, which this unprivileged program could not do. The outcome
// is reported once the elevation tool has ended, and so never while anything of that group runs.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QProcess;

class elevatedScript : public QObject
{
    Q_OBJECT

public:
    // The elevation tool: its program and the arguments that come before the command. It reads the
    // password as the first line of its standard input. An empty program runs the command itself,
    // and nothing is written to its standard input.
    struct tool
    {
        QString program;
        QStringList arguments;
    };
    // "sudo": always asks (-k), so the password typed is the one that counts; reads it from
    // standard input (-S); no prompt text mixed into the error output (-p "").
    static tool sudo();

    enum class outcome { notStarted, succeeded, failed, timedOut };

    explicit elevatedScript(const tool& elevation = sudo(), QObject* parent = nullptr);
    ~elevatedScript() override;

    // The program and arguments that run "sh script" bounded by limitMs, in a group of its own.
    static QStringList command(const tool& elevation, const QString& script, int limitMs);

    // The limit of the start and of the script's run (at least 1 ms).
    void setTimeLimit(int ms);
    // Starts "sh script" in folder. The password reaches the tool on its standard input only.
    void start(const QString& folder, const QString& script, const QByteArray& password);
    // Gives up a running attempt without a report: the tool is asked to end (it passes that on),
    // and the limit inside ends the group in any case.
    void abandon();
    bool isRunning() const;
    QByteArray readAllStandardError();

Q_SIGNALS:
    void standardErrorReady();
    // Once per start.
    void done(elevatedScript::outcome result);

private:
    void started();
    void finished();
    void report(outcome result);
    void stopTool();

    tool elevation;
    int limitMs = 30000;
    QPointer<QProcess> process;
    QByteArray pendingPassword;
    QTimer startLimit;
    // Only when the tool itself hangs: the limit inside should have ended everything long before.
    QTimer backstop;
    QElapsedTimer running;
    bool reported = true;
    bool toolStopped = false;
};

Q_DECLARE_METATYPE(elevatedScript::outcome)
