#pragma once
// Analog output tables: pasted text and the checks a table must pass before it is used.

#include <QList>
#include <QPair>
#include <QString>

namespace aocTable {

using Point = QPair<float, float>;  // pressure (mbar, or display unit when pasted), signal
using Table = QList<Point>;

// The editor's and the gauge's limit on points.
constexpr int MaxPoints = 64;

enum class PasteResult { Ok, NoChange, WrongFormat };
// Tab-separated lines, each ended by a line feed (text after the last one is ignored); an
// empty line is (0, 0); "," is a decimal point; a field that is no number is 0.
PasteResult parsePaste(const QString& text, QList<QPair<double, double>>* points);

enum class Check { Ok, TooFew, WrongOrder };
// At least two points with strictly falling pressures (NaN fails the order).
Check checkTable(const Table& t);
// A table the gauge may be sent: passes checkTable, at most MaxPoints, no NaN anywhere.
bool isWritable(const Table& t);

}  // namespace aocTable
