// A skin image: one picture, usually a strip of equal sections, with an optional
// transparency colour. Widgets draw sections of it; a missing picture draws a placeholder.
#pragma once

#include "skin/tc_gui_object.h"

#include <QColor>
#include <QString>

class QPixmap;

class tcGuiImage : public tcGuiObject
{
public:
    QString file;
    bool transparent = false;
    QColor trans_color = QColor(0, 0, 0);
    bool vertical = false;
    QPixmap* pixmap = nullptr; // owned; none when loading failed
    int sections = 1;          // kept at 1 or more by the loader

    tcGuiImage(const char* name, tcBench* bench, int serial);
    ~tcGuiImage() override;

    // Chooses the picture's path: the skin folder first, then "skin_images" two levels up.
    void set_file(const QString& skin_folder, const char* file);

    void create() override;
    void paint(QPainter* painter) override;
    bool accepts_press() override { return false; }

    bool has_pixmap() const { return pixmap != nullptr; }
    // Size of one section (the whole picture across the other axis).
    int section_w() const;
    int section_h() const;

    void draw(QPainter* painter, int px, int py);
    void draw_stretched(QPainter* painter, int px, int py, int pw, int ph);
    void draw_section(QPainter* painter, int px, int py, int section);
    void draw_section_part(QPainter* painter, int px, int py, int section, int sx, int sy, int pw, int ph);

    // The copy made for the last scaled painter, or none.
    const QPixmap* scaled_copy() const { return scaled_; }

    // The 16 x 16 white square with a red outline and cross.
    static void draw_placeholder(QPainter* painter, int px, int py);

private:
    // The picture scaled once for the painter's current scale, so that scaled skins
    // do not rescale it on every paint.
    QPixmap* scaled_ = nullptr;
    double scaled_sx_ = 0, scaled_sy_ = 0;
    void blit(QPainter* painter, const QRect& target, const QRect& source);
};
