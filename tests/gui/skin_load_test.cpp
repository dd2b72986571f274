// Skin loading at start-up, its fallbacks, the scale file, the style sheet and the skin choice.
#include "shell_fixture.h"

#include "cmn/util/tc_app_ini.h"
#include "gui/tc_builtin_skin.h"
#include "link/tc_link_env.h"
#include "pages/tc_kp8_bench.h"
#include "skin/tc_skin_dlg.h"

#include <QApplication>

namespace
{
// The message is expected only in the row whose skin folder exists without a BKGRND image; a skin
// that is missing altogether must fall back without printing it.
const char* const kNoBkgrnd = "ERROR: Loading the skin file, no BKGRND image found";

// ASSERT_TRUE needs a function returning void and leaves only this helper: after a failed write
// the calling test is marked as failed but runs on.
void write_ini(const QString& path, const QByteArray& body) { ASSERT_TRUE(write_bytes(path, "<INI>" + body + "</INI>")); }
} // namespace

TEST_F(ShellTest, StartupSkinAndItsFallbacks)
{
    // The four skins differ in size (200 x 100, 240 x 120, 180 x 90 and 50 x 50), so the window
    // size alone tells which one came up. A default package is present in each row, so the first
    // two rows also show that a skin named in the ini wins over it.
    struct Case
    {
        const char* name;
        QByteArray ini;        // [SKIN] keys; empty: none
        bool folder_skin;      // gp_skins/folder: a 200 x 100 skin
        bool package_skin;     // gp_skins/pack.skin: a 240 x 120 skin
        bool default_package;  // gp_skins/default: a 180 x 90 skin
        int width, height;     // of the skin that comes up
        bool frameless;
        bool bkgrnd_error;
    } cases[] = {
        {"folder", "<SKIN name=\"folder\" file=\"0\"/>", true, false, true, 200, 100, true, false},
        {"package", "<SKIN name=\"pack.skin\" file=\"1\"/>", false, true, true, 240, 120, true, false},
        {"no keys: the package named exactly default", "", false, false, true, 180, 90, true, false},
        {"missing folder falls back to default", "<SKIN name=\"gone\" file=\"0\"/>", false, false, true, 180, 90,
         true, false},
        {"missing package falls back to default", "<SKIN name=\"gone.skin\"/>", false, false, true, 180, 90, true,
         false},
        {"no BKGRND falls back to default", "<SKIN name=\"nobg\" file=\"0\"/>", false, false, true, 180, 90, true,
         true},
    };
    tcBuiltinSkin builtin_probe;
    for (const Case& c : cases)
    {
        // Each row gets fresh folders, so no ini or skin is left over from the row before. The
        // current directory and HOME must both be switched before setup(), because the skins are
        // found below the one and the ini below the other. Being declared before the window, the
        // folders also outlive it.
        QTemporaryDir app2, home2;
        QDir::setCurrent(app2.path());
        qputenv("HOME", home2.path().toUtf8());
        const QString sk = app2.path() + "/gp_skins";
        QTemporaryDir src;
        if (c.folder_skin) write_test_skin(sk + "/folder", 200, 100);
        // Written without the BKGRND image. The folder is there in each row, but only the last
        // row's ini names it.
        write_test_skin(sk + "/nobg", 50, 50, false);
        if (c.package_skin)
        {
            // Built outside gp_skins, so that only the packed file is there to be found and a
            // plain folder cannot satisfy the row.
            write_test_skin(src.path() + "/p", 240, 120);
            ASSERT_TRUE(write_bytes(sk + "/pack.skin", package_of(src.path() + "/p")));
        }
        if (c.default_package)
        {
            write_test_skin(src.path() + "/d", 180, 90);
            ASSERT_TRUE(write_bytes(sk + "/default", package_of(src.path() + "/d")));
        }
        // With empty keys no ini is written at all, so setup() starts without the file rather than
        // with an empty SKIN section.
        if (!c.ini.isEmpty()) write_ini(home2.path() + "/Documents/Kestrelton/kx48/kx48pro.ini", c.ini);
        // The captured lines are shared between rows; a BKGRND error left from an earlier row
        // would be counted for this one.
        debug_lines().clear();

        KP8Widget w;
        w.command_line = args();
        w.setup();
        // The checks below go through this pointer. ASSERT leaves the whole test, so the remaining
        // rows do not run after a failure here.
        ASSERT_NE(w.kp_bench, nullptr) << c.name;
        EXPECT_EQ(w.get_bench(), w.kp_bench) << c.name;
        EXPECT_EQ(w.kp_bench->bench_width, c.width) << c.name;
        EXPECT_EQ(w.size(), QSize(c.width, c.height)) << c.name;
        EXPECT_EQ(bool(w.windowFlags() & Qt::FramelessWindowHint), c.frameless) << c.name;
        EXPECT_EQ(debug_has(kNoBkgrnd), c.bkgrnd_error) << c.name;
        // The package's temporary folder is gone once the bench has read it.
        EXPECT_FALSE(QDir(home2.path() + "/Documents/Kestrelton/kx48/SkinTemp").exists() &&
                     !QDir(home2.path() + "/Documents/Kestrelton/kx48/SkinTemp").isEmpty())
            << c.name;
        // Closing writes the ini, so it has to happen while this row's temporary folders still
        // exist.
        w.close();
    }
}

