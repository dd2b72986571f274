// The application bench: the bench of the loaded skin plus the pages of the control surface.
// It paints the skin background under the pages and fans meter blocks, connection states and
// navigation input out to every page. GUI thread only.
#pragma once

#include "cmn/util/tc_types.h"
#include "skin/tc_bench_master.h"

#include <QDir>
#include <QList>

class tcBenchHost;
class tcControlGroup;
class tcGuiImage;
struct tsMeterMsg;

class tcKPBench : public tcBenchMaster
{
public:
    QList<tcControlGroup*> groups; // creation order = paint and fan-out order; owned
    tcBenchHost* host = nullptr;
    int bench_width = 300, bench_height = 150; // the size of "BKGRND" once built
    tcGuiImage* background = nullptr;          // the skin's "BKGRND", once built
    int current_page = 0;
    bool locked = false;
    u32 access_crc = 0;  // CRC-32 of the GUI access code, 0 none
    u32 permissions = 0; // lock permission bits, bit 31 once stored
    // Area the next paint fills black instead of drawing the background; {0, 0, -2, -2} none.
    int black_x1 = 0, black_y1 = 0, black_x2 = -2, black_y2 = -2;

    // The bench of a skin folder, and the built-in one.
    tcKPBench(tcBenchHost* host, const QDir& skin_dir);
    explicit tcKPBench(tcBenchHost* host);
    // Deletes the pages, stores the current page as [OPTIONS] CONTROL (only a bench that got
    // its pages has a page to keep), repaints the host.
    ~tcKPBench() override;

    void nav_turn(int delta) override;
    void nav_press(bool pressed) override;
    void setup_window() override {}
    // The part of BKGRND under the area (or black; nothing where a graph covers it), then every shown page's controls in it.
    void paint(QPainter* painter, QRect& area) override;
    // True when a shown page's graph paints all of area (skin pixels) opaque.
    bool covered_by_graph(const QRect& area) const;
    // Requests the host repaint of the widget pixels the skin area touches; answers -2.
    int invalidate(QRect& area, const QRect* black_out) override;
    void print(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    // The pages' refresh of one parameter: a setting of a live slot, a global.
    virtual void broadcast_setting_changed(u16 id, u16 live_slot);
    virtual void broadcast_global_changed(u16 id);

    // The lock flag alone.
    virtual void set_locked(bool on);
    // disable_controls(false) of every page.
    virtual void enable_controls();
    virtual void clear_meters();
    virtual void update_meters(const tsMeterMsg* block);
    // New connection state (1 trying, 2 pending, 3 online, 4 offline): the meters are cleared.
    virtual void set_connection_state(int state);
    virtual void init(tcBenchHost* host);

    // Stores the code CRC and the permissions (bit 31 added), then set_locked.
    void set_lock(u32 code_crc, u32 perms, bool on);
    // Locked, and the permissions refuse that access class (a mask of permission bits).
    bool is_locked_for(u32 access_class) const;
    // The check before an input of that access class is applied: 0 go on; 1 refused; 2 refused,
    // the surface has just been unlocked. A refused class asks for the code; the input that
    // asked is not applied either way. Graph edits ask it as setting changes (class 1).
    int check_access_class(u32 access_class);
    // Asks for the access code and unlocks with the right one; true when unlocked afterwards.
    // Without a stored code it unlocks without asking.
    bool gui_unlock();

    QWidget* host_widget() const;
};
