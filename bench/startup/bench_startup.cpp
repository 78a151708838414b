// SPDX-License-Identifier: MIT
// The editor's start-up: from the start of the process to the first paint of the list
// of a real-size file, against a Qt window of the same kind that reads nothing
// (minimal_qt.cpp) to its first paint. Both report the paint on standard output
// (TEKIMO_REPORT_FIRST_PAINT). A run is 20 pairs, each pair the two programs back to
// back, the minimal one first in every other pair, so that neither always starts on
// the caches and the clock the other left; the run's figure, held against the target,
// is the median of the pairs' ratios (editor/minimal), which a moment of a busy machine
// moves less than a ratio of two medians taken apart. The medians of the times are
// printed beside it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kTarget = 1.2;  // editor/minimal, under it in every run

std::string g_editor, g_file;

struct Run {
    double minimal, editor;  // medians, seconds
    double ratio;            // median of the pairs' ratios
};
std::vector<Run> g_runs;

// Starts a program with stdout to a pipe and waits for its report of the first
// paint; returns the seconds from the start, then kills the program.
double TimeToFirstPaint(std::vector<std::string> args)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        throw std::runtime_error("cannot start " + args[0]);
    }
    std::string got;
    double seconds = -1;
    while (seconds < 0) {
        pollfd p{pipe[0], POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, size_t(n));
        if (got.find("first paint\n") != std::string::npos)
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(pipe[0]);
    if (seconds < 0)
        throw std::runtime_error(args[0] + " never reported its first paint");
    return seconds;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration a pair: the two programs back to back, in turns which goes first;
// the time is the editor's, the counters the medians and the median of the ratios.
void BM_StartupAgainstMinimal(benchmark::State& state)
{
    std::vector<double> minimal, editor, ratios;
    try {
        for (auto _ : state) {
            const bool minimalFirst = minimal.size() % 2 == 0;
            if (minimalFirst)
                minimal.push_back(TimeToFirstPaint({MINIMAL_QT}));
            editor.push_back(TimeToFirstPaint({g_editor, g_file}));
            if (!minimalFirst)
                minimal.push_back(TimeToFirstPaint({MINIMAL_QT}));
            ratios.push_back(editor.back() / minimal.back());
            state.SetIterationTime(editor.back());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["minimal_ms"] = 1000 * Median(minimal);
    state.counters["editor_ms"] = 1000 * Median(editor);
    state.counters["editor/minimal"] = Median(ratios);
    g_runs.push_back({Median(minimal), Median(editor), Median(ratios)});
}

// One line a run, then whether every run was under the target.
void PrintRuns()
{
    size_t met = 0;
    std::printf("\n");
    for (size_t i = 0; i < g_runs.size(); ++i) {
        const double ratio = g_runs[i].ratio;
        met += ratio < kTarget;
        std::printf("run %zu: editor %.1f ms, minimal %.1f ms (medians), editor/minimal %.3f (median of the pairs; "
                    "target under %.1f: %s)\n",
                    i + 1, 1000 * g_runs[i].editor, 1000 * g_runs[i].minimal, ratio, kTarget,
                    ratio < kTarget ? "met" : "MISSED");
    }
    std::printf("target editor/minimal under %.1f in every run: %s (%zu of %zu met)\n", kTarget,
                met == g_runs.size() && met > 0 ? "met" : "MISSED", met, g_runs.size());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string pattern = (fs::temp_directory_path() / "tekimo-bench-startup-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    const fs::path dir = pattern;
    int status = 0;
    try {
        // A copy of the editor, so that the profile it keeps beside itself is a fresh one.
        g_editor = (dir / "tekimo").string();
        fs::copy_file(TEKIMO_EDITOR, g_editor);
        g_file = (dir / "real.gxt").string();
        const std::string gen = TEKIMO_GEN;
        const std::string command = "'" + gen + "' '" + g_file + "'";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("tekimo-gen failed");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("TEKIMO_REPORT_FIRST_PAINT", "1", 1);
        TimeToFirstPaint({MINIMAL_QT});  // a first start of each, to warm the caches
        TimeToFirstPaint({g_editor, g_file});

        benchmark::RegisterBenchmark("first paint: editor with a real file vs minimal Qt", BM_StartupAgainstMinimal)
            ->UseManualTime()
            ->Iterations(20)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        PrintRuns();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        status = 1;
    }
    fs::remove_all(dir);
    return status;
}
