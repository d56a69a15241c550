/*
 * Finds how much screen height a settings dialog may use, and splits a list of box heights into
 * two columns of near-equal height by trying every split point.
 */
#include "screenroom.h"

#include "services.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <functional>

namespace screenRoom {

int availableHeight()
{
    const std::function<int()> screenHeight = lmServices().screenHeight;
    if (screenHeight)
        return screenHeight();
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? 0 : screens.first()->availableSize().height();
}

int dialogHeightLimit()
{
    const int screen = availableHeight();
    return screen > 0 ? int(0.85 * screen) : 1000000;
}

namespace {
int stackHeight(const QVector<int>& heights, int from, int to, int spacing)
{
    int h = 0;
    for (int i = from; i < to; ++i)
        h += heights[i] + (i > from ? spacing : 0);
    return h;
}
}  // namespace

int balancedSplit(const QVector<int>& heights, int spacing)
{
    const int n = heights.size();
    // The search starts from a single column (k = n), so a split wins only when it is strictly
    // shorter. With heights 30, 10, 20 and spacing 0, k = 1 gives max(30, 30) = 30 against 60.
    int best = n;
    int bestHeight = stackHeight(heights, 0, n, spacing);
    for (int k = 1; k < n; ++k) {
        const int h = std::max(stackHeight(heights, 0, k, spacing), stackHeight(heights, k, n, spacing));
        if (h < bestHeight) {
            best = k;
            bestHeight = h;
        }
    }
    return best;
}

int splitHeight(const QVector<int>& heights, int spacing)
{
    const int k = balancedSplit(heights, spacing);
    return std::max(stackHeight(heights, 0, k, spacing), stackHeight(heights, k, heights.size(), spacing));
}

}  // namespace screenRoom
