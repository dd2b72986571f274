// Input rules shared by the skinned controls: drag, wheel and key steps, auto-repeat and
// the tick-driven time-outs. Everything counts in bench ticks of 100 ms, so no control keeps
// a timer of its own.
#pragma once

class tcGuiImage;
class tcGuiObject;

class tcGuiInput
{
public:
    enum
    {
        MOD_SHIFT = 1,
        MOD_CONTROL = 2,
    };

    static const int TICK_MS = 100;

    // The guard before any user change: the object is not disabled and the bench's
    // check_access lets its control id change.
    static bool may_change(tcGuiObject* object);

    // Creates the image and gives the object the size of one of its sections; nothing
    // without an image.
    static void size_to_section(tcGuiObject* object, tcGuiImage* image);

    // A press that starts a drag: false when the object may not change; otherwise the press
    // point is kept for the drag and the object is marked pressed (repainted when repaint).
    static bool begin_press(tcGuiObject* object, int px, int py, bool repaint);
    // The release of such a press: false when the object was not pressed; otherwise the mark
    // is dropped, the hover follows the release point and the object repaints when repaint.
    static bool end_press(tcGuiObject* object, int px, int py, bool repaint);
    // A press that holds a two-state control down: false when the object may not change;
    // otherwise *down is set (repainted when it changes).
    static bool press_down(tcGuiObject* object, bool* down);
    // A drag of that press: *down follows whether (px, py) is inside, repainted when it changes.
    static void track_down(tcGuiObject* object, bool* down, int px, int py);
    // A rotary drag move to (px, py): false when the object may not change or the move is
    // ignored (see drag_step); otherwise the step in *step. The point is kept for the next move.
    static bool rotary_drag(tcGuiObject* object, int px, int py, int modifiers, int* step);

    // v limited to lo..hi; with hi below lo the result is lo.
    static int clamp(int v, int lo, int hi);

    // Control limits a step to -1..1.
    static int limit_fine(int step, int modifiers);

    // A rotary drag move from (last_x, last_y) to (x, y): false when the move runs against the
    // grain (left and up, or right and down) and is ignored; otherwise the step in *step: the
    // larger of the two components (upward counts positive), times 5 with Shift, then limited
    // to -1..1 with Control.
    static bool drag_step(int last_x, int last_y, int x, int y, int modifiers, int* step);

    // A wheel turn of delta notches: delta * shift_factor with Shift, else delta * factor;
    // Control limits the result to -1..1 when fine_limit is set.
    static int wheel_step(int delta, int modifiers, int shift_factor, int factor, bool fine_limit);

    // PageUp +10, PageDown -10, Up and Right +1, Down and Left -1; 0 for any other key.
    static int key_step(int key);

    // Auto-repeat of a held button: after count ticks held, whether this tick clicks
    // (ticks 11, 13, 15, ...).
    static bool repeat_fires(int count);
    // Whether the repeat has already clicked, so the release must not click again.
    static bool repeat_clicked(int count) { return count > 10; }

    // Roll step of a held combo arrow after count ticks: 0 for 1 to 4, 1 for 5 to 14,
    // 5 for 15 to 24, 10 from 25 on.
    static int roll_step(int count);

    // A time-out counted in bench ticks.
    class tcCountdown
    {
    public:
        // Runs for ms milliseconds; 0 or less leaves it stopped.
        void start(int ms);
        void stop() { m_left = 0; }
        bool running() const { return m_left > 0; }
        // One bench tick: true once, on the tick that ends the time.
        bool tick();

    private:
        int m_left = 0;
    };
};
