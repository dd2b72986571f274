// What the preset library takes from the main window's set-up: the presets and favourites
// folders and the icons of the tree items. The main window fills it before it builds anything of
// the library and clears it at close; tests fill their own.
#pragma once

#include <QDir>
#include <QIcon>

struct tsPresetsEnv
{
    QDir presets;   // the data folder's "presets" folder
    QDir favorites; // its "favorites" folder
    QIcon folder, pfolder, doc, pdoc, updoc, mpdoc;
};

// Null until the main window sets it; without it items get no icons, no folder is a package
// folder and the take dialog lists no favourites.
extern tsPresetsEnv* g_presets_env;
