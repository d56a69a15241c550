/*
 * Keeps the decimated polylines of one curve between redraws, one entry per piece, and counts in a
 * revision whenever the drawn lines could differ. lines() first builds a key from both scale maps,
 * their transform kinds, the factor, the rounding and the two series pointers; a key change
 * invalidates every piece. Each piece then checks that its series only grew, by the same start
 * index and unchanged first and last drawn samples. It hands its DecimatedLines to
 * CurveDecimator::update, which walks on from the last column or from scratch. A drawing asks for
 * pieces in order and ends with finish().
 */
#include "curvelinecache.h"

#include "curvepainters.h"

#include <qwt_scale_map.h>
#include <qwt_transform.h>

namespace {
// 0 linear, 1 logarithmic, -1 a transformation the key cannot tell apart: never kept.
int transformKind(const QwtScaleMap& map)
{
    const QwtTransform* t = map.transformation();
    if (!t)
        return 0;
    return dynamic_cast<const QwtLogTransform*>(t) ? 1 : -1;
}
}

bool CurveLineCache::Key::operator==(const Key& o) const
{
    // A kind of -1 makes the key unequal even to itself, so maps with such a transform rewalk on
    // every draw.
    return xKind >= 0 && yKind >= 0 && xKind == o.xKind && yKind == o.yKind && xs1 == o.xs1 && xs2 == o.xs2
           && xp1 == o.xp1 && xp2 == o.xp2 && ys1 == o.ys1 && ys2 == o.ys2 && yp1 == o.yp1 && yp2 == o.yp2
           && factor == o.factor && round == o.round && xs == o.xs && ys == o.ys;
}

CurveLineCache::Key CurveLineCache::keyFor(const CurvePaintSetup& s, const CurvePoints& pts, bool roundPoints)
{
    Key k;
    k.xs1 = s.xMap->s1();
    k.xs2 = s.xMap->s2();
    k.xp1 = s.xMap->p1();
    k.xp2 = s.xMap->p2();
    k.xKind = transformKind(*s.xMap);
    k.ys1 = s.yMap->s1();
    k.ys2 = s.yMap->s2();
    k.yp1 = s.yMap->p1();
    k.yp2 = s.yMap->p2();
    k.yKind = transformKind(*s.yMap);
    k.factor = pts.factor;
    k.round = roundPoints;
    k.xs = pts.xs;
    k.ys = pts.ys;
    return k;
}

const QVector<QPolygonF>& CurveLineCache::lines(int piece, const CurvePaintSetup& s, const CurvePoints& pts,
                                                int a, int b, bool roundPoints)
{
    const Key key = keyFor(s, pts, roundPoints);
    if (!m_keyValid || !(key == m_key)) {
        for (Piece& p : m_pieces)
            p.lines.invalidate();
        m_key = key;
        m_keyValid = true;
    }
    if (m_pieces.size() <= piece) {
        m_pieces.resize(piece + 1);
        ++m_revision;
    }
    Piece& p = m_pieces[piece];
    const sampleSeries<double>& xs = *pts.xs;
    const sampleSeries<double>& ys = *pts.ys;
    const int n = std::min(xs.size(), ys.size());
    // Bitwise compare: a NaN reading must not look like a rewritten one.
    auto same = [](double u, double v) { return u == v || (u != u && v != v); };
    // p.b < n rejects a series that shrank below the last drawn index; a >= n skips the first-x
    // check when the start lies past the data.
    const bool grown = p.lines.isValid() && p.a == a && b >= p.b && p.b < n
                       && (a >= n || same(xs[a], p.firstX)) && (p.b < 0 || (same(xs[p.b], p.lastX) && same(ys[p.b], p.lastY)));
    if (!grown)
        p.lines.invalidate();
    const bool changed = CurveDecimator::update(xs, ys, pts.factor, a, b, *s.xMap, *s.yMap,
                                                transformKind(*s.yMap) == 1, pts.summary, p.lines, roundPoints);
    p.a = a;
    // Clamped so the stored index is a real sample; with an empty series p.b is -1 and the next
    // grown check skips the last-sample compare.
    p.b = std::min(b, n - 1);
    if (a < n)
        p.firstX = xs[a];
    if (p.b >= 0) {
        p.lastX = xs[p.b];
        p.lastY = ys[p.b];
    }
    if (changed)
        ++m_revision;
    return p.lines.lines;
}

void CurveLineCache::finish(int pieceCount)
{
    if (m_pieces.size() > pieceCount) {
        m_pieces.resize(pieceCount);
        ++m_revision;
    }
}

void CurveLineCache::invalidate()
{
    for (Piece& p : m_pieces)
        p.lines.invalidate();
    m_keyValid = false;
    ++m_revision;
}
