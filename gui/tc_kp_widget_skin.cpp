// Skin loading and the skin choice of the main window.
#include "gui/tc_kp_widget.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_app_ini.h"
#include "cmn/util/tc_debug.h"
#include "gui/tc_builtin_skin.h"
#include "gui/tc_shell_env.h"
#include "link/tc_link_env.h"
#include "pages/tc_control_group.h"
#include "pages/tc_kp8_bench.h"
#include "skin/tc_skin_dlg.h"
#include "skin/tc_skin_pkg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <memory>

namespace
{
// Beyond it the window's size in device pixels leaves the range of an int.
const float k_max_scale = 10.0f;

// A decimal text of the scale file, read in the C locale; 1.0 for anything else and for a
// scale too small or too large for a window.
float scale_value(const char* key, const char* text)
{
    // Surrounding blanks are accepted, so " 1.5 " gives 1.5, while "1,5" is no number in the C
    // locale and gives 1.0.
    bool ok = false;
    const double v = QByteArray(text).trimmed().toDouble(&ok);
    if (!ok) return 1.0f;
    if (!(v >= 0.05 && v <= k_max_scale))
    {
        dbg_print("WARNING: kp_scale.ini: %s=%s is outside 0.05 to %g: 1.0 used", key, text, (double)k_max_scale);
        return 1.0f;
    }
    return (float)v;
}
} // namespace

void tcKpWidget::read_scale_file(const QString& path, float* x, float* y)
{
    // Both texts are cut to their 32-byte buffers, and "1.0" is handed over as the default for
    // each axis.
    tcIniFile scale(path.toUtf8().constData(), INI_MODE_PROFILE);
    char xt[32], yt[32];
    scale.get_string("scale", "X", "1.0", xt, sizeof xt);
    scale.get_string("scale", "Y", "1.0", yt, sizeof yt);
    *x = scale_value("X", xt);
    *y = scale_value("Y", yt);
}

void tcKpWidget::apply_scale()
{
    // Works on the member kp_bench, so load_skin must have set the new bench before it calls this.
    if (!g_data_dir || !kp_bench) return;
    float x = 1.0f, y = 1.0f;
    read_scale_file(g_data_dir->absoluteFilePath("kp_scale.ini"), &x, &y);
    kp_bench->set_scale(x, y);
}

// Replaces the bench by one built from a folder: the built-in files, an unpacked package or a
// plain skin folder. Returns 0 on success. On -1 the bench that failed to build is still the
// current one, which is why the callers go on to load another skin.
int tcKpWidget::load_skin(const char* name, bool from_package, bool builtin)
{
    if (!name) name = "";
    QDir folder = QDir::current();
    tcSkinPkg pkg;
    // Declared at function level so that the object behind the built-in folder outlives the build
    // and is released on every return.
    std::unique_ptr<tcBuiltinSkin> builtin_files;
    if (builtin)
    {
        // The built-in skin is compiled in; the toolkit reads skins from folders.
        builtin_files.reset(new tcBuiltinSkin);
        folder = builtin_files->folder();
    }
    else if (from_package)
    {
        const QString base = g_data_dir ? g_data_dir->absolutePath() : QDir::currentPath();
        folder = tcSkinPkg::temp_dir(base);
        const QDir skins = g_skins_dir ? *g_skins_dir : QDir::current();
        // A failed unpacking shows as a failed build below.
        if (pkg.unpack(QFileInfo(skins, QString::fromUtf8(name)), folder, tcSkinPkg::UNPACK_TEMPORARY) != 0)
            dbg_print("Skin package \"%s\": %s", name, pkg.error.toUtf8().constData());
    }
    else
    {
        if (g_skins_dir) folder = *g_skins_dir;
        folder.cd(QString::fromUtf8(name));
    }

    // With the member null while the new bench is constructed, code that tests kp_bench, such as
    // the dirty slots, skips the broadcast instead of reaching the old bench.
    kp_bench = nullptr;
    set_bench(nullptr);
    tcKP8Bench* b = new tcKP8Bench(this, folder);
    b->init(this);
    kp_bench = b;
    set_bench(b);
    // The scale has to be known before build() runs; the built-in skin ignores the scale file.
    if (!builtin) apply_scale();

    if (b->build() != 0)
    {
        // Both ways out from here on remove the temporary files, so an unpacked skin does not
        // outlive its load.
        pkg.remove_temp();
        return -1;
    }
    if (!builtin)
        b->setup_window();
    else
        resize(b->bench_width, b->bench_height); // unscaled, in its frame

    connect_pages();
    // The new bench knows nothing of the texts shown so far, so they are put back from the
    // members. Each temporary UTF-8 copy lives until its call returns.
    set_status_text(status_text.toUtf8().constData(), status_color);
    set_device_text(device_text.toUtf8().constData(), device_color);
    set_preset_text(preset_text.toUtf8().constData(), preset_color);
    show_online_switch();
    // A new bench starts unlocked: it takes the device record's lock at once.
    apply_device_lock();

    // The built-in skin takes a skin.qss from the current directory instead of its own folder.
    // Where there is none, the application's style sheet stays as it is.
    const QDir qss_dir = builtin ? QDir::current() : folder;
    if (qss_dir.exists("skin.qss"))
        qApp->setStyleSheet("file:///" + QFileInfo(qss_dir, "skin.qss").absoluteFilePath());
    // Comes after the build and the style sheet, which both still need the unpacked folder.
    pkg.remove_temp();

    skin_loaded();
    emit sig_focus_none();
    return 0;
}

