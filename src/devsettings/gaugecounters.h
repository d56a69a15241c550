#pragma once
// The gauge's operating-hours counters and Pirani maintenance values as the information rows of
// the settings dialog and of the device information dialog show them. The gauge counts quarter
// hours; an all-ones counter and a wear of 32767 stand for "no value".

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <optional>

class QLabel;
class QObject;
class device;

namespace gaugeCounters {

constexpr quint32 NoCounter = 0xFFFFFFFFu;
constexpr int NoWear = 32767;

// Whole hours of a quarter-hour counter; nothing for NoCounter.
std::optional<quint32> hoursOf(quint32 quarterHours);

struct Maintenance
{
    QString wear = QStringLiteral("-");         // percent, as "42%"
    QString sinceAdjust = QStringLiteral("-");  // whole hours since the last zero adjustment
};
// The texts of one maintenance answer (tag, value): a tag with "W" is the wear, one with "A" the
// quarter hours since the last zero adjustment; the last of a kind wins. An empty answer, which a
// failed read also gives, leaves "-".
Maintenance maintenanceOf(const QList<QPair<QString, int>>& values);

}  // namespace gaugeCounters

// The labels a dialog shows the counters in (any may be missing) and the reads that fill them.
// An answer that arrives after `owner` is gone only logs.
struct gaugeCounterRows
{
    QPointer<QLabel> hours;
    QList<QPointer<QLabel>> cathodeHours;
    QPointer<QLabel> sinceAdjust;
    QPointer<QLabel> wear;

    // Counter record 0: the total and the cathode hours. A counter without a value leaves its text.
    void readHours(device& dev, QObject* owner) const;
    // The Pirani maintenance values.
    void readMaintenance(device& dev, QObject* owner) const;
};
