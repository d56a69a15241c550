#include "messagehandler.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

bool debugToFile = false;

namespace {

// One lock for console and file, so lines from different threads never interleave.
QMutex& outputLock()
{
    static QMutex lock;
    return lock;
}

QString& logPathOverride()
{
    static QString path;
    return path;
}

// Set while this thread is inside the handler: a message raised by the toolkit while we
// write (a file that cannot be opened, say) must not come back in.
thread_local bool t_inHandler = false;

// Marks this thread as writing for the lifetime of the scope (the banners take the lock too).
struct WritingScope
{
    WritingScope() { t_inHandler = true; }
    ~WritingScope() { t_inHandler = false; }
};

void appendLocked(const QString& text)
{
    if (!debugToFile)
        return;
    const QString path = logFilePath();
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;  // the text is lost; the next line tries again
    f.write(text.toLocal8Bit());
    f.close();
}

void writeBanner(const char* format)
{
    if (!debugToFile)
        return;
    const QString t = QString::fromLatin1(format).arg(QDateTime::currentDateTime().toString(Qt::TextDate));
    const QString s(t.size(), QLatin1Char('='));
    WritingScope writing;
    QMutexLocker locker(&outputLock());
    appendLocked(s + QLatin1Char('\n'));
    appendLocked(t + QLatin1Char('\n'));
    appendLocked(s + QLatin1Char('\n'));
}

} // namespace

QString logFilePath()
{
    if (!logPathOverride().isEmpty())
        return logPathOverride();
    const QStringList docs = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        return QString();
    return docs.first() + QStringLiteral("/Lumeroc.log");
}

void setLogFilePath(const QString& path)
{
    logPathOverride() = path;
}

void writeLogFile(const QString& text)
{
    if (!debugToFile)
        return;
    WritingScope writing;
    QMutexLocker locker(&outputLock());
    appendLocked(text);
}

void logStartBanner()
{
    writeBanner("Lumeroc started: %1");
}

void logStopBanner()
{
    writeBanner("Lumeroc stopped: %1");
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray m = message.toLocal8Bit();
    if (t_inHandler) {
        // Raised by our own writing: console only, and never through the handler again.
        std::fprintf(stderr, "%s\n", m.constData());
        return;
    }
    // Set until the handler returns; abort() below needs no reset.
    WritingScope writing;

    const char* file = context.file ? context.file : "";
    const char* function = context.function ? context.function : "";
    const char* prefix = nullptr;
    const char* level = "";
    switch (type) {
    case QtDebugMsg:
        prefix = "DBG";
        level = "Debug";
        break;
    case QtInfoMsg:
        prefix = "INF";
        level = "Info";
        break;
    case QtWarningMsg:
        prefix = "WRN";
        level = "Warning";
        break;
    case QtCriticalMsg:
        prefix = "CRT";
        level = "Critical";
        break;
    case QtFatalMsg:
        prefix = "FAT";
        level = "Fatal";
        break;
    }

    {
        QMutexLocker locker(&outputLock());
        if (prefix)
            std::fprintf(stderr, "%s: %s (%s:%u, %s)\n", prefix, m.constData(), file,
                         static_cast<unsigned>(context.line), function);
        std::fflush(stderr);
        if (debugToFile) {
            // A fatal message gets its line too: it is the one that explains the end.
            // One multi-argument pass: a "%2" inside the message must stay as it is.
            appendLocked(QStringLiteral("%1: %2 (%3:%4, %5)\n")
                             .arg(QLatin1String(level), message, QString::fromLocal8Bit(file),
                                  QString::number(context.line), QString::fromLocal8Bit(function)));
        }
    }

    if (type == QtFatalMsg)
        std::abort();
}
