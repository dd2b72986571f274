// The end-to-end tests: HOME and the desktop's configuration folders at a temporary folder for
// the whole run; on the X platform (QT_QPA_PLATFORM=xcb) a virtual X server of their own on a
// free display, and the application set up the way the program sets itself up.
#include "gui/tc_program_setup.h"

#include <QApplication>
#include <QDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
pid_t g_xvfb = -1;

// Xvfb on the display it finds free itself (-displayfd); the display number, or -1.
int start_xvfb()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // Large enough for the window at scale 2.
    const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen",  "0",
                          "2600x1500x24", "-nolisten",  "tcp", "-noreset", nullptr};
    const int rc = posix_spawnp(&g_xvfb, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0)
    {
        close(fds[0]);
        g_xvfb = -1;
        return -1;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

void stop_xvfb()
{
    if (g_xvfb <= 0) return;
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    char home[] = "/tmp/kx48-e2e-XXXXXX";
    if (!mkdtemp(home))
    {
        std::perror("mkdtemp");
        return 1;
    }
    const QString h = QString::fromLocal8Bit(home);
    for (const char* sub : {"config", "cache", "data", "runtime"})
        QDir().mkpath(h + "/" + sub);
    setenv("HOME", home, 1);
    setenv("XDG_CONFIG_HOME", (h + "/config").toLocal8Bit().constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/cache").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (h + "/runtime").toLocal8Bit().constData(), 1);
    chmod((h + "/runtime").toLocal8Bit().constData(), 0700);

    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
    {
        const int display = start_xvfb();
        if (display < 0)
        {
            std::fprintf(stderr, "Xvfb did not start\n");
            QDir(h).removeRecursively();
            return 1;
        }
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        // As the program runs: its surface is painted without OpenGL.
        setenv("QT_XCB_GL_INTEGRATION", "none", 1);
    }
    int result;
    {
        QApplication app(argc, argv);
        program_app_setup();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    stop_xvfb();
    QDir(h).removeRecursively();
    return result;
}
