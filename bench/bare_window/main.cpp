// The reference of the start-up benchmark: a bare Qt widget program showing one window, with
// the same first-paint report as the program (KX48PRO_SCREENSHOT).
#include "gui/tc_screenshot.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(1280, 720);
    screenshot_on_request(&w);
    w.show();
    return app.exec();
}