TEST_F(ShellTest, BuiltinSkinIsTheLastFallback)
{
    // Nothing in the skins folder: the skin compiled into the program comes up, unscaled and framed.
    write_ini(data_dir() + "/kx48pro.ini", "<SKIN name=\"gone\" file=\"0\"/>");
    // Factors of 2 make it visible that the built-in skin ignores the scale file: if they were
    // applied, the window would be twice the bench size and the size check below would fail.
    ASSERT_TRUE(write_bytes(data_dir() + "/kp_scale.ini", "[scale]\nX=2.0\nY=2.0\n"));
    tcBuiltinSkin probe;
    // Without this check, a test binary built without the resources would fail further down for a
    // reason that is hard to trace.
    ASSERT_GT(probe.file_count(), 0) << "the program's resources are not linked";
    KP8Widget w;
    w.command_line = args();
    w.setup();
    ASSERT_NE(w.kp_bench, nullptr);
    EXPECT_FALSE(w.kp_bench->scaled);
    EXPECT_FALSE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.size(), QSize(w.kp_bench->bench_width, w.kp_bench->bench_height));
    // It fits a 1366 x 768 screen.
    EXPECT_LE(w.kp_bench->bench_width, 1366);
    EXPECT_LE(w.kp_bench->bench_height, 768);
    EXPECT_NE(w.kp_bench->page_main, nullptr);
    w.close();
}

TEST_F(ShellTest, ScaleFileShapesTheFramelessWindow)
{
    write_test_skin(skins() + "/s", 200, 100);
    write_ini(data_dir() + "/kx48pro.ini", "<SKIN name=\"s\" file=\"0\"/>");
    // The two factors differ so that swapped axes would show: the 200 x 100 skin would then come
    // up as 250 x 150.
    ASSERT_TRUE(write_bytes(data_dir() + "/kp_scale.ini", "[scale]\nX=1.5\nY=1.25\n"));
    KP8Widget w;
    w.command_line = args();
    w.setup();
    ASSERT_NE(w.kp_bench, nullptr);
    EXPECT_TRUE(w.kp_bench->scaled);
    EXPECT_FLOAT_EQ(w.kp_bench->scale_x, 1.5f);
    EXPECT_FLOAT_EQ(w.kp_bench->scale_y, 1.25f);
    // Each side is scaled by its own factor: 200 * 1.5 = 300 and 100 * 1.25 = 125.
    EXPECT_EQ(w.size(), QSize(300, 125));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    w.close();
}

