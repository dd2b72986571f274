// The main window's own commands of the popup menu and the command controls: About, minimise,
// device choice, version, upgrades, reboot and the file paths window.
#include "gui/tc_kp_widget.h"

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "cmn/util/tc_app_ini.h"
#include "gui/tc_shell_env.h"
#include "gui/tc_splash.h"
#include "link/tc_device_list.h"
#include "link/tc_device_reboot_dlg.h"
#include "link/tc_device_rec.h"
#include "link/tc_device_version_dlg.h"
#include "link/tc_devices_dlg.h"
#include "link/tc_firmware_upgrade.h"
#include "link/tc_link_dialog_host.h"
#include "link/tc_link_env.h"

#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

void tcKpWidget::slot_about()
{
    // Deleting null does nothing, so the first call needs no test; a later call replaces the
    // splash of the one before.
    delete about_splash;
    about_splash = new tcSplash(QPixmap(":/Resources/splash.bmp"));
    about_splash->show();
    // Paints at once instead of waiting for the event loop to deliver the paint event.
    about_splash->repaint();
}

void tcKpWidget::slot_minimize()
{
    showMinimized();
}

// Cancelling the dialog leaves the current device, the connection and the ini as they were. After
// a choice the steps depend on their order: record check, switch, then the stored and displayed
// name.
void tcKpWidget::slot_device_dlg()
{
    tcDeviceList* list = g_device_list;
    if (!list) return;
    int index;
    {
        tcDevicesDlg dlg(list, this, device_locator);
        if (dlg_exec(&dlg) != QDialog::Accepted) return;
        index = dlg.selected_index;
    }
    tcDeviceRec* rec = list->at(index);
    if (!rec) return; // the list changed under the dialog
    if (online_flag)
    {
        // The old interface is deleted while its device is still the current one. The index must
        // change before on-line mode returns, because set_online(true) takes the address from the
        // current record; set later, it would reconnect to the old device.
        set_online(false);
        list->current_index = index;
        set_online(true); // connects to the new device
    }
    else
    {
        // Off line only the selection moves; the next set_online(true) uses its address.
        list->current_index = index;
    }
    const tcString name = rec->get_name();
    if (tcAppIni* ini = g_app_ini) ini->set_string("DEVICE", "name", name.buf);
    set_device_text(name.buf, 0);
}

void tcKpWidget::slot_version_dlg()
{
    tcDeviceVersionDlg::run(dialog_host, this);
}

void tcKpWidget::slot_swup_dlg()
{
    tcFirmwareUpgrade::swup_dlg(dialog_host, this);
}

void tcKpWidget::slot_lbn_dlg()
{
    tcFirmwareUpgrade::lbn_dlg(dialog_host, g_device_list, g_app_ini);
}

void tcKpWidget::slot_reboot_dlg()
{
    tcDeviceRebootDlg dlg(this);
    dlg_exec(&dlg);
}

// Returns a flat list of title and path in turn, here four pairs or eight strings. An object that
// does not exist gives an empty path, not a skipped entry, so the pairs stay aligned for the
// reader.
QStringList tcKpWidget::folder_paths()
{
    QStringList paths;
    auto add = [&paths](const char* title, const QString& path) { paths << title << path; };
    add("Application Folder", g_app_dir ? g_app_dir->absolutePath() : QString());
    add("Skin Folder", g_skins_dir ? g_skins_dir->absolutePath() : QString());
    add("Presets Folder", g_presets_dir ? g_presets_dir->absolutePath() : QString());
    add("Application INI File", g_app_ini ? g_app_ini->path : QString());
    return paths;
}

void tcKpWidget::slot_show_folder_paths()
{
    const QStringList paths = folder_paths();
    QString html =
        "<style>#h1 { color:black; font-size:10pt; margin-top:10px; margin-bottom:0px; margin-left:0px; } "
        "</style>\n"
        "<style>#normal { color:black; font-size:9pt; margin-top:5px; margin-bottom:0px; margin-left:15px; } "
        "</style>\n"
        "<style>#error { color:red; font-size:9pt; margin-top:5px; margin-bottom:0px; margin-left:15px; } "
        "</style>\n";
    // Fewer than two strings make no pair. The list built above never gets here, but an override
    // of folder_paths() can.
    if (paths.size() < 2)
    {
        html += "<p id=\"error\">No paths found.</p>\n";
    }
    else
    {
        // A folder name may hold "<" or "&": shown as it is, never read as markup.
        for (int i = 0; i + 1 < paths.size(); i += 2)
            html += "<p id=\"h1\">" + paths[i].toHtmlEscaped() + ":</p><p id=\"normal\">" +
                    paths[i + 1].toHtmlEscaped() + "</p>\n";
    }

    QDialog dlg(this);
    dlg_prepare(&dlg);
    dlg.setWindowTitle("File Paths");
    dlg.resize(640, 400);
    // The dialog owns the layout and the text view, so both go when it leaves scope.
    QVBoxLayout* layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(0, 0, 0, 0);
    QTextEdit* view = new QTextEdit(&dlg);
    view->setObjectName("pathsView");
    view->setReadOnly(true);
    view->setHtml(html);
    layout->addWidget(view);
    dlg_exec(&dlg);
}
