// SPDX-License-Identifier: MIT
// Peak memory of tekimo-cli export and import of the 100-times file, as a ratio to
// the size of the PO or CSV file, each in a fresh process. The translation differs
// from the original in every text, so that every entry is written with its
// translation and every entry is changed by the import.
//
// The peak is the growth of the resident set's high-water mark (VmHWM) over the
// whole command (reading the GXT files, the exchange file, writing the result).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "bench/procstatus.h"
#include "cli/cli.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTarget = 3.0;

// Runs one command here and prints its peak against the exchange file's size.
int Measure(const std::vector<std::string>& args, const std::string& exchangeFile)
{
    const long long before = ProcStatusBytes("VmRSS");
    std::ostringstream out, err;
    const int status = RunCli(args, out, err);
    const long long peak = ProcStatusBytes("VmHWM");
    if (status != 0 || before < 0 || peak < 0) {
        std::fprintf(stderr, "bench_exchange_memory: %s failed: %s\n", args[0].c_str(), err.str().c_str());
        return 1;
    }
    const double size = static_cast<double>(fs::file_size(exchangeFile));
    const double ratio = static_cast<double>(peak - before) / size;
    std::printf("%-7s %-4s %8.1f MB  peak +%8.1f MB  peak/file %5.2f  (target at most %.1f: %s)\n", args[0].c_str(),
                fs::path(exchangeFile).extension().c_str(), size / 1e6, (peak - before) / 1e6, ratio, kTarget,
                ratio <= kTarget ? "met" : "MISSED");
    std::fflush(stdout);
    return 0;
}

int InChild(const std::vector<std::string>& args)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv = {const_cast<char*>("bench_exchange_memory")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        std::perror("bench_exchange_memory: exec");
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2) {
        // export FILE OUT --original ORIG --japanese, or import FILE IN OUT: measure here.
        const std::vector<std::string> args(argv + 1, argv + argc);
        return Measure(args, args[2]);  // OUT of an export, IN of an import
    }
    std::string pattern = (fs::temp_directory_path() / "tekimo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("bench_exchange_memory: mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    const std::string translation = (dir / "x100.gxt").string(), original = (dir / "x100-en.gxt").string();
    std::vector<gxtgen::Table> tables = gxtgen::MakeTables({.scale = 100});
    gxtgen::WriteBytes(translation, gxtgen::Layout(tables));
    for (gxtgen::Table& t : tables)
        for (gxtgen::Entry& e : t.entries)
            e.text = "EN " + e.text;
    gxtgen::WriteBytes(original, gxtgen::Layout(tables));
    tables.clear();
    tables.shrink_to_fit();

    int status = 0;
    for (const char* suffix : {".po", ".csv"}) {
        const std::string out = (dir / (std::string("x100") + suffix)).string();
        const std::string back = (dir / (std::string("x100-en") + suffix)).string();
        status |= InChild({"export", translation, out, "--original", original, "--japanese"});
        // A file that turns the translation into the original: import changes every text.
        std::ostringstream ignored;
        RunCli({"export", original, back, "--original", translation, "--japanese"}, ignored, ignored);
        status |= InChild({"import", translation, back, (dir / "imported.gxt").string()});
    }
    fs::remove_all(dir);
    return status;
}
