// The preset-name rule, the SG flag texts and the program ini's factory switches.
#include "cmn/util/tc_app_ini.h"
#include "presets/pset_name.h"
#include "presets/sg_flag_text.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
const QString k_invalid_chars =
    "There are invalid characters in the name\nValid characters: A-Z a-z space ~!@#$%^&()_-+={}[];,";

// Each name goes through both forms of the check, the QString one with a reason and the C string
// one without, and the two have to agree. The last row also fixes the order of the rules: 21
// accented characters take 42 bytes and report the length, not the characters.
TEST(PresetName, Rule)
{
    // Sits exactly on the limit: 40 bytes pass, and one more letter fails.
    const QString forty(40, 'a');
    const struct
    {
        QString name;
        bool valid;
        QString reason;
    } cases[] = {
        {forty, true, "Okay"},
        {forty + "a", false, "Invalid length"},
        {"", false, "Invalid length"},
        {" Rock", false, "Can not start or end with a space"},
        {"Rock ", false, "Can not start or end with a space"},
        {" ", false, "Can not start or end with a space"},
        {"Rock 2 -Loud- [A]{b}(c)", true, "Okay"},
        {"~!@#$%^&()_-+={}[];,", true, "Okay"},
        {"News: late", false, k_invalid_chars},
        {"v1.2", false, k_invalid_chars},
        {"Joe's", false, k_invalid_chars},
        {"a\"b", false, k_invalid_chars},
        {"AM/FM", false, k_invalid_chars},
        {"tab\there", false, k_invalid_chars},
        {QString::fromUtf8("Caf\xc3\xa9"), false, k_invalid_chars},
        // 20 characters that take 40 bytes: the length counts bytes.
        {QString(20, QChar(0x00e9)), false, k_invalid_chars},
        {QString(21, QChar(0x00e9)), false, "Invalid length"},
    };
    for (const auto& c : cases)
    {
        // No row expects this text, so a check that leaves the reason unwritten fails, even for a
        // valid name, which has to report Okay.
        QString reason = "unset";
        EXPECT_EQ(c.valid, pset_name_valid_qstring(c.name, &reason)) << c.name.toStdString();
        EXPECT_EQ(c.reason, reason) << c.name.toStdString();
        EXPECT_EQ(c.valid, pset_name_valid(c.name.toUtf8().constData(), nullptr)) << c.name.toStdString();
    }
    EXPECT_FALSE(pset_name_valid(nullptr, nullptr));
}

TEST(PresetSummary, SgFlagText)
{
    const struct
    {
        // The values sit at the edges of the ranges: 1 and 4095 still show a mapver number, 4096
        // and 0xFFFD are unknown, and the two highest values have texts of their own.
        u16 flag;
        const char* text;
    } cases[] = {
        {0, "Legacy Preset"},        {1, "GUI Lite mapver=1"},      {4095, "GUI Lite mapver=4095"},
        {4096, "Unknown flag type"}, {0xFFFD, "Unknown flag type"}, {0xFFFE, "GUI Pro Tweeked"},
        {0xFFFF, "Factory Preset"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tcString(c.text), sg_flag_text(c.flag)) << c.flag;
}

TEST(AppIni, FactorySwitchesAreReadOnEveryQuery)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    tcAppIni ini(dir.filePath("kx48pro.ini").toUtf8().constData(), INI_MODE_XML);
    // The temporary folder holds no ini file yet, so these are the answers for absent entries.
    EXPECT_FALSE(ini.test_pages_enabled());
    EXPECT_FALSE(ini.guru_mode());
    EXPECT_FALSE(ini.tech_mode());
    const struct
    {
        const char* tech;
        bool on;
    } techs[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}};
    for (const auto& t : techs)
    {
        // The same ini object was already asked above, so an answer remembered from then would
        // fail at "1".
        ini.set_string("FACTORY", "TECH", t.tech);
        EXPECT_EQ(t.on, ini.tech_mode()) << t.tech;
    }
    ini.set_bool("FACTORY", "GURU", true);
    ini.set_bool("FACTORY", "KTEST02", true);
    EXPECT_TRUE(ini.guru_mode());
    EXPECT_TRUE(ini.test_pages_enabled());
}
} // namespace
