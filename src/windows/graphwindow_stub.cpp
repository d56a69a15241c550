/*
 * Constructs the window as a plain widget under the given parent.
 */
#include "graphwindow_stub.h"
ui_graph_window::ui_graph_window(QWidget* parent) : QWidget(parent) {}
