// The "SG Flag View" window: a list of presets with the text of their SG flags, coloured by kind.
#pragma once

#include "cmn/util/tc_types.h"

#include <QColor>
#include <QList>
#include <QString>

class QDialog;
class QWidget;

struct tsSgFlagEntry
{
    QString name; // the text shown for the preset
    u16 sg_flag = 0;
};

// The colour the flag's text is shown in.
QColor sg_flag_colour(u16 flag);
// The window over the entries, not yet shown; the caller runs and deletes it.
QDialog* sg_flag_view_build(const QList<tsSgFlagEntry>& entries, QWidget* parent);
