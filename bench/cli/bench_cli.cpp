// SPDX-License-Identifier: MIT
// tekimo-cli's own figures, each a whole process as a user starts it: resave of the
// 100-times and of a real-size file against `dd bs=1M conv=fsync` of the same file,
// run in turns so that a busy machine slows both alike, and dump of a real-size and of
// the 100-times file to /dev/null, with `cat` of the same file beside it. At the end
// each resave's ratio to dd (the median over the repetitions) beside its target, and
// the largest peak memory of a resave.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path g_dir;
std::string g_cli = TEKIMO_CLI;  // $TEKIMO_CLI instead, to measure another build
std::string g_real, g_large, g_output;

// The largest peak memory of a process that Run has seen, by the program's first argument.
std::map<std::string, long> g_peakKb;

// Runs a program with stdout sent to /dev/null; returns its wall time in seconds.
double Run(std::vector<std::string> args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    struct rusage usage = {};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::string key = args.size() > 1 ? args[1] : args[0];
    g_peakKb[key] = std::max(g_peakKb[key], long(usage.ru_maxrss));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " failed");
    return seconds;
}

double Dd(const std::string& in)
{
    ::unlink(g_output.c_str());  // a fresh file for each, as resave writes one
    return Run({"dd", "if=" + in, "of=" + g_output, "bs=1M", "conv=fsync", "status=none"});
}

double Resave(const std::string& in)
{
    ::unlink(g_output.c_str());
    return Run({g_cli, "resave", in, g_output});
}

// Each repetition's ratio of resave to dd, by file.
std::map<const std::string*, std::vector<double>> g_ratios;

// Each iteration: dd, then resave; the time is resave's, the counter the ratio of the sums.
void BM_ResaveAgainstDd(benchmark::State& state, const std::string* path)
{
    double dd = 0, resave = 0;
    try {
        for (auto _ : state) {
            dd += Dd(*path);
            const double once = Resave(*path);
            resave += once;
            state.SetIterationTime(once);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["dd_ms"] = 1000 * dd / state.iterations();
    state.counters["resave/dd"] = resave / dd;
    g_ratios[path].push_back(resave / dd);
}

// The median ratio of a file's repetitions beside its target.
void PrintRatio(const char* name, const std::string* path, double target)
{
    std::vector<double> ratios = g_ratios[path];
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const double median =
        ratios.size() % 2 ? ratios[ratios.size() / 2] : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    std::printf("%s: resave/dd %.2f (from %.2f to %.2f over %zu repetitions); target at most %.1f: %s\n", name, median,
                ratios.front(), ratios.back(), ratios.size(), target, median <= target ? "met" : "MISSED");
}

void BM_Dump(benchmark::State& state, const std::string* path)
{
    double cat = 0;
    try {
        for (auto _ : state) {
            cat += Run({"cat", *path});
            state.SetIterationTime(Run({g_cli, "dump", *path}));
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["cat_ms"] = 1000 * cat / state.iterations();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string pattern = (fs::temp_directory_path() / "tekimo-bench-cli-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    g_dir = pattern;
    if (const char* cli = std::getenv("TEKIMO_CLI"))
        g_cli = cli;
    g_real = (g_dir / "real.gxt").string();
    g_large = (g_dir / "x100.gxt").string();
    g_output = (g_dir / "out.gxt").string();
    int status = 0;
    try {
        Run({TEKIMO_GEN, g_real});
        Run({TEKIMO_GEN, "--scale", "100", g_large});

        benchmark::RegisterBenchmark("resave x100 vs dd", BM_ResaveAgainstDd, &g_large)
            ->UseManualTime()
            ->Iterations(5)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("resave x1 vs dd", BM_ResaveAgainstDd, &g_real)
            ->UseManualTime()
            ->Iterations(20)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("dump x1", BM_Dump, &g_real)
            ->UseManualTime()
            ->Iterations(20)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("dump x100", BM_Dump, &g_large)
            ->UseManualTime()
            ->Iterations(3)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        std::printf("\n");
        PrintRatio("resave x100", &g_large, 1.3);
        PrintRatio("resave x1", &g_real, 1.5);
        std::printf("resave peak memory: %.1f MB at most (x100 and x1)\n", double(g_peakKb["resave"]) / 1024);
        std::printf("targets: dump x1 under 10 ms; dump x100 under 400 ms\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_cli: %s\n", e.what());
        status = 1;
    }
    fs::remove_all(g_dir);
    return status;
}
