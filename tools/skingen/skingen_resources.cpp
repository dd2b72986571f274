// The program's own pictures: the splash, the application icon and the preset library's tree
// icons, in the skin's palette; and the resource list that compiles them and the default
// skin into the program.
#include "cmn/util/tc_save_file.h"
#include "skingen.h"
#include "skingen_palette.h"
#include "skingen_png.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace
{
// QColor built from a QRgb ignores the top byte and comes out opaque, so alpha has to be set
// separately. It runs from 0 (clear) to 255 (solid).
QColor rgb(QRgb c, int alpha = 255)
{
    QColor q(c);
    q.setAlpha(alpha);
    return q;
}

// The fill is needed because QImage leaves new pixels uninitialised; without it the area around an
// icon would hold garbage instead of being transparent.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void smooth(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// The product mark: a chevron ("vee") under an arc of LEDs, as on the front panel's knobs.
void mark(QPainter& p, QRectF r)
{
    // All sizes derive from the width alone, so callers pass a square: 44 units on the splash, 200
    // on the application icon.
    const QPointF c = r.center();
    const double s = r.width();
    const double arc = s * 0.40;
    for (int i = 0; i < 11; i++)
    {
        // Eleven dots in steps of 22 degrees, clockwise from 200 (lower left) through 90 (top, i =
        // 5) to -20 (lower right).
        const double a = qDegreesToRadians(200.0 - 220.0 * i / 10.0);
        // The sine is negated because y grows downwards on the image. The extra 0.06 lowers the
        // whole arc relative to the centre on which the chevron is built.
        const QPointF at = c + QPointF(arc * qCos(a), -arc * qSin(a)) + QPointF(0, s * 0.06);
        const bool lit = i < 8;
        p.setPen(Qt::NoPen);
        // Dots 0 to 5 are accent, 6 and 7 amber, and 8 to 10 the dark grey of an unlit LED.
        p.setBrush(lit ? (i < 6 ? rgb(k_pal_accent) : rgb(k_pal_amber)) : QColor(60, 66, 74));
        p.drawEllipse(at, s * 0.035, s * 0.035);
    }
    QPainterPath vee;
    vee.moveTo(c + QPointF(-s * 0.22, -s * 0.16));
    vee.lineTo(c + QPointF(0, s * 0.22));
    vee.lineTo(c + QPointF(s * 0.22, -s * 0.16));
    p.setPen(QPen(rgb(k_pal_text), s * 0.085, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(vee);
}

QImage splash()
{
    // The program draws its title and two text lines (blue) at y 58, 76 and 88, centred: the
    // band from 50 to 104 stays plain.
    const int w = 400, h = 130;
    // The pixels start uninitialised, but the gradient fill below covers the full rectangle. The
    // format has no alpha, so every translucent colour used here is blended into the plate.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    smooth(p);
    QLinearGradient plate(0, 0, 0, h);
    plate.setColorAt(0, rgb(k_pal_bar_top));
    plate.setColorAt(1, rgb(k_pal_plate_bottom));
    p.fillRect(img.rect(), plate);
    p.fillRect(QRect(0, 0, w, 1), QColor(255, 255, 255, 28));
    // Mark and name across the top.
    mark(p, QRectF(112, 4, 44, 44));
    // Text drawing needs a running QGuiApplication. If the family is not available Qt substitutes
    // another, and the name's width changes with it.
    QFont name("Lato");
    name.setPixelSize(26);
    name.setWeight(QFont::Black);
    p.setFont(name);
    p.setPen(rgb(k_pal_text));
    p.drawText(QRect(162, 6, 200, 36), Qt::AlignLeft | Qt::AlignVCenter, "KX48 PRO");
    // The foot: a thin accent rule and a row of meter LEDs.
    QLinearGradient rule(0, 0, w, 0);
    // Alpha goes from 0 to 220 at the middle and back to 0, so the rule fades out towards both
    // sides.
    rule.setColorAt(0, rgb(k_pal_accent, 0));
    rule.setColorAt(0.5, rgb(k_pal_accent, 220));
    rule.setColorAt(1, rgb(k_pal_accent, 0));
    p.fillRect(QRectF(0, 108, w, 1), rule);
    for (int i = 0; i < 24; i++)
    {
        // Positions 0 to 15 are green, 16 to 20 yellow and 21 to 23 red.
        const QColor c = i < 16 ? rgb(k_pal_led_green) : i < 21 ? rgb(k_pal_yellow) : rgb(k_pal_red);
        p.setPen(Qt::NoPen);
        // The first 18 LEDs are lit, so the reading ends two into the yellow. The others keep a
        // fifth of their colour over a dark base: a red channel of 255 becomes 255 / 5 + 20 = 71.
        p.setBrush(i < 18 ? c : QColor(c.red() / 5 + 20, c.green() / 5 + 22, c.blue() / 5 + 24));
        // With a pitch of 6 the row runs from x = 128 to 128 + 23 * 6 + 4 = 270, which centres it
        // on the 400 wide plate to within a pixel.
        p.drawRoundedRect(QRectF(128 + i * 6, 116, 4, 6), 1, 1);
    }
    p.setPen(rgb(k_pal_outline));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel pen exactly on the outermost pixels, so the frame is
    // neither blurred nor cut off.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return img;
}

QImage app_icon()
{
    const int s = 256;
    QImage img = canvas(s, s);
    QPainter p(&img);
    smooth(p);
    const QRectF tile(8, 8, s - 16, s - 16);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, rgb(k_pal_key_top));
    g.setColorAt(1, rgb(k_pal_plate_bottom));
    p.setPen(QPen(rgb(k_pal_outline), 4));
    p.setBrush(g);
    p.drawRoundedRect(tile, 44, 44);
    p.setPen(QPen(QColor(255, 255, 255, 40), 3));
    p.setBrush(Qt::NoBrush);
    // Inset by 6 with the radius also reduced by 6 (44 to 38), so the highlight runs parallel to
    // the tile's edge round the corners.
    p.drawRoundedRect(tile.adjusted(6, 6, -6, -6), 38, 38);
    mark(p, tile.adjusted(20, 20, -20, -20));
    return img;
}

// --- tree icons, 16 x 16, drawn on the half-pixel grid so that lines stay sharp ---

void folder(QPainter& p, QColor c, bool open)
{
    const QColor edge = c.darker(190);
    // Back with its tab.
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(QPen(edge, 1));
    p.setBrush(c.darker(125));
    p.drawPath(back);
    // The gradient spans the front panel's height in image coordinates. The pen set for the back
    // stays in force, so both front shapes get the same edge.
    QLinearGradient g(0, 6, 0, 14);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c);
    p.setBrush(g);
    if (open)
    {
        // The front flap swung down and forward.
        const QPointF flap[] = {{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}};
        p.drawPolygon(flap, 4);
    }
    else
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

void page(QPainter& p, QColor paper, QColor band)
{
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(9.5, 1.5);
    sheet.lineTo(12.5, 4.5);
    sheet.lineTo(12.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(70, 78, 88), 1));
    p.setBrush(paper);
    p.drawPath(sheet);
    p.setBrush(QColor(190, 198, 208));
    const QPointF fold[] = {{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}};
    p.drawPolygon(fold, 3);
    // Text lines, or the preset band.
    p.setPen(QPen(QColor(140, 150, 162), 1));
    for (double y : {6.5, 8.5, 10.5})
        p.drawLine(QPointF(5, y), QPointF(11, y));
    // An invalid colour, as made by QColor(), means a plain document without a band.
    if (band.isValid())
    {
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawRect(QRectF(4, 11.5, 8.5, 2.5));
    }
}

// A small badge at the lower right: a padlock, a person, or a modified star.
void padlock(QPainter& p, QColor c)
{
    p.setPen(QPen(QColor(20, 22, 26), 1));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(8.5, 10.5, 7, 5), 1, 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 22, 26), 2.6));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the ellipse. Its ends, at y = 10, meet the top outline of the body.
    p.drawArc(QRectF(9.8, 7.3, 4.4, 5.4), 0, 180 * 16);
    p.setPen(QPen(c, 1.2));
    // The same arc again, narrower: 1.2 over 2.6 leaves a dark rim of 0.7 on each side.
    p.drawArc(QRectF(9.8, 7.3, 4.4, 5.4), 0, 180 * 16);
}

