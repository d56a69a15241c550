#pragma once

#include "curvedecimator.h"

#include <QVector>

struct CurvePaintSetup;
struct CurvePoints;

// The decimated lines of one curve, kept between redraws. They stay while the scale maps,
// the canvas and the samples already drawn stay: samples appended since are walked from
// the last pixel column on, so a redraw of a long live curve costs little more than its
// stroking. Lines are asked piece by piece (the curve is broken at error-1 gaps), in order.
class CurveLineCache
{
public:
    // The lines of piece number `piece`, points [a, b], for the maps and canvas of setup.
    const QVector<QPolygonF>& lines(int piece, const CurvePaintSetup& setup, const CurvePoints& points, int a,
                                    int b, bool roundPoints);
    // Ends a drawing of pieceCount pieces: pieces beyond it are dropped.
    void finish(int pieceCount);
    // The samples changed other than by growing (moved, cleared, another store).
    void invalidate();
    // Changes whenever the lines of a drawing differ from those of the last one.
    quint64 revision() const { return m_revision; }

private:
    struct Key
    {
        double xs1 = 0, xs2 = 0, xp1 = 0, xp2 = 0;
        double ys1 = 0, ys2 = 0, yp1 = 0, yp2 = 0;
        int xKind = -1, yKind = -1;
        double factor = 0;
        bool round = false;
        const void* xs = nullptr;
        const void* ys = nullptr;
        bool operator==(const Key& o) const;
    };
    struct Piece
    {
        int a = 0, b = -1;
        // Samples the walk relied on: a change there means the series was rewritten.
        double firstX = 0, lastX = 0, lastY = 0;
        DecimatedLines lines;
    };

    static Key keyFor(const CurvePaintSetup& setup, const CurvePoints& points, bool roundPoints);

    Key m_key;
    bool m_keyValid = false;
    QVector<Piece> m_pieces;
    quint64 m_revision = 0;
};
