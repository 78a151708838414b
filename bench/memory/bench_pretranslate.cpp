// SPDX-License-Identifier: MIT
// tekimo-cli pretranslate of a real-size file (every entry untranslated) against a
// memory of 100,000 units: a quarter of the file's originals stored as they are, a
// quarter one word away, the rest of the memory other texts. Its time, and its peak
// memory (the growth of VmHWM over the command, in a fresh process) against the
// database's size. Then the same file against a memory of the toolkit's size (2,400
// units), and, when translate-toolkit is installed, both Tekimo and the toolkit's
// pretranslate on one entry in kSampleStride of each table against that memory (as
// TMX for the toolkit): the toolkit takes some 50 ms an entry here, about a minute for
// the sample and a quarter of an hour for the whole file.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/gxtgen.h"
#include "bench/procstatus.h"
#include "cli/cli.h"
#include "memory/memory.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kUnits = 100000;
constexpr size_t kToolkitUnits = 2400;
constexpr size_t kSampleStride = 17;  // not a multiple of the memory's period of four
constexpr double kSeconds = 2.0;
constexpr double kPeakRatio = 3.0;
constexpr double kSpeedup = 100.0;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The memory: for every fourth original of the file itself, for every fourth but one
// the original with a word put in, then other game-shaped texts up to count.
void FillMemory(const std::string& path, const std::vector<gxtgen::Table>& file, size_t count)
{
    std::vector<memory::Unit> units;
    size_t n = 0;
    for (const gxtgen::Table& table : file)
        for (const gxtgen::Entry& entry : table.entries) {
            std::string original = entry.text;
            if (n % 4 == 1)
                original.insert(original.size() / 2, " now");
            if (n++ % 4 < 2 && units.size() < count)
                units.push_back(memory::UnitFromBytes(original, std::string(original.rbegin(), original.rend()),
                                                      memory::Mode::Plain, {"game.gxt", table.name, ""}, 1));
        }
    for (const gxtgen::Table& table : gxtgen::MakeTables({.scale = 8, .seed = 0x5EED}))
        for (const gxtgen::Entry& entry : table.entries) {
            if (units.size() >= count)
                break;
            units.push_back(memory::UnitFromBytes(entry.text + " #" + std::to_string(units.size() % 9973),
                                                  std::string(entry.text.rbegin(), entry.text.rend()),
                                                  memory::Mode::Plain, {"mod.gxt", table.name, ""}, 1));
        }
    for (const char* tail : {"", "-wal", "-shm"})
        fs::remove(path + tail);
    memory::TranslationMemory tm(path);
    tm.Add(units);
}

