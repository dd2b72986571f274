// Skin loading: registries, offsets, colours, full names, records, and hostile skins.
#include "bench_fixture.h"

#include "skin/tc_gui_font.h"
#include "skin/tc_gui_image.h"

#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <gtest/gtest.h>

namespace
{
// Writes small skins to temporary folders, builds a bench over them and checks what the loader
// left behind: registries, names, objects, containers, records and messages. The usual path is to
// write the skin, build, check the return value and then look things up on the bench. Message
// checks count by prefix or compare whole lines, so the wording and the skin's line numbers are
// part of what is tested. Some tests fill a bench by hand instead, and some time a build or a
// lookup to catch work that grows out of hand. The helpers here generate large or deeply nested
// skins from an index.
QByteArray repeat_elements(const char* pattern, int n)
{
    QByteArray out;
    for (int i = 0; i < n; i++)
        out += QByteArray(pattern).replace("%d", QByteArray::number(i)) + "\n";
    return out;
}
} // namespace

TEST(SkinLoading, RegistryFullPrintsItsMessageAndChangesNothing)
{
    struct Case
    {
        const char* pattern; // %d is the index
        // Fonts have room for 62 because the two default fonts already hold places among the 64;
        // the other registries start empty.
        int room;            // entries the skin may still add
        const char* message;
    };
    const Case cases[] = {
        {"<color id=\"c%d\" rgb=\"102030\"/>", 256, "ERROR: Maximimum number of COLOR objects exceeded"},
        {"<gradient id=\"c%d\" stops=\"0.5,102030\"/>", 64,
         "ERROR: Maximimum number of gradient objects exceeded"},
        {"<font id=\"c%d\" size=\"20\"/>", 62, "ERROR: Maximimum number of FONT objects exceeded"},
        {"<offset id=\"c%d\" value=\"7\"/>", 10000, "ERROR: Maximimum number of OFFSET objects exceeded"},
        {"<region id=\"c%d\" x=\"7\"/>", 1024, "ERROR: Maximimum number of REGION objects exceeded"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        QTemporaryDir dir;
        // room entries, one too many, then a redefinition of the first, which must still work.
        QByteArray body = repeat_elements(c.pattern, c.room + 1);
        // The longer 102030 is replaced before 20, since it contains 20: the other way round it
        // would become 103030 and no longer match. A pattern changes just where it holds the text,
        // so the font goes from size 20 to 30 and the offset from 7 to 9.
        body += QByteArray(c.pattern)
                    .replace("%d", "0")
                    .replace("102030", "FFFFFF")
                    .replace("20", "30")
                    .replace("7", "9");
        ASSERT_TRUE(write_skin(dir, body));
        tcTestBench b{QDir(dir.path())};
        // A full registry is reported but does not fail the build.
        ASSERT_EQ(0, b.build());
        EXPECT_EQ(1, b.count_messages(c.message)) << b.joined().left(400).toStdString();
        // The bare prefix matches one message too, so neither the redefinition nor anything else
        // raised an error.
        EXPECT_EQ(1, b.count_messages("ERROR: ")) << b.joined().left(400).toStdString();
        const tcString over = tcString().format("c%d", c.room);
        // For colours over is c256, the entry that was refused, and last is c255, the last one
        // that fitted.
        const tcString last = tcString().format("c%d", c.room - 1);
        switch (c.pattern[1])
        {
        case 'c':
            EXPECT_EQ(256u, b.colors.size());
            EXPECT_EQ(nullptr, b.get_color(over.buf));
            EXPECT_EQ(QColor(0x10, 0x20, 0x30), *b.get_color(last.buf));
            EXPECT_EQ(QColor(255, 255, 255), *b.get_color("c0"));
            break;
        case 'g':
            EXPECT_EQ(64u, b.gradients.size());
            EXPECT_EQ(tcString(over.buf), b.resolve_gradient(over.buf)); // not a gradient name
            EXPECT_EQ(tcString("0.5,102030"), b.resolve_gradient(last.buf));
            EXPECT_EQ(tcString("0.5,FFFFFF"), b.resolve_gradient("c0"));
            break;
        case 'f':
            EXPECT_EQ(64u, b.fonts.size());
            EXPECT_EQ(nullptr, b.get_font(over.buf));
            // The size in the skin is not the pixel size: 20 gives 17 and 30 gives 27.
            EXPECT_EQ(17, b.get_font(last.buf)->font->pixelSize());
            EXPECT_EQ(27, b.get_font("c0")->font->pixelSize());
            break;
        case 'o':
            EXPECT_EQ(10000u, b.offsets.size());
            EXPECT_EQ(7, b.eval_expr(last.buf));
            EXPECT_EQ(9, b.eval_expr("c0"));
            break;
        case 'r':
            EXPECT_EQ(1024u, b.regions.size());
            // Regions are read by position here, so entry 1023 is c1023 and entry 0 the redefined
            // c0.
            EXPECT_EQ(7, b.regions[c.room - 1].x);
            EXPECT_EQ(9, b.regions[0].x);
            EXPECT_EQ(100, b.regions[0].w); // a new region is 0, 0, 100, 100
            break;
        }
    }
}

TEST(SkinLoading, OffsetExpressions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_skin(dir, "<offset id=\"A\" value=\"10\"/><offset id=\"B\" value=\"3\"/>"
                                "<offset id=\"W_PANEL\" value=\"A+B 100\"/>"
                                "<container id=\"g\"><offset id=\"X\" value=\"5\"/></container>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    ASSERT_TRUE(b.messages.filter("ERROR").isEmpty()) << b.joined().toStdString();

    struct Case
    {
        const char* text;
        int value;
        bool offset_error;
    };
    // Terms add up whether a plus or a blank stands between them. W_PANEL is 10 + 3 + 100 = 113,
    // so W_PANEL-12 gives 101. In 1.5 the point separates two numbers, 1 + 5 = 6, and in 2A just
    // the offset counts. X is unknown without its container, g::X being its full name, and adds 0
    // after an error.
    const Case cases[] = {
        {"A+B", 13, false},   {"A - B", 7, false}, {"A+2-B", 9, false},        {"A B", 13, false},
        {"C+1", 1, true},     {"-5", -5, false},   {"10 20", 30, false},       {"1.5", 6, false},
        {"", 0, false},       {"2A", 10, false},   {"W_PANEL-12", 101, false}, {"A", 10, false},
        {"g::X+1", 6, false}, {"X", 0, true},      {"--3", -3, false},         {"A\t-B", 7, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        b.messages.clear();
        EXPECT_EQ(c.value, b.eval_expr(c.text));
        EXPECT_EQ(c.offset_error ? 1 : 0, b.count_messages("ERROR: Could not find a definition for offset"));
    }
    b.messages.clear();
    b.eval_expr("C+1");
    EXPECT_EQ("ERROR: Could not find a definition for offset \"C\" on line 0 of the skin file.",
              b.messages.value(0));
}

TEST(SkinLoading, OffsetMessageGivesTheLineOfTheSkinFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_skin(
        dir, "<offset id=\"A\" value=\"1\"/>\n\n<image id=\"i\"><position x=\"A+NOPE\"/></image>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    // <skin> is line 1, the offset line 2, the image line 4.
    EXPECT_TRUE(b.messages.contains(
        "ERROR: Could not find a definition for offset \"NOPE\" on line 4 of the skin file."))
        << b.joined().toStdString();
    // The unknown name adds 0, so x is A alone, and the image is still made.
    EXPECT_EQ(1, b.find_object("i")->x);
}

TEST(SkinLoading, ColoursAndTheirRedefinition)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_skin(dir, "<color id=\"RED\" rgb=\"FF0000\"/>"
                                "<color id=\"HALF\" rgba=\"FF000080\"/>"
                                "<color id=\"CLEAR\" rgb=\"TRANSPARENT\"/>"
                                "<color id=\"ALIAS\" rgb=\"RED\"/>"
                                "<color id=\"RED\" rgb=\"00FF00\"/>"
                                "<color id=\"AFTER\" rgb=\"RED\"/>"
                                "<color id=\"123456\" rgb=\"0000FF\"/>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    EXPECT_EQ(6u, b.colors.size()); // the second RED changed the first
    // A reference is resolved when its element is read: ALIAS took RED while it was red and keeps
    // that, while AFTER, read after the change, is green.
    EXPECT_EQ(QColor(255, 0, 0, 255), *b.get_color("ALIAS"));
    EXPECT_EQ(QColor(0, 255, 0, 255), *b.get_color("RED"));
    EXPECT_EQ(QColor(0, 255, 0, 255), *b.get_color("AFTER"));
    EXPECT_EQ(QColor(255, 0, 0, 128), *b.get_color("HALF"));
    EXPECT_EQ(0, b.get_color("CLEAR")->alpha());

    struct Case
    {
        const char* text;
        QColor color;
    };
    // A defined name wins over hex digits, so 123456 is the blue defined above and not a colour of
    // its own digits. Six digits are opaque and eight carry alpha last, 80 being 128. The shorter
    // abc is read as the number 0x000ABC. The nine digits of 1FFFFFFFF give full transparency,
    // while empty text and zz give opaque black.
    const Case cases[] = {
        {"FF0000", QColor(255, 0, 0, 255)},  {"FF000080", QColor(255, 0, 0, 128)},
        {"TRANSPARENT", QColor(0, 0, 0, 0)}, {"", QColor(0, 0, 0, 255)},
        {"RED", QColor(0, 255, 0, 255)},     {"123456", QColor(0, 0, 255)},
        {"zz", QColor(0, 0, 0, 255)},        {"1FFFFFFFF", QColor(0, 0, 0, 0)},
        {"abc", QColor(0, 0x0a, 0xbc)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.color, b.resolve_color(c.text));
    }
    // Empty text is no colour name, so the lookup finds nothing; the black in the table above
    // comes from resolve_color.
    EXPECT_EQ(nullptr, b.get_color(""));
    EXPECT_EQ(nullptr, b.get_color("NOPE"));
}

TEST(SkinLoading, FullNamesContainersAndAnonymousNumbers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_skin(dir, "<container id=\"input\">\n"
                                "  <container id=\"left\">\n"
                                "    <image id=\"gain\"/>\n"
                                "    <image/>\n"
                                "  </container>\n"
                                "  <testobj id=\"t\"><focus image=\"shared\"/></testobj>\n"
                                "  <testobj><bitmap image=\"input::left::gain\"/></testobj>\n"
                                "</container>\n"
                                "<color/>\n"
                                "<image/>\n"));
    tcTestSchemaBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    EXPECT_EQ(QStringList({"Opening skin file"}), b.messages);

    QStringList names;
    for (tsGuiObjectNode* n = b.object_list->head; n; n = n->next)
        names << QString("%1 %2").arg(n->object->name.buf).arg(n->object->serial);
    // One counter numbers the unnamed things of all kinds in reading order: image 1, testobj 2,
    // colour 3, image 4. The bitmap reference to input::left::gain uses up no serial because that
    // image already exists, whereas shared is made on the spot and takes 10004. It gets no
    // container path although input is open.
    EXPECT_EQ(QStringList({"input::left::gain 10001", "input::left::anonymous_1 10002", "input::t 10003",
                           "shared 10004", "input::anonymous_2 10005"}) +
                  QStringList({"anonymous_4 10006"}),
              names);
    EXPECT_EQ("anonymous_3", QString(b.colors[0].name.buf));

    tsSkinContainer* left = b.find_container("input::left");
    tsSkinContainer* input = b.find_container("input");
    ASSERT_TRUE(left && input);
    ASSERT_EQ(2, b.container_list.size);
    EXPECT_EQ(left, b.container_list[0]); // closing order
    ASSERT_EQ(2, left->members.size);
    EXPECT_EQ(tcString("input::left::anonymous_1"), left->members[1]);
    ASSERT_EQ(3, input->members.size); // the image made by a reference joins the open container
    EXPECT_EQ(tcString("shared"), input->members[1]);
    // Containers too are found by their full name; this one is stored as input::left.
    EXPECT_EQ(nullptr, b.find_container("left"));

    tcGuiObject* t = b.find_object("input::t");
    EXPECT_TRUE(t->focus.defined);
    EXPECT_EQ(b.find_object("shared"), t->focus.image);
}

TEST(SkinLoading, RedefinitionChangesTheExistingObject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_skin(dir, "<testobj id=\"k\"><position x=\"5\" y=\"6\"/></testobj>\n"
                                "<image id=\"img\" sections=\"2\"/>\n"
                                "<testobj id=\"k\"><position x=\"50\"/><text value=\"hi\"/></testobj>\n"
                                "<image id=\"img\" direction=\"vert\"/>\n"));
    tcTestSchemaBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    // Four elements leave two objects, as the second element of a name works on the first one's
    // object.
    EXPECT_EQ(2, b.object_list->count());
    tcGuiObject* k = b.find_object("k");
    EXPECT_EQ(10001, k->serial);
    EXPECT_EQ(50, k->x);
    // The second element gives no y, so the first value stays; the same holds for sections below.
    EXPECT_EQ(6, k->y);
    EXPECT_EQ(tcString("hi"), k->text);
    tcGuiImage* img = static_cast<tcGuiImage*>(b.find_object("img"));
    EXPECT_EQ(2, img->sections);
    EXPECT_TRUE(img->vertical);
    // The counter stands one past the last serial, 10002, so the redefinitions used up none.
    EXPECT_EQ(10002, b.serial_counter - 1);
}

TEST(SkinLoading, RecordsAndTabLists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_skin(
        dir,
        "<container id=\"p\">"
        "<setting id=\"s1\" str=\"Gain\" max=\"20\"/>"
        "<control_knob id=\"k1\" page=\"FLOW_INP\" display_id=\"d\" setting=\"s\" units=\"dB\" type=\"t\"/>"
        "<control_cbox id=\"c1\" page=\"P2\"/>"
        "</container>"
        "<control_combo id=\"m1\" page=\"P3\"/>"
        "<tablist id=\"tabs\"><object ref=\"a\"/><object ref=\"b::c\"/></tablist>"
        "<tablist id=\"tabs\"><object ref=\"d\"/></tablist>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    ASSERT_TRUE(b.setting_map.contains("p::s1"));
    tsSkinSetting* s = b.setting_map["p::s1"];
    EXPECT_EQ(tcString("s1"), s->id); // the id as written
    EXPECT_EQ(tcString("Gain"), s->str);
    // min and dflt are missing in the element and come out as the text 0.
    EXPECT_EQ(tcString("0"), s->min);
    EXPECT_EQ(tcString("20"), s->max);
    EXPECT_EQ(tcString("0"), s->dflt);

    tcSkinControlMap knobs = b.get_control_knobs();
    ASSERT_EQ(1, knobs.size());
    tsSkinControl* k = knobs.value("p::k1");
    ASSERT_TRUE(k);
    EXPECT_EQ(tcString("FLOW_INP"), k->page);
    EXPECT_EQ(tcString("d"), k->display_id);
    EXPECT_EQ(tcString("dB"), k->units);
    EXPECT_EQ(tcString(""), k->spare);
    EXPECT_TRUE(b.get_control_cboxes().contains("p::c1"));
    EXPECT_TRUE(b.get_control_combos().contains("m1"));

    tsSkinTabList* t = b.find_tab_list("tabs");
    ASSERT_TRUE(t);
    EXPECT_EQ(1, b.tab_lists.size);
    // The second tabs element appends to the first, 2 + 1 = 3 entries. References are kept as
    // text; the skin defines none of a, b::c and d.
    ASSERT_EQ(3, t->entries.size);
    EXPECT_EQ(tcString("b::c"), t->entries[1]);
    EXPECT_EQ(tcString("tabs"), t->get_id());
    EXPECT_EQ(nullptr, b.find_tab_list(""));
}

TEST(SkinLoading, DefaultFontsAndFontElements)
{
    tcTestBench none;
    ASSERT_EQ(0, none.build());
    EXPECT_TRUE(none.messages.isEmpty()); // no file: nothing opened
    ASSERT_EQ(2u, none.fonts.size());
    EXPECT_EQ(11, none.get_font(HBGUI_HFONT)->font->pixelSize());
    EXPECT_EQ(11, none.get_font(HBGUI_HFONT)->space);
    EXPECT_EQ(12, none.get_font(HBGUI_MONOFONT)->font->pixelSize());
    // The bench's default pointers are the fonts of these entries, so redefining HBGUI_HFONT in
    // the skin below also changes default_font.
    EXPECT_EQ(none.get_font(HBGUI_HFONT)->font, none.default_font);
    EXPECT_EQ(none.get_font(HBGUI_MONOFONT)->font, none.default_fixed_font);
    // Where the wanted face is not installed Qt picks another family, expected to be DejaVu Sans
    // Mono; the face field still keeps the name asked for.
    if (!QFontDatabase().families().contains("Source Code Pro"))
    {
        EXPECT_EQ("DejaVu Sans Mono", none.get_font(HBGUI_MONOFONT)->font->family());
    }
    EXPECT_EQ("Source Code Pro", none.get_font(HBGUI_MONOFONT)->face);

    QTemporaryDir dir;
    ASSERT_TRUE(write_skin(
        dir, "<font id=\"HBGUI_HFONT\" size=\"20\" bold=\"1\"/>"
             "<font id=\"big\" face=\"DejaVu Sans\" size=\"30\" italic=\"2\" angle=\"90\" space=\"14\"/>"
             "<font id=\"zero\" space=\"0\"/>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    // Two default fonts plus big and zero; the HBGUI_HFONT element changes an existing entry.
    EXPECT_EQ(4u, b.fonts.size());
    EXPECT_EQ(17, b.default_font->pixelSize());
    EXPECT_EQ(75, b.default_font->weight());
    tcGuiFont* big = b.get_font("big");
    EXPECT_EQ("DejaVu Sans", big->font->family());
    EXPECT_EQ(QFont::StyleItalic, big->font->style());
    EXPECT_EQ(90, big->angle);
    EXPECT_EQ(14, big->space);
    // A space of 0 is raised to 1 and warned about.
    EXPECT_EQ(1, b.get_font("zero")->space);
    EXPECT_EQ(1, b.count_messages("WARNING: Font \"zero\""));
}

TEST(SkinLoading, ManyUnknownOffsetNamesInOneAttributeAreCappedAndQuick)
{
    // 256 KB of names, most of them unknown: a few messages and their count, not one per name.
    tcTestBench b;
    b.offset_entry(tcString("K"))->value = 2;
    QByteArray text;
    int names = 0;
    while (text.size() < 256 * 1024)
    {
        // Even names are unknown and odd ones are K, starting with an unknown one. A pair is 13 +
        // 2 = 15 characters, so 17476 pairs make 262140, just under 262144, and one more unknown
        // name ends the loop at 34953 names.
        text += names % 2 ? "+K" : "+unknown_name";
        names++;
    }
    QElapsedTimer t;
    t.start();
    // names / 2 rounds down to the number of K terms, each worth 2: 17476 * 2 = 34952.
    EXPECT_EQ(names / 2 * 2, b.eval_expr(text.constData()));
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(8, b.count_messages("ERROR: Could not find a definition for offset \"unknown_name\""));
    // Of (34953 + 1) / 2 = 17477 unknown names 8 get their own message and 17469 go into this one,
    // which makes 9 in all.
    EXPECT_EQ(1, b.messages.count(QString("ERROR: %1 more offset names on line 0 of the skin file have no "
                                          "definition.")
                                      .arg((names + 1) / 2 - 8)))
        << b.messages.mid(8).join('\n').toStdString();
    EXPECT_EQ(9, b.messages.size());
}

namespace
{
// A skin of 2n objects, each found again by name by an element and an image reference.
QByteArray found_again_skin(int n)
{
    QByteArray xml;
    // The container makes cN::o and the reference makes ::picN. The second testobj, outside the
    // container, spells the full name cN::o and so meets the first object again. arg fills in all
    // the %1 of the string at once.
    for (int i = 0; i < n; i++)
        xml += QString("<container id=\"c%1\"><testobj id=\"o\"><focus image=\"::pic%1\"/></testobj>"
                       "</container><testobj id=\"c%1::o\"/>\n")
                   .arg(i)
                   .toUtf8();
    return xml;
}
} // namespace

TEST(SkinLoading, ObjectsAreFoundByExactNameThroughAnIndex)
{
    const int n = 1000;
    QTemporaryDir small;
    // Names compare exactly: other case and the same text without the path are other names.
    ASSERT_TRUE(write_skin(small, found_again_skin(n) + "<testobj id=\"C0::o\"/><testobj id=\"o\"/>"));
    tcTestSchemaBench b{QDir(small.path())};
    ASSERT_EQ(0, b.build());
    // The extra 2 are C0::o and o, which must not be taken for c0::o.
    EXPECT_EQ(2 * n + 2, b.object_list->count());
    EXPECT_TRUE(b.messages.filter("WARNING").isEmpty()) << b.messages.mid(0, 5).join('\n').toStdString();
    for (const char* name : {"c0::o", "c999::o", "::pic0", "::pic999", "C0::o", "o"})
        EXPECT_TRUE(b.find_object(name)) << name;
    // In turn: wrong case, a missing last part, a trailing blank, a missing leading ::, and an
    // index one past the last.
    for (const char* name : {"c0::O", "c0::", "c0::o ", "pic0", "c1000::o"})
        EXPECT_FALSE(b.find_object(name)) << name;
    EXPECT_EQ(GUI_TYPE_IMAGE, b.find_object("::pic7")->type_code);

    // Found through an index: 20 000 lookups among 20 000 objects take no time to speak of,
    // where a search of the list visits 200 million of them.
    tcTestBench many;
    const int count = 20000;
    std::vector<QByteArray> names;
    for (int i = 0; i < count; i++)
    {
        names.push_back("group::object_" + QByteArray::number(i));
        add_test_object(many, names.back().constData(), 0, 0, 1, 1);
    }
    QElapsedTimer t;
    t.start();
    int found = 0;
    for (const QByteArray& name : names)
        found += many.find_object(name.constData()) ? 1 : 0;
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(count, found);

    // The first object of a name is the one found, as with a search of the list; a rebuild
    // forgets the old names.
    tcTestBench plain;
    tcTestObject* first = add_test_object(plain, "twin", 0, 0, 1, 1);
    add_test_object(plain, "twin", 5, 5, 1, 1);
    EXPECT_EQ(first, plain.find_object("twin"));
    // plain has no skin file, so this build succeeds and leaves the bench without the objects
    // added by hand.
    ASSERT_EQ(0, plain.build());
    EXPECT_EQ(nullptr, plain.find_object("twin"));
}

TEST(SkinLoading, HostileSkinsLoadWithWarnings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_skin(
        dir,
        "<image id=\"s0\" sections=\"0\"/>\n"
        "<image id=\"sneg\" sections=\"-4\"/>\n"
        "<image id=\"sbad\" sections=\"lots\"/>\n"
        "<testobj id=\"obj\"><position x=\"99999999999999999999\" w=\"-99999999999999999999\"/>"
        "<focus linew=\"-3\" image=\"obj\"/><bitmap state=\"-99999999999999999\" image=\"obj\"/></testobj>\n"
        "<image id=\"obj\" file=\"x.png\"/>\n"
        "<testobj id=\"s0\"/>\n"
        "<unknown><image id=\"hidden\"/></unknown>\n"
        "<font id=\"f\" size=\"-2147483648\" angle=\"99999999999\"/>\n"));
    tcTestSchemaBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    const QString all = b.joined();
    for (const char* name : {"s0", "sneg", "sbad"})
    {
        SCOPED_TRACE(name);
        tcGuiImage* img = dynamic_cast<tcGuiImage*>(b.find_object(name));
        ASSERT_TRUE(img); // the testobj named s0 was refused
        // 0, -4 and text that is no number all end as 1 section, with one warning per image.
        EXPECT_EQ(1, img->sections);
        EXPECT_EQ(1, b.count_messages(QString("WARNING: Image \"%1\"").arg(name)));
    }
    tcGuiObject* obj = b.find_object("obj");
    EXPECT_EQ(k_test_type, obj->type_code);
    // Coordinates too large for the loader are held at 16777216 in either direction.
    EXPECT_EQ(1 << 24, obj->x);
    EXPECT_EQ(-(1 << 24), obj->w);
    EXPECT_EQ(0, obj->focus.linew);
    EXPECT_FALSE(obj->focus.defined); // its "image" named a non-image
    // Both focus and bitmap name obj itself, a testobj, hence two warnings on one line.
    EXPECT_EQ(2, b.count_messages("WARNING: \"obj\" on line 5 of the skin file is not an image"));
    EXPECT_EQ(1, b.count_messages(
                     "WARNING: \"obj\" on line 6 of the skin file already names an object of another kind"));
    EXPECT_EQ(1, b.count_messages(
                     "WARNING: \"s0\" on line 7 of the skin file already names an object of another kind"));
    EXPECT_EQ(2, b.count_messages("WARNING: The number"));
    // An unknown element is skipped together with what it contains.
    EXPECT_EQ(nullptr, b.find_object("hidden"));
    EXPECT_EQ(5, b.get_font("f")->font->pixelSize());
    // These are s0, sneg, sbad and obj; the two refused elements added nothing.
    EXPECT_EQ(4, b.object_list->count()) << all.toStdString();
}

TEST(SkinLoading, UnreadableSkinsFailTheBuild)
{
    struct Case
    {
        const char* what;
        QByteArray text;
    };
    // With the skin element this nests 11 elements deep, and the tags are balanced, so depth is
    // the one reason to fail.
    QByteArray deep = "<skin>";
    for (int i = 0; i < 10; i++)
        deep += "<container>";
    for (int i = 0; i < 10; i++)
        deep += "</container>";
    deep += "</skin>";
    const Case cases[] = {
        {"malformed", "<skin><image id=\"a\"></skin>"},
        {"nested below nine levels", deep},
        {"external entity outside the folder",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE skin [<!ENTITY e SYSTEM \"/etc/passwd\">]>\n<skin>&e;</skin>"},
        {"external entity climbing up",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE skin [<!ENTITY e SYSTEM \"../x.xml\">]>\n<skin>&e;</skin>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // Written directly because write_skin would wrap a text starting with the skin element in
        // a second one.
        ASSERT_TRUE(write_file(dir.path() + "/skin.xml", c.text));
        tcTestBench b{QDir(dir.path())};
        EXPECT_EQ(-1, b.build());
        // The two messages are the same in all four cases, and nothing read before the failure
        // adds another.
        EXPECT_EQ(QStringList({"Opening skin file", "ERROR: Loading the skin file"}), b.messages);
    }
    tcTestBench missing{QDir("/nonexistent-skin-folder")};
    EXPECT_EQ(-1, missing.build());
}

TEST(SkinLoading, ExternalEntityInsideTheFolderIsRead)
{
    QTemporaryDir dir;
    // A bare fragment is enough, as the entity is put in place inside container c, which also
    // gives the image its path.
    ASSERT_TRUE(write_file(dir.path() + "/part.xml", "<image id=\"from_part\"/>"));
    ASSERT_TRUE(write_file(dir.path() + "/skin.xml",
                           "<?xml version=\"1.0\"?>\n<!DOCTYPE skin [<!ENTITY p SYSTEM \"part.xml\">]>\n"
                           "<skin><container id=\"c\">&p;</container></skin>"));
    tcTestBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    EXPECT_NE(nullptr, b.find_object("c::from_part"));
}

namespace
{
// Label L<level> holding the next level's label once in full and fan - 1 more times by name.
QByteArray shared_labels(int level, int depth, int fan)
{
    const QByteArray id = "L" + QByteArray::number(level);
    if (level == depth) return "<testlabel id=\"" + id + "\"/>";
    QByteArray body = shared_labels(level + 1, depth, fan);
    // The further children are just named, so the text holds 1 + 7 * 20 = 141 elements for depth 7
    // and fan 20, although the paths through them multiply.
    for (int i = 1; i < fan; i++)
        body += "<testlabel id=\"L" + QByteArray::number(level + 1) + "\"/>";
    return "<testlabel id=\"" + id + "\">" + body + "</testlabel>";
}
} // namespace

// Every attach checks for a loop; each label is searched once however often it is attached
// (8 levels of 20 shared children are 20^7 paths).
TEST(SkinLoading, SharedNestedLabelsAreSearchedOnceEach)
{
    QTemporaryDir dir;
    ASSERT_TRUE(write_skin(dir, shared_labels(0, 7, 20)));
    tcTestSchemaBench b{QDir(dir.path())};
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(0, b.build());
    EXPECT_LT(t.elapsed(), 20000);
    tcGuiObject* top = b.find_object("L0");
    ASSERT_TRUE(top);
    ASSERT_EQ(20, top->child_labels.size());
    // Repeated attaches are kept, so the first and the last place hold the same object.
    EXPECT_EQ(top->child_labels[0], top->child_labels[19]);
    EXPECT_EQ(0, b.count_messages("WARNING: "));
}

TEST(SkinLoading, NestedLabelsAttachAndNeverContainThemselves)
{
    QTemporaryDir dir;
    // Ids that spell anonymous container names let a hostile skin name an enclosing object.
    ASSERT_TRUE(write_skin(dir, "<testlabel id=\"anonymous_1::p\"><testlabel id=\"p\"/></testlabel>\n"
                                "<testlabel id=\"anonymous_5::a\"><testlabel id=\"b\"/></testlabel>\n"
                                "<testlabel id=\"anonymous_3::b\"><testlabel id=\"a\"/></testlabel>\n"
                                "<container id=\"c\"><testlabel id=\"top\"/></container>\n"));
    tcTestSchemaBench b{QDir(dir.path())};
    ASSERT_EQ(0, b.build());
    tcGuiObject* p = b.find_object("anonymous_1::p");
    tcGuiObject* a = b.find_object("anonymous_5::a");
    tcGuiObject* pb = b.find_object("anonymous_3::b");
    ASSERT_TRUE(p && a && pb);
    EXPECT_TRUE(p->child_labels.isEmpty());
    ASSERT_EQ(1, a->child_labels.size());
    EXPECT_EQ(pb, a->child_labels[0]);
    EXPECT_TRUE(pb->child_labels.isEmpty()); // a holds b, so b cannot hold a
    EXPECT_EQ(1, b.count_messages("WARNING: The label \"anonymous_1::p\" on line 2"));
    EXPECT_EQ(1, b.count_messages("WARNING: The label \"anonymous_5::a\" on line 4"));
    EXPECT_TRUE(b.find_object("c::top")->child_labels.isEmpty()); // directly inside a container
    // Every anonymous container was closed into the list.
    EXPECT_EQ(8, b.container_list.size);
    // The seven testlabel elements open anonymous_1 to anonymous_7, whether their label is new or
    // found again, and c is the eighth container.
    EXPECT_NE(nullptr, b.find_container("anonymous_6"));
}
