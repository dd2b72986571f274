// A skin image: one picture, usually a strip of equal sections, with an optional
// transparency colour. Widgets draw sections of it; a missing picture draws a placeholder.
#pragma once

#include "skin/tc_gui_object.h"

#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPixmap;

// What reading one picture file gave: whether it opened, the size its header announces, whether
// that size was admitted for decoding, and the decoded pixels (none when it did not decode).
struct tsPictureFile
{
    bool opened = false;
    QSize size;
    bool admitted = false;
    QImage image;
};

// The pictures decoded during one skin load, by canonical path, and the pixels the load has
// spent: a skin naming one picture many times decodes it once, and a skin whose pictures
// together ask for more than the budget gets placeholders beyond it.
class tcGuiImageCache
{
public:
    enum : qint64
    {
        // 256 MB of 32-bit pixels: dozens of full-screen pictures, far beyond any skin.
        PIXEL_BUDGET = 64ll * 1024 * 1024,
    };
    QHash<QString, QImage> decoded;           // a null image for a file that did not decode
    QHash<QString, tsPictureFile> prefetched; // read ahead of the images that use them
    QHash<QString, QString> folders;          // folder -> its canonical path
    qint64 pixels_used = 0;

    void clear()
    {
        decoded.clear();
        prefetched.clear();
        folders.clear();
        pixels_used = 0;
    }
    QString canonical(const QString& folder)
    {
        if (folder.isEmpty()) return QString();
        auto it = folders.find(folder);
        if (it == folders.end()) it = folders.insert(folder, QFileInfo(folder).canonicalFilePath());
        return *it;
    }
    // True (and the pixels spent) when n more pixels fit in the budget.
    bool spend(qint64 n)
    {
        if (n < 0 || n > PIXEL_BUDGET - pixels_used) return false;
        pixels_used += n;
        return true;
    }
};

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
    // Only a relative path without ".." is taken; create refuses any other, and any file
    // that resolves outside the folder it was found in.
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

    // Reads the distinct files of images on up to `threads` threads (0: as many as the machine
    // has, at most 4) into cache.prefetched, for their create() to take: the same pixels, and
    // the same checks and warnings, made when each image is created.
    static void prefetch(const std::vector<tcGuiImage*>& images, tcGuiImageCache& cache, int threads);

    // The copy made for the last scaled painter, or none.
    const QPixmap* scaled_copy() const { return scaled_; }

    // The 16 x 16 white square with a red outline and cross.
    static void draw_placeholder(QPainter* painter, int px, int py);

private:
    QImage picture_;        // the pixmap's pixels (shared, not a copy)
    QString skin_root_;     // the folder file must stay inside, or its shared picture folder
    bool file_safe_ = true; // the path as written was relative and without ".."
    // The picture scaled once for the painter's current scale, so that scaled skins
    // do not rescale it on every paint.
    QPixmap* scaled_ = nullptr;
    double scaled_sx_ = 0, scaled_sy_ = 0;
    void blit(QPainter* painter, const QRect& target, const QRect& source);
    void make_scaled(double sx, double sy);
    QImage load(tcGuiImageCache& cache);
    // The canonical path of the file to decode; empty when there is none, with *why set when
    // that is to be reported.
    QString checked_path(tcGuiImageCache& cache, const char** why);
    static bool too_large(const QSize& size);
    // Opens and reads canon; decodes it when admit takes the size its header announces.
    static void read_file(const QString& canon, tsPictureFile* out,
                          const std::function<bool(const QSize&)>& admit);
    void refuse(const char* why);
};
