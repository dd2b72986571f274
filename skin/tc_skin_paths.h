// Folders the skin code works in. The application shell sets them at start-up from its own
// folders; tests point them at temporary folders.
#pragma once

#include <QString>

// Where the skin packer program is looked for and its results file is written. Unset, the
// current directory at the time of the call.
QString skin_app_folder();
void skin_set_app_folder(const QString& path);

// The data folder, which holds the package folder "SkinTemp". Unset, the application folder.
QString skin_data_folder();
void skin_set_data_folder(const QString& path);

// The folder listing skin folders and packages. Unset, "gp_skins" in the application folder.
QString skin_skins_folder();
void skin_set_skins_folder(const QString& path);
