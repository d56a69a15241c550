/*
 * Reads the update list and picks what to offer. version turns a dotted decimal text into a
 * QVersionNumber, or a null one. parse scans the text for opening and closing tag pairs and keeps
 * every entry whose version parses. newest keeps only https entries on the list's own host, takes
 * the highest version among them, and returns its address only when that version is above the
 * program's.
 */
#include "updatelist.h"

#include <QRegularExpression>
#include <QVector>

namespace updateList {

QVersionNumber version(const QString& text)
{
    // Anchored and applied to trimmed text: " 2.4 " passes, but "2.4b", "v2" and "2..4" give a
    // null version.
    static const QRegularExpression dotted(QStringLiteral("^\\d+(\\.\\d+)*$"));
    const QString t = text.trimmed();
    if (!dotted.match(t).hasMatch())
        return QVersionNumber();
    QVector<int> segments;
    for (const QString& part : t.split(QLatin1Char('.'))) {
        bool ok = false;
        // A segment too large for int, such as "99999999999", fails here and makes the whole
        // version null.
        const int v = part.toInt(&ok, 10);
        if (!ok)
            return QVersionNumber();
        segments << v;
    }
    return QVersionNumber(segments);
}

QList<Entry> parse(const QString& text)
{
    static const QString open = QStringLiteral("<updateURL version=");
    static const QString close = QStringLiteral("</updateURL>");
    QList<Entry> entries;
    int pos = 0;
    // Each pass adds at most one entry and then moves on, so the budget caps both the work and the
    // list at 1000.
    for (int budget = 1000; budget > 0; --budget) {
        const int start = text.indexOf(open, pos);
        if (start < 0)
            break;
        // The version is the text between "version=" and the first '>' that follows. For
        // "<updateURL version=2.4>ADDRESS</updateURL>" it is "2.4"; a quoted "2.4" fails the
        // pattern, and that entry is skipped.
        const int gt = text.indexOf(QLatin1Char('>'), start + open.size());
        if (gt < 0)
            break;
        const int end = text.indexOf(close, gt + 1);
        if (end < 0)
            break;
        const QVersionNumber v = version(text.mid(start + open.size(), gt - start - open.size()));
        if (!v.isNull())
            entries.append({v, QUrl(text.mid(gt + 1, end - gt - 1), QUrl::TolerantMode)});
        // Searching resumes at the closing tag, so an entry whose version is skipped is still
        // passed over.
        pos = end;
    }
    return entries;
}

QUrl newest(const QList<Entry>& entries, const QVersionNumber& program, const QUrl& list)
{
    QVersionNumber newest;
    QUrl url;
    for (const Entry& e : entries) {
        if (e.url.scheme() != QLatin1String("https") || e.url.host() != list.host())
            continue;  // never offered as a link
        if (QVersionNumber::compare(e.version, newest) >= 0) {  // a later entry of the same version wins
            newest = e.version;
            url = e.url;
        }
    }
    // With entries 2.4 (https, same host) and 2.5 (http), a program at 2.3 gets the 2.4 address. A
    // program at 2.4 gets an empty URL, because an equal version is not newer.
    if (newest.isNull() || QVersionNumber::compare(program, newest) >= 0)
        return QUrl();
    return url;
}

}  // namespace updateList
