#pragma once
// How much of the screen the gauge settings dialogs may take. The height comes from the services'
// screen height when set (tests, unusual desktops), else from the first screen's available size.
// Dialogs keep 15 % of it free for the window frame and title bar, so their buttons stay on screen.

#include <QVector>

namespace screenRoom {
int availableHeight();
// The tallest a dialog may open: 0.85 x availableHeight(); a very large number without a screen.
int dialogHeightLimit();
// Boxes of these heights stacked in two columns with `spacing` between boxes: the index of the
// first box of the second column that keeps the taller column as short as it can be (boxes keep
// their order; ties go to the first such index).
int balancedSplit(const QVector<int>& heights, int spacing);
// The height of the taller of the two columns balancedSplit() chooses.
int splitHeight(const QVector<int>& heights, int spacing);
}  // namespace screenRoom
