/*
 * Keeps three folder paths and works out the fallback at the time of reading, so a new application
 * folder also moves an unset data or skins folder. Setting an empty path brings the fallback back.
 */
#include "skin/tc_skin_paths.h"

#include <QDir>

namespace
{
QString g_app_folder, g_data_folder, g_skins_folder;
}

QString skin_app_folder()
{
    return g_app_folder.isEmpty() ? QDir::currentPath() : g_app_folder;
}

void skin_set_app_folder(const QString& path)
{
    g_app_folder = path;
}

QString skin_data_folder()
{
    return g_data_folder.isEmpty() ? skin_app_folder() : g_data_folder;
}

void skin_set_data_folder(const QString& path)
{
    g_data_folder = path;
}

QString skin_skins_folder()
{
    return g_skins_folder.isEmpty() ? QDir(skin_app_folder()).filePath("gp_skins") : g_skins_folder;
}

void skin_set_skins_folder(const QString& path)
{
    g_skins_folder = path;
}
