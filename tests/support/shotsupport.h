#pragma once
// Pictures of widgets for a look, taken by the *_shots programs (see tools/screenshots.sh); the
// test suites themselves take none.

#include <QDebug>
#include <QDir>
#include <QWidget>
#include <QtTest>

// Saves `w` as <folder>/<name>.png once it is on the screen; says which file it wrote or why not.
inline bool saveShot(QWidget* w, const QString& folder, const QString& name)
{
    if (!QTest::qWaitForWindowExposed(w->window())) {
        qWarning().noquote() << name << "never appeared on the screen";
        return false;
    }
    // The first paint after exposure.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!w->grab().save(file)) {
        qWarning().noquote() << "could not write" << file;
        return false;
    }
    qInfo().noquote() << file;
    return true;
}
