// Test benches and fixture skins: a concrete tcBenchMaster that records its messages and
// invalidations, a configurable test object, and helpers that write skin folders.
#pragma once

#include "message_bench.h"
#include "skin/tc_gui_object.h"
#include "skin/tc_skin_schema.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <vector>

// Gives the skin tests benches they can inspect and skins they can load. tcTestBench keeps the
// areas it is told to invalidate, counts setup calls and searches the messages, and tcTestObject
// logs mouse, key, tick and paint calls as text in calls. A test either writes a skin folder with
// write_skin and builds a bench over it, or fills a bench by hand with add_test_object.
// tcTestSchemaBench adds testobj and testlabel to the real schema, and their start handlers go
// through begin_object to the factories that make tcTestObject. The PNG helpers produce pictures
// with known colours or a claimed size.
class tcTestBench : public tcMessageBench
{
public:
    QVector<QRect> invalidated;
    int setup_calls = 0;
    int access_answer = 0;

    using tcMessageBench::tcMessageBench;

    void setup_window() override { setup_calls++; }
    int invalidate(QRect& area, const QRect*) override
    {
        invalidated.append(area);
        return 0;
    }
    int check_access(int) override { return access_answer; }
    // Counts by prefix, so "ERROR: " alone counts the errors of all kinds while a longer start
    // picks out one.
    int count_messages(const QString& start) const
    {
        int n = 0;
        for (const QString& m : messages)
            n += m.startsWith(start) ? 1 : 0;
        return n;
    }
    QString joined() const { return messages.join('\n'); }
};

// An object whose answers and calls the test sets and reads.
class tcTestObject : public tcGuiObject
{
public:
    bool takes_press = true;   // accepts_press
    bool press_result = true;  // mouse_press
    bool takes_rpress = false; // accepts_rpress
    bool takes_wheel = false;
    bool takes_dclick = false;
    bool takes_hover = false;
    bool takes_keys = false;
    bool takes_escape = false;
    QStringList calls;
    // Transparent has alpha 0, so paint draws nothing until a test sets a colour.
    QColor paint_color = Qt::transparent;
    bool record_paint = true;

    tcTestObject(const char* n, tcBench* b, int serial, int type = GUI_TYPE_BUTTON)
        : tcGuiObject(n, b, serial, type)
    {
    }

    void place(int px, int py, int pw, int ph)
    {
        x = px;
        y = py;
        w = pw;
        h = ph;
        // Both rectangles are set along with the four numbers, because paint fills obj_rect and
        // does not look at x, y, w and h.
        obj_rect = text_bounds = QRect(px, py, pw, ph);
    }
    bool accepts_press() override { return takes_press; }
    bool accepts_rpress() override { return takes_rpress; }
    bool accepts_wheel() override { return takes_wheel; }
    bool accepts_dclick() override { return takes_dclick; }
    bool accepts_hover() override { return takes_hover; }
    bool accepts_keys() override { return takes_keys; }
    bool accepts_escape() override { return takes_escape; }
    bool mouse_press(int px, int py) override
    {
        // The call is logged before the answer, so a refused press shows in calls too.
        calls << QString("press %1 %2").arg(px).arg(py);
        return press_result;
    }
    bool mouse_rpress(int px, int py) override
    {
        calls << QString("rpress %1 %2").arg(px).arg(py);
        return true;
    }
    void mouse_release(int px, int py) override { calls << QString("release %1 %2").arg(px).arg(py); }
    void mouse_rrelease(int px, int py) override { calls << QString("rrelease %1 %2").arg(px).arg(py); }
    void mouse_drag(int px, int py, int m) override
    {
        calls << QString("drag %1 %2 %3").arg(px).arg(py).arg(m);
    }
    void mouse_hover(int px, int py, int m) override
    {
        calls << QString("hover %1 %2 %3").arg(px).arg(py).arg(m);
    }
    void mouse_wheel(int d, int m) override { calls << QString("wheel %1 %2").arg(d).arg(m); }
    void mouse_dclick(int px, int py) override { calls << QString("dclick %1 %2").arg(px).arg(py); }
    void key_press(int px, int py, int k) override
    {
        calls << QString("key %1 %2 %3").arg(px).arg(py).arg(k);
    }
    void tick() override { calls << "tick"; }
    void paint(QPainter* p) override
    {
        if (record_paint) calls << "paint";
        if (paint_color.alpha() > 0) fill_rect(p, obj_rect, paint_color);
    }
};

// A bench built with no file, holding test objects added by the test.
inline tcTestObject* add_test_object(tcTestBench& b, const char* name, int px, int py, int pw, int ph)
{
    // Takes the next serial from the bench's own counter, so objects added by hand do not share a
    // serial with one another.
    tcTestObject* o = new tcTestObject(name, &b, b.serial_counter++);
    o->place(px, py, pw, ph);
    o->created = true;
    o->visible = true;
    b.add_object(o);
    return o;
}

inline bool write_file(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // Opening for writing empties an existing file but creates no folder, so the folder must exist
    // first.
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(data) == data.size();
}