// In the child: one pretranslate, its time and, with peak, its peak against the
// database's size.
int Measure(const std::vector<std::string>& args, const std::string& database, bool peak)
{
    const long long before = ProcStatusBytes("VmRSS");
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    const int status = RunCli(args, out, err);
    const double seconds = Since(start);
    const long long high = ProcStatusBytes("VmHWM");
    if (status != 0) {
        std::fprintf(stderr, "bench_pretranslate: %s", err.str().c_str());
        return 1;
    }
    std::printf("  %s", out.str().c_str());
    if (!peak) {
        std::printf("  time %.3f s\n", seconds);
    } else {
        const double size = double(fs::file_size(database)), grown = double(high - before);
        std::printf("  time: %.3f s, target under %.1f s: %s\n", seconds, kSeconds,
                    seconds < kSeconds ? "met" : "MISSED");
        std::printf("  peak memory: +%.1f MB (VmHWM %.1f MB), database %.1f MB, peak/database %.2f, target under "
                    "%.1f: %s\n",
                    grown / 1e6, high / 1e6, size / 1e6, grown / size, kPeakRatio,
                    grown / size < kPeakRatio ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return 0;
}

// One entry in stride of each table (its first always, so that no table is left empty).
std::vector<gxtgen::Table> Sampled(const std::vector<gxtgen::Table>& tables, size_t stride)
{
    std::vector<gxtgen::Table> sample;
    for (const gxtgen::Table& table : tables) {
        gxtgen::Table& t = sample.emplace_back();
        t.name = table.name;
        for (size_t i = 0; i < table.entries.size(); i += stride)
            t.entries.push_back(table.entries[i]);
        for (const uint32_t i : table.textOrder)
            if (i % stride == 0)
                t.textOrder.push_back(uint32_t(i / stride));
    }
    return sample;
}

size_t EntryCount(const std::vector<gxtgen::Table>& tables)
{
    size_t entries = 0;
    for (const gxtgen::Table& t : tables)
        entries += t.entries.size();
    return entries;
}

size_t UnitCount(const std::string& database)
{
    return memory::TranslationMemory(database).Count();
}

// Runs this program again as a child that measures args; its wall time.
double InChild(const std::vector<std::string>& args, bool& ok)
{
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv = {const_cast<char*>("bench_pretranslate")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        std::perror("bench_pretranslate: exec");
        ::_exit(127);
    }
    int status = 0;
    ok = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return Since(start);
}

bool HaveToolkit()
{
    return std::system("command -v pretranslate >/dev/null 2>&1") == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 3) {
        const std::vector<std::string> args(argv + 3, argv + argc);
        return Measure(args, argv[1], std::string_view(argv[2]) == "peak");
    }
    std::string pattern = (fs::temp_directory_path() / "tekimo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("bench_pretranslate: mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    const std::string original = (dir / "game.gxt").string(), translation = (dir / "ja.gxt").string();
    const std::vector<gxtgen::Table> tables = gxtgen::MakeTables({});
    gxtgen::WriteBytes(original, gxtgen::Layout(tables));
    gxtgen::WriteBytes(translation, gxtgen::Layout(tables));
    std::printf("file: %zu entries, all untranslated\n", EntryCount(tables));

    const std::string database = (dir / "memory.sqlite").string();
    FillMemory(database, tables, kUnits);
    std::printf("pretranslate of the file against %zu units:\n", UnitCount(database));
    bool ok = false;
    InChild({database, "peak", "pretranslate", translation, "--original", original, (dir / "out.gxt").string(),
             "--memory", database},
            ok);
    int status = ok ? 0 : 1;

    // The toolkit's size of memory: the whole file, then a sample for both.
    const std::string small = (dir / "small.sqlite").string();
    FillMemory(small, tables, kToolkitUnits);
    const size_t smallUnits = UnitCount(small);
    std::printf("pretranslate of the file against %zu units:\n", smallUnits);
    InChild({small, "time", "pretranslate", translation, "--original", original, (dir / "small.gxt").string(),
             "--memory", small},
            ok);
    status |= ok ? 0 : 1;
    if (!HaveToolkit()) {
        std::printf("translate-toolkit's pretranslate is not installed: no comparison\n");
        fs::remove_all(dir);
        return status;
    }
    const std::vector<gxtgen::Table> sample = Sampled(tables, kSampleStride);
    const std::string sampleOriginal = (dir / "sample-game.gxt").string(),
                      sampleTranslation = (dir / "sample-ja.gxt").string();
    gxtgen::WriteBytes(sampleOriginal, gxtgen::Layout(sample));
    gxtgen::WriteBytes(sampleTranslation, gxtgen::Layout(sample));
    std::printf("both tools on one entry in %zu of each table (%zu entries) against %zu units:\n", kSampleStride,
                EntryCount(sample), smallUnits);
    std::printf(" Tekimo:\n");
    const double tekimo = InChild({small, "time", "pretranslate", sampleTranslation, "--original", sampleOriginal,
                                   (dir / "sample.gxt").string(), "--memory", small},
                                  ok);
    status |= ok ? 0 : 1;
    std::printf("  the whole process %.3f s\n", tekimo);

    const std::string po = (dir / "sample-ja.po").string(), tmx = (dir / "small.tmx").string();
    std::ostringstream ignored;
    RunCli({"export", sampleTranslation, po, "--original", sampleOriginal}, ignored, ignored);
    RunCli({"memory", "export", tmx, "--memory", small}, ignored, ignored);
    // The toolkit's pretranslate looks in its memory only when given a template.
    const std::string command = "pretranslate --tm=" + tmx + " -s 75 -t " + po + " " + po + " " +
                                (dir / "sample-done.po").string() + " >/dev/null 2>&1";
    std::printf(" translate-toolkit's pretranslate ...\n");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const int rc = std::system(command.c_str());
    const double toolkit = Since(start);
    if (rc != 0) {
        std::printf("  failed (status %d) after %.2f s: no comparison\n", rc, toolkit);
        status = 1;
    } else {
        std::printf("  %.2f s\n", toolkit);
        std::printf("Tekimo against translate-toolkit: %.0f times faster, target at least %.0f: %s\n", toolkit / tekimo,
                    kSpeedup, toolkit / tekimo >= kSpeedup ? "met" : "MISSED");
    }
    fs::remove_all(dir);
    return status;
}
