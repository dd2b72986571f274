// A text drawn once into an image at the painter's device scale and blitted on later paints.
// Laying out and shaping a text costs far more than blitting it; the image is drawn again
// only when something that decides its look changes.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;

// Everything besides the position that decides how a text looks.
struct tsTextLook
{
    QString text;
    QFont font;
    QColor color;
    int flags = 0;        // alignment and text flags; without Qt::TextDontClip the box cuts
    QRect box;            // where the text is laid out, relative to the anchor
    bool by_line = false; // each line of the text in its own box, line_space below the last
    int line_space = 0;

    bool operator==(const tsTextLook& o) const
    {
        return flags == o.flags && by_line == o.by_line && line_space == o.line_space && box == o.box &&
               color == o.color && text == o.text && font == o.font;
    }
};

class tcTextCache
{
public:
    // Draws the look with its box placed at anchor (painter coordinates). False when the
    // painter's transform cannot take a blit (rotation, shear): the caller draws directly.
    bool draw(QPainter* painter, const QPoint& anchor, const tsTextLook& look);
    // Through the cache, or directly where the painter cannot take a blit.
    void paint(QPainter* painter, const QPoint& anchor, const tsTextLook& look);
    // Draws the look directly, with the painter's origin at the anchor; what the cache holds.
    static void render(QPainter* painter, const tsTextLook& look);
    void clear();

private:
    tsTextLook look_;
    double sx_ = 0, sy_ = 0;   // device pixels per painter unit
    double fx_ = -1, fy_ = -1; // the anchor's fraction of a device pixel
    QImage image_;
    QPoint offset_; // of the image's top-left from the anchor's device pixel
};
