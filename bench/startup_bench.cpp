// Start-up of the program to the first painted frame of the default skin, beside a bare Qt
// widget program showing one window; and the program's resident memory at that frame. Both run
// as real processes on the offscreen platform, alternately, and report the moment of their
// first paint (monotonic clock) and their resident memory on stderr.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
long long now_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

struct tsStartup
{
    double ms = -1; // spawn to first paint
    double rss_mb = -1;
};

// Runs program in folder with HOME at home; its report line gives the figures.
tsStartup run_once(const std::string& program, const std::string& folder, const std::string& home)
{
    QTemporaryDir shot_dir;
    const std::string shot = shot_dir.path().toStdString() + "/shot.png";
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return {};
    const long long start = now_ns();
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(pipe_fd[1], 2);
        close(pipe_fd[0]);
        close(pipe_fd[1]);
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("HOME", home.c_str(), 1);
        setenv("KX48PRO_SCREENSHOT", shot.c_str(), 1);
        setenv("KX48PRO_SCREENSHOT_DELAY", "0", 1);
        execl(program.c_str(), program.c_str(), (char*)nullptr);
        _exit(127);
    }
    close(pipe_fd[1]);
    QByteArray out;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipe_fd[0], buf, sizeof buf)) > 0)
        out.append(buf, (int)n);
    close(pipe_fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    tsStartup r;
    const int at = out.indexOf("First paint at ");
    if (at < 0) return r;
    long long painted = 0;
    long kb = -1;
    if (std::sscanf(out.constData() + at, "First paint at %lld ns (monotonic), resident memory %ld kB", &painted, &kb) ==
        2)
    {
        r.ms = (painted - start) / 1e6;
        r.rss_mb = kb / 1024.0;
    }
    return r;
}

double median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_StartupToFirstPaint(benchmark::State& state)
{
    const std::string bin = KX_BINARY_DIR;
    QTemporaryDir home;
    std::vector<double> bare_ms, kx_ms, ratio, kx_mb, bare_mb;
    for (auto _ : state)
    {
        const tsStartup bare = run_once(bin + "/bench/bare_window/kx_bare_window", bin, home.path().toStdString());
        const tsStartup kx = run_once(bin + "/kx48pro", bin, home.path().toStdString());
        if (bare.ms < 0 || kx.ms < 0)
        {
            state.SkipWithError("a program did not report its first paint");
            break;
        }
        state.SetIterationTime(kx.ms / 1000.0);
        bare_ms.push_back(bare.ms);
        kx_ms.push_back(kx.ms);
        ratio.push_back(kx.ms / bare.ms);
        kx_mb.push_back(kx.rss_mb);
        bare_mb.push_back(bare.rss_mb);
    }
    state.counters["bare_ms"] = median(bare_ms);
    state.counters["kx48pro_ms"] = median(kx_ms);
    state.counters["ratio"] = median(ratio);
    state.counters["kx48pro_rss_MB"] = median(kx_mb);
    state.counters["bare_rss_MB"] = median(bare_mb);
}
BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
} // namespace
