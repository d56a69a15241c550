/*
 * Turns the gauge's counter and maintenance answers into label texts. The pure helpers convert the
 * values, and gaugeCounterRows issues the reads and fills whichever of its labels still exist when
 * an answer arrives.
 */
#include "gaugecounters.h"

#include "answerguard.h"
#include "device.h"

#include <QLabel>

namespace gaugeCounters {

std::optional<quint32> hoursOf(quint32 quarterHours)
{
    if (quarterHours == NoCounter)
        return {};
    // For example, 1001 quarter hours give 250 hours; the remainder is dropped.
    return quarterHours / 4u;
}

Maintenance maintenanceOf(const QList<QPair<QString, int>>& values)
{
    Maintenance m;
    for (const auto& v : values) {
        // A tag holding both letters sets both texts. For example, ("W", 42) gives "42%" and ("A",
        // 9) gives "2".
        if (v.first.contains(QLatin1Char('W')) && v.second != NoWear)
            m.wear = QString::number(v.second) + QLatin1Char('%');
        if (v.first.contains(QLatin1Char('A')))
            m.sinceAdjust = QString::number(v.second / 4);  // truncated toward zero, as the gauge's own display
    }
    return m;
}

}  // namespace gaugeCounters

namespace {
void setText(const QPointer<QLabel>& label, const QString& text)
{
    if (label)
        label->setText(text);
}
}  // namespace

void gaugeCounterRows::readHours(device& dev, QObject* owner) const
{
    // The rows are copied into the callback, so the answer does not depend on this object; each
    // QPointer is null by then if its label has been destroyed.
    const gaugeCounterRows rows = *this;
    // Of the answer, only the total and cathode counters are used; the last two values are
    // ignored.
    dev.readOperatingHours(0, guarded(owner, Q_FUNC_INFO, [rows](QObject*, quint32 total, quint32 cathode, qint8, double) {
                               if (const auto h = gaugeCounters::hoursOf(total))
                                   setText(rows.hours, QString::number(*h));
                               if (const auto h = gaugeCounters::hoursOf(cathode))
                                   for (const QPointer<QLabel>& l : rows.cathodeHours)
                                       setText(l, QString::number(*h));
                           }));
}

void gaugeCounterRows::readMaintenance(device& dev, QObject* owner) const
{
    const gaugeCounterRows rows = *this;
    dev.readPreventiveMaintenance(device::pirani, guarded(owner, Q_FUNC_INFO,
                                                          [rows](QObject*, const QList<QPair<QString, int>>& values) {
                                                              // Both texts default to "-", so an empty answer also
                                                              // overwrites the labels with "-".
                                                              const auto m = gaugeCounters::maintenanceOf(values);
                                                              setText(rows.wear, m.wear);
                                                              setText(rows.sinceAdjust, m.sinceAdjust);
                                                          }));
}
