#pragma once
// Keeps the mouse wheel from changing a value box the user has not picked. Rolling the wheel to
// scroll a page of settings or a table of points passes over combo and spin boxes; without this
// the box under the pointer takes the wheel, the page stops scrolling, and the box's new value
// counts as a change, written to the gauge or a file later.

namespace wheelGuard {
// From now on every combo and spin box of the program, in every window and dialog, takes the
// wheel only while it has focus; otherwise the wheel goes on to its parents, so a scroll area or
// a table scrolls. The boxes take focus by click or Tab, never by the wheel. Needs the
// application object; a second call changes nothing.
void installProgramWide();
}