TEST_F(ShellTest, StyleSheetOfTheSkinStaysUntilAnotherSkinBringsOne)
{
    write_test_skin(skins() + "/styled", 200, 100);
    ASSERT_TRUE(write_bytes(skins() + "/styled/skin.qss", "QDialog { background: #203040; }"));
    write_test_skin(skins() + "/plain", 200, 100);
    write_ini(data_dir() + "/kx48pro.ini", "<SKIN name=\"styled\" file=\"0\"/>");
    KP8Widget w;
    w.command_line = args();
    w.setup();
    // Qt accepts a file URL in place of style rules and styleSheet() returns the text as it was
    // set, so the reference is compared and not the content of the file. An absolute path that
    // starts with a slash gives four slashes in a row, and the comparison is exact.
    const QString sheet = "file:///" + QFileInfo(skins() + "/styled/skin.qss").absoluteFilePath();
    EXPECT_EQ(qApp->styleSheet(), sheet);
    // The result 0 shows that the second skin really loaded, so the unchanged sheet is not just
    // the effect of a failed load.
    ASSERT_EQ(w.load_skin("plain", false, false), 0);
    EXPECT_EQ(qApp->styleSheet(), sheet);
    w.close();
}

// One window goes through four dialog answers: cancel, a good folder, a broken folder, a package.
// The order matters, since each step starts from the state the last one left. The broken skin
// comes after "second" so that a return to 220 x 110 can be told from a return to the 200 x 100
// skin of the start.
TEST_F(ShellTest, ChooseSkinStoresOnlyWhatLoaded)
{
    write_test_skin(skins() + "/first", 200, 100);
    write_test_skin(skins() + "/second", 220, 110);
    write_test_skin(skins() + "/broken", 50, 50, false);
    QTemporaryDir src;
    write_test_skin(src.path() + "/p", 240, 120);
    ASSERT_TRUE(write_bytes(skins() + "/third.skin", package_of(src.path() + "/p")));
    write_ini(data_dir() + "/kx48pro.ini", "<SKIN name=\"first\" file=\"0\"/>");
    KP8Widget w;
    w.command_line = args();
    w.setup();
    ASSERT_EQ(w.size(), QSize(200, 100));

    // The hook captures these by reference, so each step sets them before slot_choose_skin() opens
    // the dialog.
    QString pick;
    bool pick_package = false;
    int dialogs = 0;
    // Answers the dialog in place of a user. The count goes up before the type check, so a dialog
    // of another kind would be counted as well, and then rejected. The returns are cast to int
    // because a lambda without a declared return type needs the same type in all of them.
    g_dialog_exec_hook = [&](QDialog* d) {
        dialogs++;
        auto* dlg = dynamic_cast<tcSkinDlg*>(d);
        if (!dlg || pick.isEmpty()) return int(QDialog::Rejected);
        // No packer in the current directory: packages only.
        EXPECT_EQ(dlg->options, 1);
        dlg->chosen_name = pick;
        dlg->is_package = pick_package;
        return int(QDialog::Accepted);
    };

    pick = "";
    w.slot_choose_skin(); // cancelled: nothing changes
    EXPECT_EQ(w.size(), QSize(200, 100));

    pick = "second";
    w.slot_choose_skin();
    EXPECT_EQ(w.size(), QSize(220, 110));
    EXPECT_STREQ(w.skin_name, "second");
    EXPECT_FALSE(w.skin_from_package);
    QByteArray ini = file_bytes(data_dir() + "/kx48pro.ini");
    EXPECT_TRUE(ini.contains("second")) << ini.constData(); // written to disk at once

    pick = "broken";
    w.slot_choose_skin();
    EXPECT_EQ(w.size(), QSize(220, 110)); // the previous skin is back
    EXPECT_STREQ(w.skin_name, "second");
    EXPECT_EQ(g_app_ini->get_qstring("SKIN", "name", ""), QString("second"));
    // The fallback 7 is neither 0 nor 1, so a missing key cannot pass for a stored value.
    EXPECT_EQ(g_app_ini->get_int("SKIN", "file", 7), 0);

    // A package is stored under its file name, ".skin" included.
    pick = "third.skin";
    pick_package = true;
    w.slot_choose_skin();
    EXPECT_EQ(w.size(), QSize(240, 120));
    EXPECT_EQ(g_app_ini->get_qstring("SKIN", "name", ""), QString("third.skin"));
    EXPECT_EQ(g_app_ini->get_int("SKIN", "file", 7), 1);
    // One dialog for each call of the slot, the cancelled one and the broken skin included: a
    // failed load does not ask again.
    EXPECT_EQ(dialogs, 4);
    w.close();
}
