// The Qt widget a skin lives on: holds one bench, has it paint, and forwards mouse, wheel and
// key input to it. Where no skin object takes a press, a left press in the strip along the top
// drags a frameless window and a right press asks for a context menu.
#pragma once

#include <QTimer>
#include <QWidget>

class tcBench;

class tcHBGuiWidget : public QWidget
{
    Q_OBJECT

public:
    explicit tcHBGuiWidget(QWidget* parent = nullptr);
    ~tcHBGuiWidget() override;

    // Moves the widget to the centre of the primary screen.
    virtual void center_window();
    // A right press that no skin object took; empty here.
    virtual void context_menu(int global_x, int global_y);

    tcBench* get_bench() const { return bench; }
    // Takes the bench over; a different earlier bench is deleted.
    void set_bench(tcBench* b);

    // Skin key code of a Qt key; -1 for keys the skin does not use.
    static int skin_key_code(int qt_key);
    // Shift 1, Control 2.
    static int modifier_bits(Qt::KeyboardModifiers mods);

protected:
    int press_x = 0, press_y = 0;
    bool left_pressed = false;
    bool right_pressed = false;
    bool window_dragging = false;
    bool window_drag_allowed = true;
    QTimer move_throttle; // single-shot, 100 ms after each handled move
    tcBench* bench = nullptr;
    int drag_strip_height = 30;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
