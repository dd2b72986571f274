#include "gui/tc_program_setup.h"

#include "gui/kp8_widget.h"
#include "gui/tc_main_hooks.h"
#include "gui/tc_shell_env.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>
#include <clocale>

void program_app_setup()
{
    // Numbers in files and reports are read and written in the C locale, whatever the user's.
    setlocale(LC_NUMERIC, "C");
    main_install_hooks();
    QApplication::setFont(QFont("Lato", 9, 50, false));
    QApplication::setStyle(new QProxyStyle(QStyleFactory::create("fusion")));
    QApplication::setWindowIcon(QIcon(":/Resources/tandor_vee.png"));
}

KP8Widget* program_main_window()
{
    KP8Widget* window = new KP8Widget(nullptr);
    g_main_window = window;
    window->setup();
    tcKpWidget::publish(window);
    return window;
}
