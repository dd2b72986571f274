// Program entry: the Qt application, the diagnostic hooks, font, style and icon, the splash
// while the main window sets itself up, then the event loop.
#include "gui/kp8_widget.h"
#include "gui/tc_program_setup.h"
#include "gui/tc_screenshot.h"
#include "gui/tc_splash.h"

#include <QApplication>
#include <fontconfig/fontconfig.h>
#include <thread>

int main(int argc, char** argv)
{
    // The surface is painted without OpenGL; the X platform's GL integration alone would more
    // than double the resident memory. Set the variable to have it anyway.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
    // Reading the font configuration and caches is most of the first text's cost: done beside
    // the application's own set-up, and awaited before the splash draws any text.
    std::thread font_config([] { FcInit(); });
    QApplication* app = new QApplication(argc, argv);
    program_app_setup();

    QPixmap* splash_pixmap = new QPixmap(":/Resources/splash.bmp");
    font_config.join();
    tcSplash* splash = new tcSplash(*splash_pixmap);
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    KP8Widget* window = program_main_window();

    screenshot_on_request(window); // before show: the first paint may come within it
    window->show();
    splash->finish(window);
    delete splash;

    const int result = QApplication::exec();
    delete splash_pixmap;
    delete app;
    // The window is left: its close handler has taken down everything it owned.
    return result;
}
