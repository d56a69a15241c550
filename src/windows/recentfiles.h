#pragma once
// The "Recent Files..." list: paths most recent first under "RecentFiles" in the user settings,
// offered as a fixed set of menu actions.

#include <QObject>
#include <QStringList>

class QAction;
class QSettings;

class RecentFiles : public QObject
{
    Q_OBJECT
public:
    // The menu shows `shown` entries; the store keeps at most maxStored paths.
    static constexpr int maxStored = 50;

    RecentFiles(QSettings* store, int shown, QObject* parent);

    const QList<QAction*>& actions() const { return acts; }
    QStringList list() const { return files; }

    void add(const QString& path);
    void remove(const QString& path);
    void clear();
    void updateActions();

    // The action's path, or asks to drop an entry whose file has gone.
    void open(QAction* action);

Q_SIGNALS:
    void openRequested(QString path);

private:
    void store(const QStringList& list);

    QSettings* settings;
    QList<QAction*> acts;
    QStringList files;
};