void person(QPainter& p, QRectF r, QColor c)
{
    p.setPen(QPen(c.darker(200), 1));
    p.setBrush(c);
    const double s = r.width();
    p.drawEllipse(QPointF(r.center().x(), r.top() + s * 0.28), s * 0.2, s * 0.2);
    QPainterPath body;
    body.moveTo(r.left() + s * 0.1, r.bottom());
    // The curve peaks three quarters of the way from the bottom to the control points. In the 7 x
    // 7 badge at y = 8.5 that is 12.9, just below the head, which ends near 11.9.
    body.cubicTo(r.left() + s * 0.1, r.top() + s * 0.5, r.right() - s * 0.1, r.top() + s * 0.5,
                 r.right() - s * 0.1, r.bottom());
    body.closeSubpath();
    p.drawPath(body);
}

void star(QPainter& p, QPointF c, QColor col)
{
    // Three strokes, first wide in the outline colour, then narrow in the star's.
    for (const QPen& pen : {QPen(QColor(20, 22, 26), 3.2, Qt::SolidLine, Qt::RoundCap),
                            QPen(col, 1.5, Qt::SolidLine, Qt::RoundCap)})
    {
        p.setPen(pen);
        for (int i = 0; i < 3; i++)
        {
            // Each stroke passes through the centre to both sides, so angles of 90, 150 and 210
            // degrees give six points.
            const double a = qDegreesToRadians(90.0 + 60.0 * i);
            const QPointF d(3.0 * qCos(a), 3.0 * qSin(a));
            p.drawLine(c - d, c + d);
        }
    }
}

