/*
 * Wraps an owned QFont and applies the skin's rules for face, size, weight and slant to it. The
 * constructor and set_face both pass the wanted face through available_face, so face keeps the
 * name asked for while the QFont may hold a substitute.
 */
#include "skin/tc_gui_font.h"

#include <QFont>
#include <QFontDatabase>
#include <algorithm>

tcGuiFont::tcGuiFont(const char* n)
    : name(QString::fromUtf8(n ? n : "")), face(QStringLiteral("Lato")), font(new QFont(available_face(face)))
{
    font->setPixelSize(11);
    font->setStyle(QFont::StyleNormal);
    font->setWeight(50);
}

tcGuiFont::~tcGuiFont()
{
    delete font;
}

void tcGuiFont::set_face(const char* f)
{
    face = QString::fromUtf8(f ? f : "");
    font->setFamily(available_face(face));
}

void tcGuiFont::set_size(int size)
{
    // Sizes below 8 count as 8, so the pixel size is at least 5; 14 gives the constructor's 11.
    font->setPixelSize(std::max(size, 8) - 3);
}

void tcGuiFont::set_bold(bool on)
{
    font->setWeight(on ? 75 : 50);
}

void tcGuiFont::set_italic(bool on)
{
    font->setStyle(on ? QFont::StyleItalic : QFont::StyleNormal);
}

QString tcGuiFont::available_face(const QString& face)
{
    const QStringList families = QFontDatabase().families();
    if (face.isEmpty() || families.contains(face, Qt::CaseInsensitive)) return face;
    // Qt's own substitution handles proportional faces well; a missing monospace face would
    // silently become proportional, which breaks the fixed-width displays.
    static const char* const k_mono_marks[] = {"mono", "code", "courier", "console", "fixed", "typewriter"};
    // A mark counts anywhere in the name and in either case; a missing face without one is
    // returned unchanged.
    const QString lower = face.toLower();
    for (const char* mark : k_mono_marks)
        if (lower.contains(QLatin1String(mark)))
        {
            if (families.contains(QStringLiteral("DejaVu Sans Mono"), Qt::CaseInsensitive))
                return QStringLiteral("DejaVu Sans Mono");
            return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        }
    return face;
}
