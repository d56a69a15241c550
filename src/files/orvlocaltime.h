#ifndef ORVLOCALTIME_H
#define ORVLOCALTIME_H

#include <QDate>
#include <QHash>
#include <QTime>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <vector>

// Local dates and times of an imported file's lines to milliseconds since the epoch, in the zone
// of the process, without asking Qt per line (Qt asks the C library for each conversion, and the
// library rereads the zone file every time).
//
// The offset from UTC is found once per local hour, from the zone's own offsets. Where a change
// of offset touches a local time, a line leaves the zone's offset only where the file shows what
// the logger's clock did. A logger is steady when its steps (a time written twice is no step)
// differ by a second or two at most; its pace is its step.
// - A time that occurs twice (a clock turned back) takes its first occurrence, unless the logger
//   turned its clock back there: its local time steps back to, or repeats, a time of the first
//   pass written among its last few lines, and
//   - the steps after it show the pace: this line's second occurrence, the next few lines and the
//     latest time of the first pass make one steady run, whatever came before (one line, a pause,
//     a swapped pair). Only the next line may lie before this one, and is then the first pass's
//     last line when its first occurrence fits there; a time comes again only right after itself.
//     A first line of the repeat whose next line is such a last line counts too. A line whose
//     first occurrence fills a one-line gap just before the first pass's latest, or is that
//     latest or the line before it while the next line repeats it, is of the first pass: the
//     clock turned back after it.
//   - or, failing such a run, the line before was of the first pass and the logger is steady at
//     the step to this line's second occurrence, or steady before and after it (a pause).
//   From there the lines take the second occurrence until their local time leaves the repeated
//   times, in whatever order. A line of that repeat read later cannot be placed: it takes the
//   first occurrence and is marked unsure.
// - A time that never occurs takes the offset in force before the change.
// - A steady logger that passes at its pace through the times a clock put forward skips, or that
//   enters the times a clock turned back repeats from a line before them, goes through them at
//   the pace of its step into them and leaves them at that pace without stepping back (nor back
//   into them with the next line), did not change its clock: its lines keep the offset before the
//   change until its local time jumps by the change (a step of its pace plus the change), or the
//   zone agrees with that offset again. A file that starts inside the repeated times shows
//   neither, nor does a pause or a new pace inside them (the clock may have turned back there):
//   the lines there take the first occurrence, the lines after them the zone's offset.
// Lines out of order, steps that differ, and a change of a second or two (a leap second) keep the
// rules for single lines.
// One object per file, used by one thread, for the lines in file order; restart() before reading
// the lines again.
class OrvLocalTime
{
public:
    OrvLocalTime();

    // Forgets the lines converted so far.
    void restart();

    // Takes the next line's date and time; false when either is invalid (the line has no time and
    // takes no place in the order).
    bool put(const QDate& date, const QTime& time);
    // There are no more lines: the lines held back for the ones after them are decided.
    void finish();
    // The time of the next line put, in file order, once it is decided; `unsure` when its time
    // occurs twice at a change the file shows and its order cannot tell which occurrence it is.
    bool take(qint64* ms, bool* unsure);
    // The lines put and not yet taken.
    int held() const { return int(m_waiting.size() + m_ready.size() - m_readyHead); }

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
    // A line waiting for its decision.
    struct Line
    {
        qint64 wallMs = 0;
        qint64 key = 0;          // its local hour
        qint64 qtMs = 0;         // the conversion by Qt's rules, where those decide
        bool viaQt = false;
        bool lastOfFirst = false;  // of a repeat the file shows: the first pass's last line, written late
    };
    // Where a local time lies among the zone's offsets.
    struct Place
    {
        int occurs = 1;          // 0, 1 or 2 times
        qint64 onceMs = 0;       // occurs once: its time
        qint64 before = 0;       // occurs never or twice: the offsets before and after the change
        qint64 after = 0;
        qint64 change = 0;       //   and its UTC start
        qint64 repeatEndMs = 0;  // twice: the local time where the repeated times end
    };
    struct Ready
    {
        qint64 ms;
        bool unsure;
    };

    Hour hour(qint64 hourKey);
    Hour classify(qint64 hourKey);
    bool findPieces(qint64 hourStart);
    bool offsetAt(qint64 utc, qint64* offset);
    bool sampledOffsetAt(qint64 utc, qint64* offset);
    Place place(const Line& line);
    bool decideFirst(bool atEnd);
    enum class Turn { Stays, Back, Wait };
    Turn turnedBack(const Place& at, bool atEnd);
    enum class Run { None, TurnsBack, EndsFirstPass };
    Run steadyRun(const Place& at, qint64 frontMs, bool lastOfFirst);
    bool occursAt(const Place& at, qint64 wallMs, qint64 offset) const;
    void remember(qint64 wallMs, qint64 utcMs, const Place* repeat, int pass);
    bool shown(qint64 change) const;

    qint64 m_lastKey = 0;
    Hour m_lastHour;
    bool m_lastKnown = false;  // m_lastKey holds m_lastHour
    QHash<qint64, Hour> m_hours;                      // local hour -> what holds in it
    QHash<qint64, std::vector<Piece>> m_changes;      // local hour -> the offsets around it
    QHash<qint64, qint64> m_samples;                  // UTC hour -> the zone's offset there
    std::vector<Piece> m_pieces;

    std::vector<Line> m_waiting;     // put, not decided: a line that needs the lines after it, and those
    std::vector<Ready> m_ready;      // decided, not taken
    size_t m_readyHead = 0;

    // The lines decided before, in file order.
    struct Previous
    {
        int lines = 0;          // 0 before the first line, then 1
        qint64 wallMs = 0;
        qint64 utcMs = 0;
        int steps = 0;          // steps to a later time seen (counted up to 2)
        qint64 pace = 0;        // the last of them
        qint64 paceBefore = 0;  // the one before
        bool inRepeat = false;  // its time occurs twice: at `repeat`, the occurrence `pass` (0, 1)
        Place repeat;
        int pass = 0;
        // its first pass through `repeat`: entered from a line before the repeated times, and
        // stepped back since; the step into it, and whether every step since was that step
        bool entered = false;
        bool steppedBack = false;
        qint64 entryStep = 0;
        bool onePace = false;
    };
    Previous m_previous;
    // The last lines decided, line n at n % kRecent.
    struct Recent
    {
        qint64 wallMs;
        qint64 utcMs;
        qint64 firstPassOf;  // at the first occurrence of a time that occurs twice: that change's UTC
                             // start; else kNoRepeat
    };
    static constexpr unsigned kRecent = 4;
    static constexpr qint64 kNoRepeat = std::numeric_limits<qint64>::min();
    Recent m_recent[kRecent] = {};
    quint64 m_decided = 0;  // lines decided since the start
    int recentCount() const { return int(std::min<quint64>(m_decided, kRecent)); }
    // The repeat whose second pass the lines are in.
    struct Turned
    {
        bool active = false;
        qint64 change = 0;
    };
    Turned m_turned;
    // A logger whose clock kept `offset` past a change to `after`.
    struct Kept
    {
        bool active = false;
        qint64 offset = 0;
        qint64 after = 0;
    };
    Kept m_kept;
    std::vector<qint64> m_shown;  // the changes whose repeat the file showed
};

#endif // ORVLOCALTIME_H
