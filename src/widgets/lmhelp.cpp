/*
 * Finds a help file and opens it. It tries the current language folder, then the English one,
 * under the services' help folder or the application's "help" folder. The first file that exists
 * goes to the services' opener, or to the desktop's handler for its file URL when no opener is
 * set. The language comes from the settings store, or is "en" when there is none.
 */
#include "lmhelp.h"

#include "services.h"
#include "settingsmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QUrl>

namespace {
QString currentLanguage()
{
    const settingsManager* settings = lmServices().settingsStore();
    return settings ? settings->getLanguage() : QStringLiteral("en");
}
}  // namespace

void lmhelp::open(const QString& path)
{
    const QString folder = lmServices().helpFolder;
    const QString base =
        (folder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/help") : folder) + QLatin1Char('/');
    // Example: language "de" and path "/html/index.html" first try base + "de/html/index.html".
    QString candidate = base + currentLanguage() + path;
    if (!QFile::exists(candidate)) {
        qDebug() << Q_FUNC_INFO << "File not found: " << candidate;
        candidate = base + QStringLiteral("en") + path;
    }
    // When neither file exists, nothing is opened and only a debug message is written.
    if (!QFile::exists(candidate)) {
        qDebug() << Q_FUNC_INFO << "File not found: " << candidate;
        return;
    }
    const std::function<void(const QString&)> opener = lmServices().helpOpener;
    if (opener)
        opener(candidate);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(candidate));
}

void lmhelp::openHtml()
{
    open(QStringLiteral("/html/index.html"));
}

void lmhelp::openPdf()
{
    open(QStringLiteral("/pdf/Manual.pdf"));
}

void lmhelp::handleDialogKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        openHtml();
    // The event is accepted for every key, F1 included.
    event->accept();
}

