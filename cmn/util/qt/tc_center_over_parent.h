// Placing a dialog over the window that opened it.
#pragma once

class QWidget;

// Moves w, its size unchanged, so that its centre lies on the centre of its parent widget (in
// screen coordinates; no clamping to the screen). A widget without a parent is left where it is.
void center_over_parent(QWidget* w);
