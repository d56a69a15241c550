#ifndef ORVFILEFORMAT_H
#define ORVFILEFORMAT_H

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

class lmwData;

// What one value cell of a data line holds.
struct OrvCell
{
    enum Kind {
        Reading,     // a number other than 0: `value`
        UnderRange,  // "Under Range", "ur", "UR", or the number 0 (the gauges' "no valid value")
        OverRange,   // "Over Range", "or", "OR"
        NoReading,   // empty, a word, "nan": nothing is recorded
        TooLarge     // a number beyond the range of double: an error time
    };
    Kind kind = NoReading;
    double value = 0.0;
};

// Classifies a cell as the file holds it (surrounding blanks and a decimal comma allowed).
OrvCell classifyOrvCell(const QByteArray& cell);

// How many lines a curve's samples make room for, once `timedLines` lines that carry a time
// (`timedBytes` with their line ends) are read and `bytesLeft` bytes of the file follow: the rest
// at the mean length of those lines, but never more lines than the rest holds at the shortest
// line that can carry a time for `curves` columns.
qint64 orvExpectedLines(qint64 timedLines, qint64 timedBytes, qint64 bytesLeft, int curves);

// Import of the gauge maker's tab-separated text measurement files (".orv"). Stateless.
class orvFileFormat : public QObject
{
    Q_OBJECT
public:
    explicit orvFileFormat(QObject* parent = nullptr);

    // Most value columns an import accepts (as many as one plot of a measurement file holds).
    static constexpr int maxColumns = 127;
    // Longest line an import takes (512 MiB); a longer one is left out, and the notes say so.
    static constexpr int maxLineBytes = 1 << 29;

    // Appends one plot with one curve per value column to `data`. Returns an empty text on
    // success, "Can not open file", or a text why the file cannot be imported (nothing added),
    // also when its samples do not fit in memory. Curve colours come from the configured line colours.
    static QString read(QString fileName, lmwData* data);
    // Same with the line colours given (colour i of a header's columns is lineColors[i mod size])
    // and the longest line taken.
    static QString read(const QString& fileName, lmwData* data, const QList<QColor>& lineColors,
                        int longestLine = maxLineBytes);
};

#endif // ORVFILEFORMAT_H
