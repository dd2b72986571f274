// Every page of the default skin on line against the simulated processor (127.0.70.3), at scale
// 1 and 2, photographed from the X server into tests/e2e/artifacts of the build folder: the
// X server holds exactly what the window paints, the page's button alone wears the face of the
// shown page, the texts of the buttons, the page titles and the status are the skin's, and the
// skin loads without a complaint.
#include "e2e_support.h"

#include "gui/sim_window_fixture.h"
#include "gui/tc_program_setup.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace
{
class E2eScreens : public tcSimWindowTest<KP8Widget>
{
protected:
    void TearDown() override
    {
        tcSimWindowTest<KP8Widget>::TearDown();
        g_main_window = nullptr;
    }
};

// The title label of a page's container, found through the container's members.
tcGuiObject* title_of(tcKP8Bench* bench, const char* container)
{
    for (int i = 0; i < bench->container_list.size; i++)
    {
        tsSkinContainer* c = bench->container_list[i];
        if (QByteArray(c->segment.buf) != container) continue;
        for (int m = 0; m < c->members.size; m++)
            if (QByteArray(c->members[m].buf).endsWith("TITLE")) return bench->find_object(c->members[m].buf);
    }
    return nullptr;
}

// A point on a page button's face clear of its text: 4 skin pixels in from its left edge, half
// way down, in window pixels.
QPoint face_point(tcKP8Bench* bench, tcGuiObject* b)
{
    return bench->skin_to_widget(QRect(b->x + 4, b->y + b->h / 2, 1, 1)).center();
}

QString file_name(const char* text, int scale)
{
    QString n = QString(text).toLower();
    n.replace(QRegularExpression("[^a-z0-9]+"), "-");
    return QString("page-%1-x%2.png").arg(n).arg(scale);
}
} // namespace

TEST_F(E2eScreens, EveryPageAtScaleOneAndTwo)
{
    ASSERT_TRUE(e2e::install_default_skin(app.path()));
    prepare_online(sim_config("127.0.70.3"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(write_bytes(data_dir() + "/kx48pro.ini", e2e::online_ini_with_test_pages()));
    const QString artifacts = KX_E2E_ARTIFACTS;
    ASSERT_TRUE(QDir().mkpath(artifacts));

    QSize size_at_1;
    for (int scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(write_bytes(data_dir() + "/kp_scale.ini",
                                QString("[scale]\nX=%1.0\nY=%1.0\n").arg(scale).toUtf8()));
        w.reset(program_main_window());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->conn_state == 3; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return w->preset_text == QString::fromStdString(sim->live_summary(0).name); }, 5000));
        tcKP8Bench* bench = w->kp_bench;
        ASSERT_TRUE(bench && bench->page_main);
        if (scale == 1) size_at_1 = w->size();
        EXPECT_EQ(w->size(), size_at_1 * scale);
        EXPECT_EQ(bench->page_main->find_control(1005)->text.buf, std::string("Online"));
        EXPECT_EQ(bench->page_main->find_control(1006)->text.buf, std::string("Sim"));

        QRgb face_on = 0, face_off = 0;
        for (const e2e::tsPageButton& b : e2e::k_page_buttons)
        {
            SCOPED_TRACE(b.text);
            tcGuiObject* button = bench->page_main->find_control(b.ctrl_id);
            ASSERT_TRUE(button);
            e2e::click_control(w.get(), bench, button);
            ASSERT_TRUE(QTest::qWaitFor([&] { return bench->current_page == b.page; }, 2000));
            // The user looks at the page with the pointer off the buttons (once the surface takes
            // moves again), so no face shows the pointer over it.
            QTest::qWait(110);
            QTest::mouseMove(w->windowHandle(), bench->skin_to_widget(QRect(2, 2, 1, 1)).center());
            ASSERT_FALSE(button->hover);
            // Painted, and on the X server.
            w->repaint();
            QCoreApplication::processEvents();
            const QImage painted = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage shown =
                w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_TRUE(shown.save(artifacts + "/" + file_name(b.text, scale)));
            ASSERT_EQ(shown.size(), w->size() * w->devicePixelRatioF());
            EXPECT_TRUE(shown == painted) << "the X server does not hold what the window painted";

            EXPECT_EQ(button->text.buf, std::string(b.text));
            tcGuiObject* title = title_of(bench, b.container);
            ASSERT_TRUE(title) << b.container;
            EXPECT_EQ(title->text.buf, std::string(b.title));
            EXPECT_TRUE(title->visible);

            // The shown page's button has a face of its own; every other one the same plain face.
            const QRgb on = shown.pixel(face_point(bench, button));
            if (!face_on) face_on = on;
            EXPECT_EQ(on, face_on);
            for (const e2e::tsPageButton& o : e2e::k_page_buttons)
            {
                if (o.ctrl_id == b.ctrl_id) continue;
                const QRgb off = shown.pixel(face_point(bench, bench->page_main->find_control(o.ctrl_id)));
                if (!face_off) face_off = off;
                EXPECT_EQ(off, face_off) << o.text;
            }
            EXPECT_NE(face_on, face_off);
        }
        w->close();
        w.reset();
        g_main_window = nullptr;
    }
    EXPECT_EQ(e2e::skin_complaints(debug_lines()), QStringList());
}
