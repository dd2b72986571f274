// The skin compiled into the program (resources under ":/skin/default"), written out into a
// temporary folder for as long as this object lives: the skin toolkit reads skins from folders.
#pragma once

#include <QDir>
#include <QTemporaryDir>

class tcBuiltinSkin
{
public:
    tcBuiltinSkin();

    // The folder holding the skin's files; empty when the program has no built-in skin.
    QDir folder() const;
    // Number of files written.
    int file_count() const { return files; }

private:
    QTemporaryDir temp;
    int files = 0;
};
