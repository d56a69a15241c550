#ifndef ORVLOCALTIME_H
#define ORVLOCALTIME_H

#include <QDate>
#include <QHash>
#include <QTime>
#include <QtGlobal>

#include <vector>

// Local dates and times of an imported file's lines to milliseconds since the epoch, in the zone
// of the process, without asking Qt per line (Qt asks the C library for each conversion, and the
// library rereads the zone file every time).
//
// The offset from UTC is found once per local hour, from the zone's own offsets. Where a change
// of offset touches a local time, the rule is this file's own, decided from the lines' order:
// - a time that occurs twice (a clock turned back) takes its first occurrence, unless the file
//   shows the repeat: the line before was the first occurrence of a later time of the same
//   repeat, the two steps before it went forward at one pace (to the second, shorter than the
//   repeat), and the second occurrence follows it at that pace; the lines after it go on in the
//   second occurrence while their local time does not step back. Lines out of order, or a single
//   pass, keep the first;
// - a time that never occurs (a clock that was not put forward) takes the offset in force before
//   the change.
// One object per file, used by one thread, for the lines in file order; restart() before reading
// the lines again.
class OrvLocalTime
{
public:
    OrvLocalTime();

    // Forgets the lines converted so far.
    void restart();

    // False when the date or the time is invalid.
    bool toMSecs(const QDate& date, const QTime& time, qint64* ms);

    // The conversion as Qt makes it, used for dates where Qt has rules of its own.
    static bool viaQDateTime(const QDate& date, const QTime& time, qint64* ms);

private:
    struct Piece
    {
        qint64 start;   // UTC seconds from which the offset holds
        qint64 offset;  // seconds east of UTC
    };
    enum HourKind { OneOffset, Changes, QtsWay };
    struct Hour
    {
        HourKind kind = QtsWay;  // Changes: the pieces are in m_changes
        qint64 offset = 0;       // OneOffset: every local time of the hour occurs once, at this offset
    };
    Hour hour(qint64 hourKey);
    Hour classify(qint64 hourKey);
    bool findPieces(qint64 hourStart);
    bool offsetAt(qint64 utc, qint64* offset);
    bool sampledOffsetAt(qint64 utc, qint64* offset);
    qint64 atChange(const std::vector<Piece>& pieces, qint64 wallMs, int* occurs, qint64* span, int* pass);
    void remember(qint64 wallMs, qint64 utcMs, qint64 span, int pass);

    qint64 m_lastKey = 0;
    Hour m_lastHour;
    bool m_lastKnown = false;  // m_lastKey holds m_lastHour
    QHash<qint64, Hour> m_hours;                      // local hour -> what holds in it
    QHash<qint64, std::vector<Piece>> m_changes;      // local hour -> the offsets around it
    QHash<qint64, qint64> m_samples;                  // UTC hour -> the zone's offset there
    std::vector<Piece> m_pieces;

    // The lines converted before, in file order: what decides a time that occurs twice.
    struct Previous
    {
        int lines = 0;     // how many lines were converted (counted up to 3)
        qint64 wallMs = 0;
        qint64 utcMs = 0;
        qint64 span = 0;   // the change whose repeated times it is in (its UTC start), if any
        int pass = 0;      // 0 the first occurrence, 1 the second
        qint64 step = 0;       // its time minus the one of the line before it
        qint64 stepBefore = 0; // the step before that
    };
    Previous m_previous;
};

#endif // ORVLOCALTIME_H