enum teIcon
{
    ICON_FOLDER,
    ICON_OFOLDER,
    ICON_PFOLDER,
    ICON_OPFOLDER,
    ICON_DOC,
    ICON_PDOC,
    ICON_UPDOC,
    ICON_MPDOC,
    ICON_LDOC,
    ICON_PLDOC,
    ICON_USER,
};

QImage tree_icon(teIcon which)
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    smooth(p);
    const QColor paper(236, 240, 245), manila(0xE2B65A), package(k_pal_accent);
    // There is no default case: a value without a case yields a fully transparent icon. Badges are
    // drawn after the page because they overlap its lower right corner.
    switch (which)
    {
    case ICON_FOLDER:
    case ICON_OFOLDER:
        folder(p, manila, which == ICON_OFOLDER);
        break;
    case ICON_PFOLDER:
    case ICON_OPFOLDER:
        folder(p, package, which == ICON_OPFOLDER);
        break;
    case ICON_DOC:
        page(p, paper, QColor());
        break;
    case ICON_PDOC:
        page(p, paper, package);
        break;
    case ICON_UPDOC:
        page(p, paper, QColor());
        person(p, QRectF(8.5, 8.5, 7, 7), rgb(k_pal_led_green));
        break;
    case ICON_MPDOC:
        page(p, paper, package);
        star(p, QPointF(12, 12), rgb(k_pal_amber));
        break;
    case ICON_LDOC:
        page(p, paper, QColor());
        padlock(p, rgb(k_pal_amber));
        break;
    case ICON_PLDOC:
        page(p, paper, package);
        padlock(p, rgb(k_pal_amber));
        break;
    case ICON_USER:
        person(p, QRectF(2, 1.5, 12, 13), rgb(k_pal_accent));
        break;
    }
    return img;
}

