/*
 * Computes legend grid geometry the way the grid library does, so a caller can predict and choose
 * its column count. Entries fill rows left to right: entry i sits in column i % columns and row i
 * / columns. Each column is as wide as its widest entry, and each row as high as its tallest.
 * fittedColumns builds on columnsForWidth to find a count that is stable in its own width. room,
 * place and wrapText then keep the box inside the canvas.
 */
#include "legendlayout.h"

#include <QFont>
#include <QStringList>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace legendlayout
{
namespace
{
QVector<int> columnWidths(const QVector<QSize>& entries, int columns)
{
    QVector<int> widths(columns, 0);
    // Example: 5 entries in 2 columns put entries 0, 2 and 4 in column 0 and entries 1 and 3 in
    // column 1.
    for (int i = 0; i < entries.size(); ++i)
        widths[i % columns] = std::max(widths[i % columns], entries.at(i).width());
    return widths;
}

int usableColumns(const QVector<QSize>& entries, int maxColumns)
{
    const int count = entries.size();
    // A maxColumns of 0 or less means one column per entry.
    return maxColumns > 0 ? std::min(maxColumns, count) : count;
}
}

int rowWidth(const QVector<QSize>& entries, int columns, int spacing, int margin)
{
    if (columns < 1)
        return 2 * margin;
    // Example: column widths 30 and 50, spacing 5 and margin 2 give 4 + 5 + 80 = 89.
    int width = 2 * margin + (columns - 1) * spacing;
    for (int w : columnWidths(entries, columns))
        width += w;
    return width;
}

QSize gridSize(const QVector<QSize>& entries, int columns, int spacing, int margin)
{
    if (entries.isEmpty() || columns < 1)
        return QSize();
    // Rounds up: 5 entries in 2 columns need 3 rows.
    const int rows = (entries.size() + columns - 1) / columns;
    QVector<int> heights(rows, 0);
    for (int i = 0; i < entries.size(); ++i)
        heights[i / columns] = std::max(heights[i / columns], entries.at(i).height());
    int height = 2 * margin + (rows - 1) * spacing;
    for (int h : heights)
        height += h;
    return QSize(rowWidth(entries, columns, spacing, margin), height);
}

int columnsForWidth(const QVector<QSize>& entries, int maxColumns, int spacing, int margin,
                    int width)
{
    if (entries.isEmpty())
        return 0;
    const int most = usableColumns(entries, maxColumns);
    if (rowWidth(entries, most, spacing, margin) <= width)
        return most;
    // As the grid does: the first count that no longer fits ends the search.
    for (int columns = 2; columns <= most; ++columns) {
        if (rowWidth(entries, columns, spacing, margin) > width)
            return columns - 1;
    }
    // Returned even when a single column is wider than the box.
    return 1;
}

int fittedColumns(const QVector<QSize>& entries, int maxColumns, int spacing, int margin,
                  int width)
{
    int columns = columnsForWidth(entries, maxColumns, spacing, margin, width);
    // A row of fewer columns can be wider than one of more; the count only falls, and one
    // column always gives itself again.
    while (columns > 1) {
        const int own = rowWidth(entries, columns, spacing, margin);
        const int again = columnsForWidth(entries, maxColumns, spacing, margin, own);
        if (again == columns)
            break;
        columns = std::min(again, columns - 1);
    }
    return columns;
}

QRect room(const QRectF& canvasRect, int distance)
{
    // Ceil on the left and top and floor on the right and bottom round inward. A canvas left of
    // 0.4 with distance 5 gives 6.
    return QRect(QPoint(qCeil(canvasRect.left() + distance), qCeil(canvasRect.top() + distance)),
                 QPoint(qFloor(canvasRect.right() - distance), qFloor(canvasRect.bottom() - distance)));
}

QRect place(const QSize& size, Qt::Alignment alignment, const QRectF& canvasRect, int distance)
{
    QRect box(QPoint(0, 0), size);
    if (alignment & Qt::AlignHCenter)
        box.moveCenter(QPoint(qRound(canvasRect.center().x()), box.center().y()));
    else if (alignment & Qt::AlignRight)
        box.moveRight(qFloor(canvasRect.right() - distance));
    else
        box.moveLeft(qCeil(canvasRect.left() + distance));
    if (alignment & Qt::AlignVCenter)
        box.moveCenter(QPoint(box.center().x(), qRound(canvasRect.center().y())));
    else if (alignment & Qt::AlignBottom)
        box.moveBottom(qFloor(canvasRect.bottom() - distance));
    else
        box.moveTop(qCeil(canvasRect.top() + distance));

    // The right and bottom are clamped before the left and top. A box larger than the room
    // therefore ends with its left and top edges inside.
    const QRect inside = room(canvasRect, distance);
    if (box.right() > inside.right())
        box.moveRight(inside.right());
    if (box.left() < inside.left())
        box.moveLeft(inside.left());
    if (box.bottom() > inside.bottom())
        box.moveBottom(inside.bottom());
    if (box.top() < inside.top())
        box.moveTop(inside.top());
    return box;
}

QString wrapText(const QString& text, const QFont& font, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A width below 1 is raised to 1, so each line still takes at least one character.
            line.setLineWidth(std::max(1, width));
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Trailing blanks are dropped, so a line ends at its last visible character.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines.append(part);
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.append(QString());
    }
    return lines.join(QLatin1Char('\n'));
}
}
