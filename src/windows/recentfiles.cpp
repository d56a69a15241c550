/*
 * Keeps a most-recent-first list of file paths, saved in the settings under one key, and mirrors
 * its first entries onto a fixed set of menu actions. add, remove and clear each build a new list,
 * hand it to store, which cuts it to maxStored paths and writes it, then call updateActions, which
 * reads the list back and sets each action's text, data and visibility. Triggering an action runs
 * open, which either emits openRequested or offers to drop an entry whose file has gone.
 */
#include "recentfiles.h"

#include "userprompt.h"

#include <QAction>
#include <QDebug>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString kKey = QStringLiteral("RecentFiles");
} // namespace

// Creates `shown` actions, each hidden until updateActions fills it; they are parented to
// `parent`, not to this object, and each one passes itself to open.
RecentFiles::RecentFiles(QSettings* store, int shown, QObject* parent)
    : QObject(parent), settings(store)
{
    for (int i = 0; i < shown; ++i) {
        auto* a = new QAction(parent);
        a->setObjectName(QStringLiteral("recentFileAct%1").arg(i));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, a] { open(a); });
        acts.append(a);
    }
}

void RecentFiles::store(const QStringList& list)
{
    // mid(0, maxStored) keeps the first 50 paths, so the oldest drop off; with no settings store
    // the list lives only in memory.
    files = list.mid(0, maxStored);
    if (settings)
        settings->setValue(kKey, files);
}

void RecentFiles::updateActions()
{
    // When a settings store exists, its saved list replaces the in-memory one, so the menu always
    // shows what was written.
    files = settings ? settings->value(kKey).toStringList() : files;
    const int n = qMin(files.size(), acts.size());
    for (int i = 0; i < acts.size(); ++i) {
        QAction* a = acts.at(i);
        if (i < n) {
            a->setText(files.at(i));
            a->setData(files.at(i));
        }
        // With 3 files and 5 actions, actions 0 to 2 show and 3 and 4 are hidden, keeping their
        // old text.
        a->setVisible(i < n);
    }
}

void RecentFiles::add(const QString& path)
{
    QStringList list = files;
    // Removing every copy before prepending keeps each path once, so re-adding a path moves it to
    // the front.
    list.removeAll(path);
    list.prepend(path);
    store(list);
    updateActions();
}

void RecentFiles::remove(const QString& path)
{
    QStringList list = settings ? settings->value(kKey, files).toStringList() : files;
    list.removeOne(path);
    store(list);
    updateActions();
}

void RecentFiles::clear()
{
    store(QStringList());
    updateActions();
}

void RecentFiles::open(QAction* action)
{
    if (!action) {
        qDebug() << "void MainWindow::openRecentFile()"
                 << "*action==nullptr";
        return;
    }
    // The path comes from the action's data, not from its text.
    const QString path = action->data().toString();
    if (QFileInfo::exists(path)) {
        Q_EMIT openRequested(path);
        return;
    }
    UserPrompt::Question q;
    q.text = tr("Recent File List Error");
    q.informativeText = tr("The file doesn't exist anymore. Remove entry from recent file list?");
    q.defaultButton = QMessageBox::Yes;
    // Only an explicit Yes removes the entry; any other answer leaves the list as it is.
    if (UserPrompt::instance()->ask(nullptr, q) == QMessageBox::Yes)
        remove(path);
}