// Encodes in memory first, so a picture that cannot be encoded never reaches the file. The error
// pointer is written without a check and must not be null.
bool save(const QString& path, const QImage& img, const char* format, QString* error)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // PNG bytes come from png_encode and replace the array directly; other formats are written by
    // Qt through the buffer. Either way an empty array is what counts as failure.
    if (qstrcmp(format, "PNG") == 0)
        bytes = png_encode(img);
    else
        img.save(&buf, format);
    if (bytes.isEmpty())
    {
        *error = "cannot encode " + path;
        return false;
    }
    QString why;
    if (!save_file_atomic(path, bytes, &why))
    {
        *error = path + ": " + why;
        return false;
    }
    return true;
}
} // namespace

// Needs the skin folder to be filled beforehand. The list is written last, after every picture has
// been saved, so a failure on the way returns without writing a list, though pictures already
// saved remain.
bool gen_resources(const QString& folder, const QString& skin_folder, QString* error)
{
    QDir dir(folder);
    if (!QDir().mkpath(folder))
    {
        *error = "cannot make " + folder;
        return false;
    }
    const struct
    {
        const char* file;
        teIcon icon;
    } icons[] = {
        {"folder.png", ICON_FOLDER},     {"ofolder.png", ICON_OFOLDER}, {"pfolder.png", ICON_PFOLDER},
        {"opfolder.png", ICON_OPFOLDER}, {"doc.png", ICON_DOC},         {"pdoc.png", ICON_PDOC},
        {"updoc.png", ICON_UPDOC},       {"mpdoc.png", ICON_MPDOC},     {"ldoc.png", ICON_LDOC},
        {"pldoc.png", ICON_PLDOC},       {"user.png", ICON_USER},
    };
    QStringList files = {"splash.bmp", "tandor_vee.png"};
    if (!save(dir.filePath("splash.bmp"), splash(), "BMP", error)) return false;
    if (!save(dir.filePath("tandor_vee.png"), app_icon(), "PNG", error)) return false;
    for (const auto& i : icons)
    {
        if (!save(dir.filePath(i.file), tree_icon(i.icon), "PNG", error)) return false;
        // The same table name goes to disk and into the list, so the two cannot differ. A new icon
        // needs a row here and a case in tree_icon.
        files << i.file;
    }
    // The resource list: the pictures under "/Resources", the skin folder's files under
    // "/skin/default" (the built-in skin), paths relative to the list itself.
    QStringList qrc = {"<!DOCTYPE RCC>", "<RCC version=\"1.0\">", "  <qresource prefix=\"/Resources\">"};
    for (const QString& f : files)
        qrc << QString("    <file>%1</file>").arg(f);
    qrc << "  </qresource>"
        << "  <qresource prefix=\"/skin/default\">";
    const QDir skin(skin_folder);
    // Takes files directly in the folder, not in subfolders, sorted by name so that the list's
    // order does not depend on the file system.
    const QStringList skin_files = skin.entryList(QDir::Files, QDir::Name);
    if (!skin_files.contains("skin.xml"))
    {
        *error = "no skin.xml in " + skin_folder;
        return false;
    }
    for (const QString& f : skin_files)
        qrc << QString("    <file alias=\"%1\">%2</file>")
                   .arg(f.toHtmlEscaped(), dir.relativeFilePath(skin.absoluteFilePath(f)).toHtmlEscaped());
    qrc << "  </qresource>"
        << "</RCC>";
    QString why;
    if (!save_file_atomic(dir.filePath("kx48pro.qrc"), (qrc.join('\n') + '\n').toUtf8(), &why))
    {
        *error = "kx48pro.qrc: " + why;
        return false;
    }
    return true;
}
