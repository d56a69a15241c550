/*
 * Turns pasted spreadsheet text into pressure/signal pairs and checks tables before use.
 * parsePaste runs each tab-separated field through a lenient number parser, and checkTable and
 * isWritable decide whether a table may be sent.
 */
#include "aoctable.h"

#include <QStringList>
#include <cmath>

namespace aocTable {

namespace {
double field(QString t)
{
    t = t.toLower();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        t = QStringLiteral("0");
    // The exponent is split off by hand: "5e-3" gives mantissa 5 and exponent -3, rewritten as
    // 0.005 before the final parse. "e+" is looked for first.
    const int e = t.indexOf(QLatin1String("e+")) >= 0 ? t.indexOf(QLatin1String("e+")) : t.indexOf(QLatin1String("e-"));
    if (e >= 0) {
        bool okm = false, oke = false;
        const double m = t.left(e).toDouble(&okm);
        const double x = t.mid(e + 1).toDouble(&oke);
        if (okm && oke)
            t = QString::number(m * std::pow(10.0, x), 'g', 6);
    }
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}
}  // namespace

PasteResult parsePaste(const QString& text, QList<QPair<double, double>>* points)
{
    const QStringList parts = text.split(QLatin1Char('\n'));
    if (parts.size() < 2)
        return PasteResult::NoChange;
    QList<QPair<double, double>> out;
    // The part after the final line feed is never read: "1\t2\n" gives one point, while "1\t2"
    // alone is a single part and gives NoChange.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        QString line = parts[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            line = QStringLiteral("0\t0");
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            return PasteResult::WrongFormat;
        out.append({field(line.left(tab)), field(line.mid(tab + 1))});
    }
    // points is written only when every line has a tab, so WrongFormat leaves it as it was.
    if (points)
        *points = out;
    return PasteResult::Ok;
}

Check checkTable(const Table& t)
{
    if (t.size() < 2)
        return Check::TooFew;
    for (int i = 1; i < t.size(); ++i)
        if (!(t[i].first < t[i - 1].first))
            return Check::WrongOrder;
    return Check::Ok;
}

bool isWritable(const Table& t)
{
    if (t.size() > MaxPoints || checkTable(t) != Check::Ok)
        return false;
    for (const Point& p : t)
        if (std::isnan(p.first) || std::isnan(p.second))
            return false;
    return true;
}

}  // namespace aocTable
