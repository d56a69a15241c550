#pragma once
// The update list: "<updateURL version=V>ADDRESS</updateURL>" entries anywhere in a text.

#include <QList>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

namespace updateList {

struct Entry
{
    QVersionNumber version;
    QUrl url;
};

// The entries of a list, at most 1000; a version that is not a dotted number is left out.
QList<Entry> parse(const QString& text);
// "2.4.07" -> 2.4.7; anything but digits and dots gives a null version.
QVersionNumber version(const QString& text);
// The newest entry newer than the program whose address is https on the list's host; empty if none.
QUrl newest(const QList<Entry>& entries, const QVersionNumber& program, const QUrl& listUrl);

}  // namespace updateList
