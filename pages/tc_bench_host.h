// What the application bench and its pages need of the main window. The main window implements
// this; tests implement it over a plain widget. Pages reach the window only through this and
// through their queued signals, so the page library never depends on the shell.
#pragma once

class QWidget;

class tcBenchHost
{
public:
    virtual ~tcBenchHost() {}

    // The widget the skin is painted on: every update, resize, window-flag and updates-enabled
    // call of the bench goes to it, and it is the parent of the pages' message boxes.
    virtual QWidget* bench_widget() = 0;
};
