/*
 * Copies each resource file by its bare name into a temporary folder that goes with the object; a
 * failed copy is skipped and not counted.
 */
#include "gui/tc_builtin_skin.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

tcBuiltinSkin::tcBuiltinSkin()
{
    if (!temp.isValid()) return;
    QDirIterator it(":/skin/default", QDir::Files);
    while (it.hasNext())
    {
        const QString from = it.next();
        const QString to = QDir(temp.path()).absoluteFilePath(QFileInfo(from).fileName());
        if (QFile::copy(from, to))
        {
            // A file copied out of Qt resources arrives read-only.
            QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            files++;
        }
    }
}

QDir tcBuiltinSkin::folder() const { return QDir(temp.path()); }
