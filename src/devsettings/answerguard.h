#pragma once
// Answers of the gauge arrive later than the request, often after the dialog that asked was
// closed: every answer handler of the settings pages runs through this guard.

#include <QDebug>
#include <QPointer>

// Wraps an answer so that it runs only while `obj` exists; otherwise it logs `where` (the
// callback's name: a literal, or a QByteArray that the wrapper keeps) and "this pointer is
// zero". f gets the object and the answer's arguments.
template <class Obj, class Where, class F>
auto guarded(Obj* obj, Where where, F f)
{
    QPointer<Obj> self(obj);
    return [self, where, f](auto... args) {
        if (!self) {
            qDebug().noquote() << where << "this pointer is zero";
            return;
        }
        f(self.data(), args...);
    };
}
