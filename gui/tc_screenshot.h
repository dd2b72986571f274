// The program photographs its own window when the environment variable KX48PRO_SCREENSHOT
// names a PNG file: after the first paint of the surface (and KX48PRO_SCREENSHOT_DELAY
// milliseconds more, 1500 by default, so that the start-up requests have run) it saves the
// window, reports the moment of that first paint and the resident memory then on stderr, and closes
// the window. Used by "./run --screenshot" and by the start-up benchmark.
#pragma once

class QWidget;

// Nothing when the variable is unset.
void screenshot_on_request(QWidget* window);
// Resident memory of this process in kB, from /proc; -1 when unknown.
long resident_kb();
