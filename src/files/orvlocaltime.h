#ifndef ORVLOCALTIME_H
#define ORVLOCALTIME_H

#include <QDate>
#include <QHash>
#include <QTime>
#include <QtGlobal>

#include <vector>

// Local dates and times of an imported file's lines to milliseconds since the epoch: exactly what
// QDate::fromString(dateText, "dd.MM.yyyy") and QDateTime(date, time, Qt::LocalTime) give, line by
// line, without their cost (Qt asks the C library for each conversion, and the library rereads the
// zone file every time).
//
// The offset from UTC is found once per local hour, from the zone's own offsets. An hour that a
// change of offset touches (times that occur twice, or never) still goes through Qt, as the line
// always did: for a time that occurs twice the C library takes the offset of its own previous
// conversion, which is the one QDate::fromString makes of the date's midnight (or, when that
// midnight occurs twice itself, the previous line's), so those calls are made again first.
// One object per file, used by one thread, for the lines in file order.
class OrvLocalTime
{
public:
    OrvLocalTime();

    // `date` is what QDate::fromString makes of `dateText`. False when the date or the time is
    // invalid, or the local time does not exist (a clock change skipped it): then QDateTime is
    // invalid too.
    bool toMSecs(const QDate& date, const QTime& time, QLatin1String dateText, qint64* ms);

    // The conversion as Qt makes it, for the hours a clock change touches.
    static bool viaQDateTime(const QDate& date, const QTime& time, qint64* ms);

private:
    struct Piece
    {
        qint64 start;   // UTC seconds from which the offset holds
        qint64 offset;  // seconds east of UTC
    };
    bool hourOffset(qint64 hourKey, qint64* offset);
    bool findHourOffset(qint64 hourStart, qint64* offset);
    bool offsetAt(qint64 utc, qint64* offset);
    bool sampledOffsetAt(qint64 utc, qint64* offset);

    qint64 m_lastKey = 0;
    qint64 m_lastOffset = 0;
    bool m_lastKnown = false;  // m_lastKey holds a fast offset
    QHash<qint64, qint64> m_hours;    // local hour -> offset, or kNoOffset for QDateTime's own way
    QHash<qint64, qint64> m_samples;  // UTC hour -> the zone's offset there
    std::vector<Piece> m_pieces;
    // The last line converted here without QDateTime, which QDateTime would have converted.
    QDate m_pendingDate;
    QTime m_pendingTime;
    bool m_pending = false;
};

#endif // ORVLOCALTIME_H
