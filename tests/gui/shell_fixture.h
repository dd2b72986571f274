// The shell tests run the real main window: HOME at a temporary folder (so the data folder is
// Documents/Kestrelton/<name> inside it), the current directory at another one (the application
// folder with "gp_skins"), message boxes and Qt debug output recorded.
#pragma once

#include "cmn/util/qt/tc_dialog_hooks.h"
#include "gui/kp8_widget.h"
#include "gui/tc_shell_env.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

inline QStringList& debug_lines()
{
    static QStringList lines;
    return lines;
}

inline std::mutex& debug_lock()
{
    static std::mutex m;
    return m;
}

inline void record_debug(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::lock_guard<std::mutex> hold(debug_lock());
    debug_lines() << text;
}

inline bool debug_has(const QString& text)
{
    std::lock_guard<std::mutex> hold(debug_lock());
    return debug_lines().contains(text);
}

inline bool write_bytes(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

inline QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A skin folder: a BKGRND image of w x h (or, with bkgrnd false, an image of another name).
inline void write_test_skin(const QString& folder, int w, int h, bool bkgrnd = true)
{
    QDir().mkpath(folder);
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(20, 40, 60));
    ASSERT_TRUE(img.save(folder + "/bg.png"));
    const QByteArray id = bkgrnd ? "BKGRND" : "BACKDROP";
    ASSERT_TRUE(write_bytes(folder + "/skin.xml", "<skin>\n<image id=\"" + id + "\" file=\"bg.png\"/>\n</skin>\n"));
}

// A package of the folder's files, in the package layout the skin toolkit reads.
inline QByteArray package_of(const QString& folder)
{
    auto le = [](quint32 v, int n) {
        QByteArray b;
        for (int i = 0; i < n; i++)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    QByteArray body;
    int count = 0;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
    {
        const QByteArray name = fi.fileName().toLatin1();
        const QByteArray data = file_bytes(fi.absoluteFilePath());
        body += le(1, 2) + le(name.size(), 2) + le(data.size(), 4) + name + data;
        count++;
    }
    return QByteArray("SKIN") + le(1, 2) + le(0, 2) + le(count, 4) + le(0, 4) + body;
}

// The entry of the window's popup menu with that text, in any submenu; null when there is none.
inline QAction* menu_entry(tcKpWidget* w, const QString& text)
{
    for (QAction* top : w->popup_menu->actions())
        if (QMenu* m = top->menu())
            for (QAction* a : m->actions())
                if (a->text() == text) return a;
    return nullptr;
}

class ShellTest : public ::testing::Test
{
protected:
    QTemporaryDir home, app;
    QString old_cwd;
    QByteArray old_home;
    QList<tsMsgBoxCall> boxes;
    QStringList execs; // with record_dialogs: class names of the dialogs run, in order
    std::function<int(QDialog*)> on_exec; // answers them; none: rejected

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && app.isValid());
        old_home = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        old_cwd = QDir::currentPath();
        QDir::setCurrent(app.path());
        g_data_name = tcString("kx48");
        g_cmd_devname = g_cmd_devip = g_cmd_devtype = tcString("");
        g_msg_box_hook = [this](const tsMsgBoxCall& c) {
            boxes << c;
            return QMessageBox::Ok;
        };
        {
            std::lock_guard<std::mutex> hold(debug_lock());
            debug_lines().clear();
        }
        qInstallMessageHandler(record_debug);
    }

    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        g_msg_box_hook = nullptr;
        g_dialog_exec_hook = nullptr;
        QDir::setCurrent(old_cwd);
        qputenv("HOME", old_home);
        qApp->setStyleSheet(QString());
    }

    // Dialogs run through the hook are recorded in execs and answered by on_exec.
    void record_dialogs()
    {
        g_dialog_exec_hook = [this](QDialog* d)
        {
            execs << d->metaObject()->className();
            return on_exec ? on_exec(d) : int(QDialog::Rejected);
        };
    }

    // "title: text" of each message box shown, in order.
    QStringList box_texts() const
    {
        QStringList t;
        for (const tsMsgBoxCall& c : boxes)
            t << c.title + ": " + c.text;
        return t;
    }

    QString docs() const { return home.path() + "/Documents"; }
    QString data_dir(const char* name = "kx48") const { return docs() + "/Kestrelton/" + name; }
    QString skins() const { return app.path() + "/gp_skins"; }
    QStringList args(const QStringList& rest = {}) const { return QStringList{"kx48pro"} + rest; }
};
