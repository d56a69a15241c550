#pragma once
// Keeps the mouse wheel from changing a value box the user has not picked. Rolling the wheel to
// scroll a page of settings passes over combo and spin boxes; without this the box under the
// pointer takes the wheel and its new value counts as a change, written on the next Write.

class QWidget;

namespace wheelGuard {
// Every combo and spin box below root takes the wheel only while it has focus; otherwise the
// wheel goes on to its parents (a scroll area scrolls). The boxes then take focus by click or Tab.
void install(QWidget* root);
}
