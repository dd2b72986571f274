// A filled, bordered or gradient box, or an image stretched over it; also used as a child
// frame behind another object.
#pragma once

#include "cmn/util/tc_types.h"
#include "skin/tc_gui_object.h"

class QGradient;
class tcGuiImage;

class tcGuiFrame : public tcGuiObject
{
public:
    bool fill = true;
    u16 radius = 0;
    u16 border = 0; // line width; 0 no border
    tcString vgrad_stops;
    tcString hgrad_stops;
    QGradient* gradient = nullptr; // built by create, owned
    tcGuiImage* image = nullptr;

    tcGuiFrame(const char* name, tcBench* bench, int serial);
    ~tcGuiFrame() override;

    void inherit_frame(const tcGuiObject* from);
    // Paints at an origin whether shown or not: a child is drawn by its parent.
    void paint_at(QPainter* painter, int dx, int dy) override;

    tcGuiObject* clone(tcBench* bench) override;
    void create() override;
    void set_bitmap(tcGuiImage* img) override { image = img; }
    void paint(QPainter* painter) override;
    bool accepts_press() override { return false; }

private:
    void build_gradient();
};
