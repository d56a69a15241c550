// libFuzzer target: pasted table text must never crash or hang the reader, and what it reads
// must pass through the table checks without trouble.
#include "aoctable.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QList<QPair<double, double>> points;
    const auto r = aocTable::parsePaste(text, &points);
    if (r != aocTable::PasteResult::Ok && !points.isEmpty())
        std::abort();  // a refused paste hands back nothing
    if (points.size() > text.count(QLatin1Char('\n')))
        std::abort();  // one point per ended line at most
    aocTable::Table t;
    for (const auto& p : points)
        t.append({float(p.first), float(p.second)});
    aocTable::checkTable(t);
    aocTable::isWritable(t);
    return 0;
}
