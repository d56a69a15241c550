#pragma once
// One notch of the mouse wheel over a widget, delivered as the window system delivers it: to the
// deepest child under the pointer (a spin box's editor, say), spontaneous, so that what the
// widget leaves alone goes on to its parents.

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest>

// `delta` -120 is one notch towards the user (down a page, a value step down).
inline void turnWheelOver(QWidget* w, int delta = -120)
{
    QWidget* under = w->childAt(w->rect().center());
    if (!under)
        under = w;
    const QPoint at = under->mapFrom(w, w->rect().center());
    QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel);
}
