#include "elevatedscript.h"

#include <QDebug>
#include <QProcess>

namespace {
// Time the tool may take beyond the limit (authentication, the group's end) before it is stopped.
constexpr int toolGraceMs = 15000;
// After SIGTERM, the time the tool gets before SIGKILL.
constexpr int killGraceMs = 3000;

QString seconds(int ms)
{
    if (ms % 1000 == 0)
        return QString::number(ms / 1000) + QLatin1Char('s');
    return QString::number(ms / 1000.0, 'f', 3) + QLatin1Char('s');
}
}  // namespace

elevatedScript::tool elevatedScript::sudo()
{
    return {QStringLiteral("sudo"), {QStringLiteral("-k"), QStringLiteral("-S"), QStringLiteral("-p"), QString()}};
}

QStringList elevatedScript::command(const tool& elevation, const QString& script, int limitMs)
{
    // setsid: a session and process group of its own, so nothing of it stays with the tool's
    // terminal; --wait keeps the tool waiting for it. timeout -s KILL: at the limit SIGKILL goes
    // to the whole group at once, so neither the script nor a child can ignore or outlive it.
    QStringList cmd = elevation.arguments;
    cmd << QStringLiteral("setsid") << QStringLiteral("--wait") << QStringLiteral("timeout") << QStringLiteral("-s")
        << QStringLiteral("KILL") << seconds(qMax(1, limitMs)) << QStringLiteral("sh") << script;
    if (elevation.program.isEmpty())
        return cmd;
    return QStringList{elevation.program} + cmd;
}

elevatedScript::elevatedScript(const tool& tool, QObject* parent) : QObject(parent), elevation(tool)
{
    startLimit.setSingleShot(true);
    connect(&startLimit, &QTimer::timeout, this, [this] {
        qDebug() << "elevatedScript: the elevation tool did not start in time";
        stopTool();
        report(outcome::notStarted);
    });
    backstop.setSingleShot(true);
    connect(&backstop, &QTimer::timeout, this, [this] {
        if (!toolStopped) {
            qDebug() << "elevatedScript: the elevation tool did not end after the time limit, stopping it";
            stopTool();
            backstop.start(killGraceMs);
        } else if (process) {
            process->kill();
        }
    });
}

elevatedScript::~elevatedScript()
{
    if (process && process->state() != QProcess::NotRunning) {
        // The process object kills the tool as it goes; the limit inside still ends the group.
        process->disconnect(this);
        process->terminate();
    }
}

void elevatedScript::setTimeLimit(int ms)
{
    limitMs = qMax(1, ms);
}

bool elevatedScript::isRunning() const
{
    return !reported;
}

QByteArray elevatedScript::readAllStandardError()
{
    return process ? process->readAllStandardError() : QByteArray();
}

void elevatedScript::start(const QString& folder, const QString& script, const QByteArray& password)
{
    if (process) {
        process->disconnect(this);
        process->deleteLater();
    }
    reported = false;
    toolStopped = false;
    pendingPassword = password;
    auto* p = new QProcess(this);
    process = p;
    p->setWorkingDirectory(folder);
    connect(p, &QProcess::readyReadStandardError, this, &elevatedScript::standardErrorReady);
    connect(p, &QProcess::started, this, &elevatedScript::started);
    connect(p, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &elevatedScript::finished);
    connect(p, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            report(outcome::notStarted);
    });
    QStringList cmd = command(elevation, script, limitMs);
    const QString program = cmd.takeFirst();
    startLimit.start(limitMs);
    p->start(program, cmd, QIODevice::ReadWrite);
}

void elevatedScript::started()
{
    if (reported) {
        // Given up before it got going: it gets no password and is being stopped.
        process->closeWriteChannel();
        return;
    }
    startLimit.stop();
    running.start();
    if (!elevation.program.isEmpty())
        process->write(pendingPassword + '\n');
    pendingPassword.fill('\0');
    pendingPassword.clear();
    process->closeWriteChannel();
    backstop.start(limitMs + toolGraceMs);
}

void elevatedScript::finished()
{
    Q_EMIT standardErrorReady();  // what came last, before the attempt is judged
    const bool clean = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (clean && !toolStopped)
        report(outcome::succeeded);
    else if (toolStopped || (running.isValid() && running.elapsed() >= limitMs))
        report(outcome::timedOut);
    else
        report(outcome::failed);
}

void elevatedScript::report(outcome result)
{
    if (reported)
        return;
    reported = true;
    startLimit.stop();
    backstop.stop();
    pendingPassword.fill('\0');
    pendingPassword.clear();
    Q_EMIT done(result);
}

void elevatedScript::stopTool()
{
    toolStopped = true;
    if (process && process->state() != QProcess::NotRunning)
        process->terminate();
}

void elevatedScript::abandon()
{
    if (reported)
        return;
    reported = true;
    startLimit.stop();
    backstop.stop();
    stopTool();
}
