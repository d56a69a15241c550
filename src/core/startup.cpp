/*
 * Start-up helpers that need no main window. They pick the file to open from the command line,
 * copy delivered files into a folder, find and install a translation, join style sheets, add ports
 * to a stored interface list and clear a lock file a dead process left. The functions share no
 * state and need no order of calls. Failures show as a false result, an unchanged input or debug
 * output.
 */
#include "startup.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTranslator>
#include <algorithm>

QString startupFileArgument(const QStringList& arguments)
{
    // Once "--" is seen, every later argument counts as positional, even one starting with '-':
    // for {"app", "--", "-x"} the result is "-x".
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && a.startsWith(QLatin1Char('-')))
            continue;
        return a;
    }
    return QString();
}

void copyDeliveredFirmware(const QString& sourceFolder, const QString& targetFolder)
{
    qDebug() << sourceFolder << targetFolder;
    const QDir src(sourceFolder);
    if (!src.exists())
        return;
    const QDir dst(targetFolder);
    // Only files are listed. Subfolders are left out, and so are hidden files, since QDir::Hidden
    // is not passed.
    const QStringList files = src.entryList(QDir::Files);
    for (const QString& f : files) {
        const QString to = dst.filePath(f);
        // A file already in the target is never replaced, and a failed copy is not reported.
        if (!QFile::exists(to))
            QFile::copy(src.filePath(f), to);
    }
}

bool loadTranslation(QTranslator& translator, const QString& name, const QString& appDir, bool resourceFallback)
{
    const QString local = appDir + QStringLiteral("/translations/");
    const QString resources = QStringLiteral(":/translations/");
    QString folder;
    if (QFile::exists(local + name)) {
        folder = local;
        qDebug() << "Translation" << name << "found in /translations/";
    } else if (resourceFallback && QFile::exists(resources + name)) {
        folder = resources;
        qDebug() << "Translation" << name << "found in :/translations/";
    } else if (!resourceFallback) {
        qDebug() << "Translation" << name << "not found in /translations/";
        return false;
    } else {
        qDebug() << "Translation" << name << "not found";
    }
    if (folder.isEmpty() || !translator.load(name, folder)) {
        qDebug() << "Translation" << name << "loading failed";
        return false;
    }
    qDebug() << "Translation" << name << "loaded";
    // The translator's address is what gets installed, so the caller's object must stay alive
    // while it is in use.
    if (!QCoreApplication::installTranslator(&translator)) {
        qDebug() << "Translation" << name << "installation failed";
        return false;
    }
    qDebug() << "Translation" << name << "installed";
    return true;
}

namespace {

QString sheetText(QFile& f)
{
    QByteArray data = f.readAll();
    // Everything from the first NUL byte on is dropped before the bytes are decoded as UTF-8.
    const int zero = data.indexOf('\0');
    if (zero >= 0)
        data.truncate(zero);
    return QString::fromUtf8(data);
}

} // namespace

QString combinedStyleSheet(const QString& current, const QString& baseSheetPath, const QString& editionSheetPath,
                           bool* applied)
{
    QFile edition(editionSheetPath);
    QFile base(baseSheetPath);
    const bool editionOpen = edition.open(QIODevice::ReadOnly);
    const bool baseOpen = base.open(QIODevice::ReadOnly);
    if (applied)
        *applied = editionOpen && baseOpen;
    if (!editionOpen || !baseOpen)
        return current;
    // The edition sheet comes last, so among rules of equal weight its own win over the base
    // sheet's.
    return current + sheetText(base) + sheetText(edition);
}

QString enableExtraPorts(const QString& stored, const QStringList& extraPorts)
{
    QStringList entries = stored.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString port : extraPorts) {
        port = port.trimmed();
        if (port.isEmpty())
            continue;
        // For port " /dev/ttyS1 " the key is "SP#/dev/ttyS1:". The trailing ':' keeps it from
        // matching an entry for /dev/ttyS10. A port named twice is added once, because the second
        // sees the first's entry.
        const QString key = QStringLiteral("SP#") + port + QLatin1Char(':');
        const bool known = std::any_of(entries.cbegin(), entries.cend(),
                                       [&](const QString& e) { return e.startsWith(key); });
        if (!known)
            entries.append(key + QStringLiteral("1:0"));
    }
    return entries.join(QLatin1Char(';'));
}

bool clearStaleLockFile(const QString& lockFile, int staleMs)
{
    if (!QFileInfo::exists(lockFile))
        return true;
    QLockFile lock(lockFile);
    // A live holder keeps an advisory lock on the file, so only a dead one's file is removed.
    lock.setStaleLockTime(staleMs);
    // With the stale time set, tryLock may delete a file whose holder is gone and take it over.
    if (!lock.tryLock(2 * staleMs)) {
        qWarning() << "Lock file still held:" << lockFile << lock.error();
        return false;
    }
    lock.unlock();
    return true;
}
