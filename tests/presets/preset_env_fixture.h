// The process-wide objects the preset library reads, set up in a temporary data folder: the
// presets and favourites folders with distinguishable icons, a program ini and a preset table.
#pragma once

// Before any Qt header: a member of this one is named like a Qt keyword macro.
#include "params/tc_live_settings.h"

#include "cmn/util/tc_app_ini.h"
#include "link/tc_link_env.h"
#include "params/ts_preset_table.h"
#include "presets/tc_presets_env.h"

#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace psettest
{

inline QIcon colour_icon(Qt::GlobalColor c)
{
    QPixmap p(4, 4);
    p.fill(c);
    return QIcon(p);
}

class PresetEnv : public ::testing::Test
{
protected:
    QTemporaryDir data;
    tsPresetsEnv env;
    std::unique_ptr<tcAppIni> ini;
    tsPresetTable table;

    void SetUp() override
    {
        QDir d(data.path());
        ASSERT_TRUE(d.mkpath("presets/favorites"));
        env.presets = QDir(d.absoluteFilePath("presets"));
        env.favorites = QDir(d.absoluteFilePath("presets/favorites"));
        env.folder = colour_icon(Qt::red);
        env.pfolder = colour_icon(Qt::green);
        env.doc = colour_icon(Qt::blue);
        env.pdoc = colour_icon(Qt::yellow);
        ini.reset(new tcAppIni(d.absoluteFilePath("app.xml").toUtf8().constData(), INI_MODE_XML));
        g_presets_env = &env;
        g_app_ini = ini.get();
        g_preset_table = &table;
    }
    void TearDown() override
    {
        g_presets_env = nullptr;
        g_app_ini = nullptr;
        g_preset_table = nullptr;
    }
    QString fav(const QString& rel) const { return env.favorites.absoluteFilePath(rel); }
    void set_slot(u16 slot, const char* name, u8 lock)
    {
        tsPresetSummary& e = table.entries[slot];
        pset_summary_zero(&e);
        name40_set(e.name, name);
        e.used = 1;
        e.lock = lock;
    }
};

} // namespace psettest
