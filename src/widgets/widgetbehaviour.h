#pragma once
// What every window and dialog of the program shares: the wheel guard (a combo or spin box takes
// the wheel only while it has focus) and the scroll-bar thumb drawn darker than its track. One
// set-up for `main` and for the tests, so that the tests see what the program's users get.

#include <QRect>
#include <QStyle>

class QImage;
class QScrollBar;

namespace widgetBehaviour {

// Installs both; `main` calls it once, after the application object and before the first window.
// A second call changes nothing.
void installProgramWide();

// What a spin box and a scroll bar made now get from the program (for the test control).
struct Observation
{
    bool wheelChangedUnfocusedBox = false;  // one notch over a spin box without focus changed its value
    int thumbGrey = -1;                     // mean grey of a vertical bar's thumb, as drawn
    int trackGrey = -1;                     // and of the rest of its track; -1: not measurable
};
Observation observe();

// Mean grey level inside `r` (a few pixels in from its edges) of a grab; -1 when too small.
int meanGrey(const QImage& grab, const QRect& r);
// Where a plain (not inverted) vertical bar has `part` (thumb, track above or below it) at `position`.
QRect scrollBarPart(const QScrollBar* bar, int position, QStyle::SubControl part);

}  // namespace widgetBehaviour