// A PNG that is little more than a header claiming the given size.
inline QByteArray png_header_only(quint32 w, quint32 h)
{
    auto crc32 = [](const QByteArray& d)
    {
        quint32 c = 0xFFFFFFFFu;
        for (unsigned char b : d)
        {
            c ^= b;
            // The mask 0u - (c & 1u) is all ones when the low bit is 1 and zero otherwise, so the
            // constant is mixed in without a branch.
            for (int k = 0; k < 8; k++)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    auto be32 = [](quint32 v)
    {
        QByteArray b(4, 0);
        // i = 0 shifts by 24 and i = 3 by 0, so 0x01020304 becomes the bytes 01 02 03 04, the high
        // byte first as PNG wants it.
        for (int i = 0; i < 4; i++)
            b[i] = (char)(v >> (24 - 8 * i));
        return b;
    };
    auto chunk = [&](const char* type, const QByteArray& data)
    {
        // PNG's checksum covers the type and the data, while the length counts the data alone.
        const QByteArray body = QByteArray(type) + data;
        return be32(data.size()) + body + be32(crc32(body));
    };
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    QByteArray ihdr = be32(w) + be32(h) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", QByteArray());
}

// A picture of n equal sections side by side (or one above the other), section i filled
// with colors[i].
inline bool write_strip(const QString& path, int pw, int ph, const QVector<QColor>& colors,
                        bool vertical = false)
{
    QImage img(pw, ph, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    const int n = colors.size();
    for (int i = 0; i < n; i++)
    {
        // Integer division sizes the sections: 10 pixels with 3 colours give sections 3 wide, and
        // the last column stays black. With no colours the loop does not run, so nothing is
        // divided by 0.
        QRect r = vertical ? QRect(0, i * (ph / n), pw, ph / n) : QRect(i * (pw / n), 0, pw / n, ph);
        p.fillRect(r, colors[i]);
    }
    p.end();
    return img.save(path, "PNG");
}

// The skin's own object element "testobj" for exercising the loader's object rules
// without the widget classes: the real schema plus that row.
const int k_test_state = 90; // a state and a type code no skin element uses
const int k_test_type = 99;

inline tcGuiObject* make_test_object(const char* name, tcBench* bench, int serial)
{
    return new tcTestObject(name, bench, serial, k_test_type);
}

inline void start_test_object(tcXmlData* r, const char* element, const char** attrs)
{
    skin_master(r)->begin_object(element, attrs, k_test_state, k_test_type, make_test_object);
}

// "testlabel": a label-like object (type code 3) that opens an anonymous container and joins
// the enclosing object's child labels at its end.
const int k_test_label_state = 91;

inline tcGuiObject* make_test_label(const char* name, tcBench* bench, int serial)
{
    return new tcTestObject(name, bench, serial, GUI_TYPE_LABEL);
}

inline void start_test_label(tcXmlData* r, const char* element, const char** attrs)
{
    // The container is opened only when begin_object accepts the element, so a refused label opens
    // none.
    if (skin_master(r)->begin_object(element, attrs, k_test_label_state, GUI_TYPE_LABEL, make_test_label))
        skin_master(r)->open_anonymous_container();
}

class tcTestSchemaBench : public tcTestBench
{
public:
    using tcTestBench::tcTestBench;

    const tsXmlStateRow* get_schema() override
    {
        // Built at the first call and shared by all benches of this class, so the returned rows
        // outlive any single bench.
        static const Schema s;
        return s.states.data();
    }

private:
    struct Schema
    {
        std::vector<tsXmlElemRow> content;
        std::vector<tsXmlStateRow> states;
        Schema()
        {
            // Static because the state rows keep pointers to these tables after the constructor
            // returns.
            static const tsXmlElemRow children[] = {SKIN_ROW_POSITION,
                                                    SKIN_ROW_TEXT,
                                                    SKIN_ROW_FOCUS,
                                                    SKIN_ROW_BITMAP,
                                                    {nullptr, nullptr, nullptr}};
            static const tsXmlElemRow label_children[] = {
                SKIN_ROW_POSITION, {"testlabel", nullptr, start_test_label}, {nullptr, nullptr, nullptr}};
            const tsXmlStateRow* base = skin_schema();
            for (const tsXmlStateRow* s = base; s->state != -1; s++)
                if (s->state == SKIN_STATE_SKIN)
                    for (const tsXmlElemRow* e = s->children; e && e->name; e++)
                        content.push_back(*e);
            // content must be complete before its data() goes into the rows below; a later
            // push_back could move the array and leave them pointing at freed memory. The null row
            // ends the list.
            content.push_back({"testobj", nullptr, start_test_object});
            content.push_back({"testlabel", nullptr, start_test_label});
            content.push_back({nullptr, nullptr, nullptr});
            for (const tsXmlStateRow* s = base; s->state != -1; s++)
            {
                tsXmlStateRow row = *s;
                // Containers get the skin's list too, so testobj and testlabel may stand at the
                // top or inside a container.
                if (row.state == SKIN_STATE_SKIN || row.state == SKIN_STATE_CONTAINER)
                    row.children = content.data();
                states.push_back(row);
            }
            states.push_back({k_test_state, children, nullptr});
            states.push_back({k_test_label_state, label_children, skin_end_label});
            states.push_back({-1, nullptr, nullptr});
        }
    };
};

// Writes skin.xml into dir (wrapped in <skin> when body does not start with "<?xml" or "<!").
inline bool write_skin(const QTemporaryDir& dir, const QByteArray& body, const QString& sub = QString())
{
    QString folder = sub.isEmpty() ? dir.path() : dir.path() + "/" + sub;
    QDir().mkpath(folder);
    QByteArray text =
        body.startsWith("<?xml") || body.startsWith("<!") ? body : "<skin>\n" + body + "\n</skin>\n";
    return write_file(folder + "/skin.xml", text);
}
