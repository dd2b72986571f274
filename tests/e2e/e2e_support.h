// What the end-to-end tests share: the application folder as the build lays it out, the skin
// diagnostics that fail a run, and exact pixels of a grabbed window.
#pragma once

#include "gui/shell_fixture.h"

#include "pages/tc_kp8_bench.h"
#include "skin/tc_gui_object.h"

#include <QFile>
#include <QImage>
#include <QStringList>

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

// The page buttons of the Main page and the page each shows, with their face texts (the last three
// only with the factory test pages enabled).
struct tsPageButton
{
    int ctrl_id;
    int page;
    const char* text;
};
const tsPageButton k_page_buttons[] = {
    {1016, tcKP8Bench::PAGE_INPUT, "INPUT"},           {1017, tcKP8Bench::PAGE_PARAMETRIC, "EQUALISER"},
    {1018, tcKP8Bench::PAGE_COMPRESSOR, "AGC / COMP"}, {1019, tcKP8Bench::PAGE_FM_OUT, "LIMITER"},
    {1020, tcKP8Bench::PAGE_FM_PLEX, "OUTPUT"},        {1021, tcKP8Bench::PAGE_SYSTEM, "SYSTEM"},
    {1039, tcKP8Bench::PAGE_TEST, "TEST A"},           {1040, tcKP8Bench::PAGE_TEST_B, "TEST B"},
    {1041, tcKP8Bench::PAGE_TEST_C, "TEST C"},
};

} // namespace e2e
