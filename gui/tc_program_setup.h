// What the program entry sets up around its main window, in two steps so that a test can build
// the window exactly as the program does.
#pragma once

class KP8Widget;

// After the QApplication exists: numbers in the C locale, the diagnostic hooks, the program's
// font, style and window icon.
void program_app_setup();
// The main window: created, made the message handlers' window, set up and published. Not shown.
KP8Widget* program_main_window();