void tcKpWidget::connect_pages()
{
    // Queued, because a slot such as slot_choose_skin replaces the bench: called directly, it
    // would do so while a page of that bench is still inside its own signal.
    const auto q = Qt::QueuedConnection;
    // A page pointer may be null; the signals of that page are then left unconnected. kp_bench
    // itself must be set.
    if (tcControlGroup* m = kp_bench->page_main)
    {
        connect(m, &tcControlGroup::sig_about, this, &tcKpWidget::slot_about, q);
        connect(m, &tcControlGroup::sig_pset_take, this, &tcKpWidget::slot_pset_take, q);
        connect(m, &tcControlGroup::sig_show_analysis, this, &tcKpWidget::slot_show_analysis, q);
    }
    if (tcControlGroup* s = kp_bench->page_system)
    {
        connect(s, &tcControlGroup::sig_choose_skin, this, &tcKpWidget::slot_choose_skin, q);
        connect(s, &tcControlGroup::sig_password, this, &tcKpWidget::slot_password_dlg, q);
        connect(s, &tcControlGroup::sig_fppasswd, this, &tcKpWidget::slot_fppasswd_dlg, q);
        connect(s, &tcControlGroup::sig_gui_access, this, &tcKpWidget::slot_gui_access, q);
        connect(s, &tcControlGroup::sig_gui_lock, this, &tcKpWidget::slot_gui_lock, q);
        connect(s, &tcControlGroup::sig_event_dlg, this, &tcKpWidget::slot_event_dlg, q);
        connect(s, &tcControlGroup::sig_device_dlg, this, &tcKpWidget::slot_device_dlg, q);
        connect(s, &tcControlGroup::sig_show_analysis, this, &tcKpWidget::slot_show_analysis, q);
        connect(s, &tcControlGroup::sig_set_analysis, this, &tcKpWidget::slot_set_analysis, q);
        connect(s, &tcControlGroup::sig_set_analysis_chain, this, &tcKpWidget::slot_set_analysis_chain, q);
    }
    if (tcControlGroup* m = kp_bench->page_main)
    {
        connect(m, &tcControlGroup::sig_pset_save, this, &tcKpWidget::slot_pset_save, q);
        connect(m, &tcControlGroup::sig_online, this, &tcKpWidget::slot_menu_on_line, q);
        connect(m, &tcControlGroup::sig_exit_app, this, &tcKpWidget::slot_exitMenu, q);
        connect(m, &tcControlGroup::sig_minimize, this, &tcKpWidget::slot_minimize, q);
        connect(m, &tcControlGroup::sig_pset_dlg, this, &tcKpWidget::slot_preset_dlg, q);
        connect(m, &tcControlGroup::sig_device_dlg, this, &tcKpWidget::slot_device_dlg, q);
    }
}

void tcKpWidget::load_startup_skin()
{
    if (g_app_ini)
    {
        // An empty configuration leads to the same choice as none at all: the package "default".
        g_app_ini->get_string("SKIN", "name", "default", skin_name, SKIN_NAME_SIZE);
        skin_from_package = g_app_ini->get_int("SKIN", "file", 1) != 0;
    }
    else
    {
        std::strcpy(skin_name, "default");
        skin_from_package = true;
    }
    // A fallback here does not change skin_name or the stored keys, so the next start tries the
    // configured skin again.
    load_skin_or_fallback(skin_name, skin_from_package);
    center_window();
}

void tcKpWidget::slot_choose_skin()
{
    const bool packer = QFileInfo(QDir::current(), tcSkinPkg::skinpacker_exe_name()).exists();
    const int options = packer ? 15 : 1;
    const QDir skins = g_skins_dir ? *g_skins_dir : QDir::current();
    tcSkinDlg dlg(this, options, &skins, &g_icon_doc, &g_icon_folder);
    if (dlg_exec(&dlg) != QDialog::Accepted) return;

    // Kept in a variable because the pointer from constData() is used again after the load.
    const QByteArray chosen = dlg.chosen_name.toUtf8();
    // The members are overwritten after a successful load and not before, since the fallback at
    // the end still needs the previous name and kind.
    if (load_skin(chosen.constData(), dlg.is_package, false) == 0)
    {
        std::strncpy(skin_name, chosen.constData(), SKIN_NAME_SIZE - 1);
        // strncpy writes no terminator when the name fills the buffer, so the last byte is set by
        // hand.
        skin_name[SKIN_NAME_SIZE - 1] = 0;
        skin_from_package = dlg.is_package;
        if (tcAppIni* ini = g_app_ini)
        {
            ini->set_int("SKIN", "file", skin_from_package ? 1 : 0);
            ini->set_string("SKIN", "name", skin_name);
            ini->flush();
        }
        return;
    }
    // The stored keys stay; the previous skin comes back.
    load_skin_or_fallback(skin_name, skin_from_package);
}

void tcKpWidget::load_skin_or_fallback(const char* name, bool from_package)
{
    // The chain stops at the first success: the named skin, then the package "default", then the
    // built-in skin. If the named one fails and "default" loads, the built-in one is not touched.
    if (load_skin(name, from_package, false) != 0 && load_skin("default", true, false) != 0)
        load_skin(nullptr, false, true);
}
