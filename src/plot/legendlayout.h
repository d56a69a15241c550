#pragma once
// Geometry of the legend drawn inside the canvas. The library's grid sizes the legend box
// from its entries alone, so a long entry (a curve title with its leakage rate) pushes the
// box out of the canvas; these rules fit it in: fewer columns, then entries broken into lines.

#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class QFont;

namespace legendlayout
{
// Width of one row of the grid with that many columns, as the library's grid measures it:
// each column as wide as its widest entry (entries fill the rows left to right).
int rowWidth(const QVector<QSize>& entries, int columns, int spacing, int margin);

// Size of the grid with that many columns.
QSize gridSize(const QVector<QSize>& entries, int columns, int spacing, int margin);

// The columns the library's grid uses in a box of that width: it adds columns while the row
// still fits (at most maxColumns, 0 meaning one per entry), and never goes below one.
int columnsForWidth(const QVector<QSize>& entries, int maxColumns, int spacing, int margin,
                    int width);

// The columns for a box at most `width` wide whose own width gives the grid the same count
// again, so that the grid lays its entries out in the box it is given.
int fittedColumns(const QVector<QSize>& entries, int maxColumns, int spacing, int margin,
                  int width);

// The room the legend box may take: the canvas less the border distance on every side.
QRect room(const QRectF& canvasRect, int distance);

// The box of that size where the alignment puts it in the canvas (the library's rule), then
// moved into the room; a box taller than the room keeps its top inside.
QRect place(const QSize& size, Qt::Alignment alignment, const QRectF& canvasRect, int distance);

// The text broken into lines at most `width` wide in that font: at blanks where a line can
// break there, inside a word that is wider than the line alone. Lines end without blanks.
QString wrapText(const QString& text, const QFont& font, int width);
}
