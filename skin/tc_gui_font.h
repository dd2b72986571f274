// A named skin font: a QFont with the skin's size rule, a text angle and a line spacing.
#pragma once

#include <QString>

class QFont;

class tcGuiFont
{
public:
    QString name;
    QString face;
    QFont* font;    // owned
    int angle = 0;  // degrees
    int space = 10; // line spacing in pixels; kept at 1 or more by the loader

    explicit tcGuiFont(const char* name);
    ~tcGuiFont();
    tcGuiFont(const tcGuiFont&) = delete;
    tcGuiFont& operator=(const tcGuiFont&) = delete;

    void set_face(const char* face);
    // Pixel size max(size, 8) - 3.
    void set_size(int size);
    void set_bold(bool on);
    void set_italic(bool on);

    // A face this system can draw: where a skin names a monospace face that is not
    // installed, a monospace face that is.
    static QString available_face(const QString& face);
};
