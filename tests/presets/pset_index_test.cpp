// The order file of a favourites folder.
#include "preset_file_util.h"

#include "presets/pset_index.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace psettest;

namespace
{

// Each row runs on its own folder and checks two things: the resulting order, and whether the file
// was written at all. An operation that changes nothing must leave the file alone.
TEST(PresetIndex, Operations)
{
    using Op = std::function<void(const QDir&)>;
    const struct
    {
        const char* what;
        QStringList before;
        Op op;
        QStringList after; // empty with written false: the file is not touched
        bool written;
    } cases[] = {
        {"add appends", {"a", "b"}, [](const QDir& d) { pset_index_add(d, "c"); }, {"a", "b", "c"}, true},
        {"add twice keeps one", {"a", "b"}, [](const QDir& d) { pset_index_add(d, "a"); }, {}, false},
        {"add is case-sensitive", {"a"}, [](const QDir& d) { pset_index_add(d, "A"); }, {"a", "A"}, true},
        {"remove every entry", {"a", "b", "a"}, [](const QDir& d) { pset_index_remove(d, "a"); }, {"b"}, true},
        {"rename the first entry", {"a", "b", "a"}, [](const QDir& d) { pset_index_rename(d, "a", "z"); },
         {"z", "b", "a"}, true},
        {"rename an unlisted name", {"a"}, [](const QDir& d) { pset_index_rename(d, "q", "z"); }, {}, false},
        {"move up", {"a", "b", "c"}, [](const QDir& d) { pset_index_move_up(d, "c"); }, {"a", "c", "b"}, true},
        {"move the first up", {"a", "b"}, [](const QDir& d) { pset_index_move_up(d, "a"); }, {}, false},
        {"move down", {"a", "b", "c"}, [](const QDir& d) { pset_index_move_down(d, "a"); }, {"b", "a", "c"}, true},
        {"move the last down", {"a", "b"}, [](const QDir& d) { pset_index_move_down(d, "b"); }, {}, false},
        {"move an unlisted name", {"a", "b"}, [](const QDir& d) { pset_index_move_down(d, "x"); }, {}, false},
    };
    for (const auto& c : cases)
    {
        QTemporaryDir tmp;
        const QDir d(tmp.path());
        ASSERT_TRUE(pset_index_write(d, c.before));
        const QString file = d.absoluteFilePath(PSET_INDEX_FILE);
        // A marker line that a rewrite would drop: it shows whether the file was written.
        ASSERT_TRUE(write_all(file, read_all(file) + "\n"));
        c.op(d);
        if (c.written)
        {
            EXPECT_EQ(c.after, pset_index_read(d)) << c.what;
            EXPECT_FALSE(read_all(file).endsWith("\n\n")) << c.what;
        }
        else
        {
            EXPECT_EQ(c.before, pset_index_read(d)) << c.what;
            EXPECT_TRUE(read_all(file).endsWith("\n\n")) << c.what << ": the file was rewritten";
        }
    }
}

TEST(PresetIndex, FileForm)
{
    QTemporaryDir tmp;
    const QDir d(tmp.path());
    // A folder without an order file reads as an empty list, not as an error.
    EXPECT_TRUE(pset_index_read(d).isEmpty());
    pset_index_rename(d, "a", "b");
    EXPECT_FALSE(QFileInfo::exists(d.absoluteFilePath(PSET_INDEX_FILE))) << "nothing to rename writes nothing";

    // Mixes both line endings, blank lines and a last line without a line feed; a space inside a
    // name has to survive.
    ASSERT_TRUE(write_all(d.absoluteFilePath(PSET_INDEX_FILE), "B.kx48\r\n\r\nA b.kx48\n\nC.kx48"));
    EXPECT_EQ((QStringList{"B.kx48", "A b.kx48", "C.kx48"}), pset_index_read(d));
    // A name holding a line break would read back as two entries, so it is left out, and the write
    // still reports success.
    ASSERT_TRUE(pset_index_write(d, {"x.kx48", "bad\nname.kx48", "y.kx48"}));
    EXPECT_EQ("x.kx48\ny.kx48\n", read_all(d.absoluteFilePath(PSET_INDEX_FILE)));
    // Writing does not create the folder; it answers false.
    EXPECT_FALSE(pset_index_write(QDir(d.absoluteFilePath("missing")), {"x"}));
}

} // namespace
