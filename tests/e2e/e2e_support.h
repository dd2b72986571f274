// What the end-to-end tests share: the application folder as the build lays it out, the skin
// diagnostics that fail a run, and exact pixels of a grabbed window.
#pragma once

#include "gui/shell_fixture.h"

#include "pages/tc_kp8_bench.h"
#include "skin/tc_gui_object.h"

#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTest>
#include <QWindow>

namespace e2e
{

// The default skin package into <app>/gp_skins, as the build folder holds it beside the program.
inline bool install_default_skin(const QString& app)
{
    QDir().mkpath(app + "/gp_skins");
    const QString to = app + "/gp_skins/default";
    QFile::remove(to);
    return QFile::copy(QString(KX_BINARY_DIR) + "/gp_skins/default", to);
}

// The lines of a diagnostic output that a clean load of the default skin never writes.
inline QStringList skin_complaints(const QStringList& lines)
{
    QStringList bad;
    for (const QString& l : lines)
        if (l.contains("ERROR: ") || l.contains("WARNING: ")) bad << l;
    return bad;
}

// The centre of a control in window pixels.
inline QPoint control_centre(tcKP8Bench* bench, tcGuiObject* o)
{
    return bench->skin_to_widget(QRect(o->x, o->y, o->w, o->h)).center();
}

// The page buttons of the Main page, the page each shows, the button's face text, the page's
// container in the skin and its title (the last three only with the factory test pages enabled).
struct tsPageButton
{
    int ctrl_id;
    int page;
    const char* text;
    const char* container;
    const char* title;
};
const tsPageButton k_page_buttons[] = {
    {1016, tcKP8Bench::PAGE_INPUT, "INPUT", "CNTRL_INP_FREE_DRAW", "INPUT"},
    {1017, tcKP8Bench::PAGE_PARAMETRIC, "EQUALISER", "CNTRL_PEQ_FREE_DRAW", "PARAMETRIC EQUALISER"},
    {1018, tcKP8Bench::PAGE_COMPRESSOR, "AGC / COMP", "CNTRL_COMP_FREE_DRAW", "AGC AND MULTIBAND COMPRESSOR"},
    {1019, tcKP8Bench::PAGE_FM_OUT, "LIMITER", "CNTRL_LIMITERS_FREE_DRAW", "MULTIBAND LIMITER"},
    {1020, tcKP8Bench::PAGE_FM_PLEX, "OUTPUT", "CNTRL_FMP_FREE_DRAW", "OUTPUT"},
    {1021, tcKP8Bench::PAGE_SYSTEM, "SYSTEM", "CNTRL_SYS_FREE_DRAW", "SYSTEM"},
    {1039, tcKP8Bench::PAGE_TEST, "TEST A", "CNTRL_TEST_FREE_DRAW", "FACTORY TEST A"},
    {1040, tcKP8Bench::PAGE_TEST_B, "TEST B", "CNTRL_TESTB_FREE_DRAW", "FACTORY TEST B"},
    {1041, tcKP8Bench::PAGE_TEST_C, "TEST C", "CNTRL_TESTC_FREE_DRAW", "FACTORY TEST C"},
};

// The ini of a session on line with the record "Sim", the factory test pages enabled.
inline QByteArray online_ini_with_test_pages()
{
    return "<INI><OPTIONS ONLINE=\"1\"/><DEVICE name=\"Sim\"/><FACTORY KTEST02=\"1\"/></INI>";
}

// A click on a control through the window system's interface, as the X server's events arrive
// (the QWidget overloads of QTest would move the real pointer and leave the motion for later).
inline void click_control(QWidget* window, tcKP8Bench* bench, tcGuiObject* o)
{
    if (o)
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, control_centre(bench, o));
}

} // namespace e2e
