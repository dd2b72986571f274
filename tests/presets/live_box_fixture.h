// The preset environment of the library window's boxes: eight live slots, the globals, every
// nested modal dialog handed to the test (rejected unless it answers) and a main window that
// records which preset the live slots were told they carry.
#pragma once

#include "preset_box_fixture.h"

#include "link/tc_link_shell.h"
#include "params/tc_globals.h"

#include <QCoreApplication>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace psettest
{

class SummaryShell : public tcLinkShell
{
public:
    std::vector<std::pair<int, std::string>> summaries; // live slot, preset name
    void emit_connect_accepted() override {}
    void emit_connect_rejected() override {}
    void emit_install_factory_presets() override {}
    void emit_summary_changed() override {}
    void emit_reboot_enable(bool) override {}
    void set_dev_version(const u8*) override {}
    void set_dev_macaddr(const u8*) override {}
    void set_live_summary(int slot, const tsPresetSummary* s) override
    {
        summaries.emplace_back(slot, name40_to_string(s->name).buf);
    }
    void download_status(u16, u16, u16, const char*) override {}
};

// A drag carrying text that enters the view at a point and is dropped there (Qt hands a drop only
// to a widget that accepted the drag's entry); whether the drop was accepted.
inline bool drag_drop_at(QAbstractScrollArea* view, const QPoint& at, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted();
}

class LiveBoxes : public PresetEnvBoxes
{
protected:
    std::unique_ptr<tcLiveSettings> live_slots;
    GLOBALS globals;
    SETTINGS* live = nullptr;
    SummaryShell shell;
    std::function<int(QDialog*)> on_exec;
    QStringList execs; // class names of the dialogs run

    void SetUp() override
    {
        PresetEnvBoxes::SetUp();
        live_slots.reset(new tcLiveSettings(8, nullptr));
        live = live_slots->get_settings(0);
        globals.build();
        g_live_settings = live_slots.get();
        g_globals = &globals;
        g_link_shell = &shell;
        g_dialog_exec_hook = [this](QDialog* d) {
            execs << d->metaObject()->className();
            return on_exec ? on_exec(d) : int(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        g_dialog_exec_hook = nullptr;
        g_open_file_hook = nullptr;
        g_save_file_hook = nullptr;
        g_link_shell = nullptr;
        g_live_settings = nullptr;
        g_globals = nullptr;
        PresetEnvBoxes::TearDown();
    }
};

} // namespace psettest
