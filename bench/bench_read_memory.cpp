// SPDX-License-Identifier: MIT
// Peak memory of a read, as a ratio to the file's size.
//
//   bench_read_memory FILE...   measures each file in this process, one after another
//   bench_read_memory           generates files at 1, 10 and 100 times a real file's
//                               size and measures each in a fresh process
//
// The peak is the growth of the resident set's high-water mark (VmHWM) over the read,
// from the resident size just before it; the mark is reset first where the kernel
// allows (/proc/self/clear_refs), so one process can measure several files.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "bench/procstatus.h"
#include "gxt/gxt.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTarget = 3.0;

bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

int Measure(const std::string& path)
{
    bool reset = ResetPeak();
    long long before = ProcStatusBytes("VmRSS");
    long long peakBefore = ProcStatusBytes("VmHWM");
    long long peak = 0, after = 0, size = 0;
    {
        GXT gxt;
        DiskFile file(path, DiskFile::Mode::Read);
        size = static_cast<long long>(file.GetLength());
        if (gxt.Read(file) == 0) {
            std::fprintf(stderr, "bench_read_memory: %s: cannot read: %s\n", path.c_str(),
                         DescribeReadError(gxt.LastFailure().error));
            return 1;
        }
        peak = ProcStatusBytes("VmHWM");
        after = ProcStatusBytes("VmRSS");
    }
    if (before < 0 || peak < 0) {
        std::fprintf(stderr, "bench_read_memory: no /proc/self/status\n");
        return 1;
    }
    if (!reset && peakBefore > before)
        before = peakBefore;  // measure above the old mark only
    double ratio = static_cast<double>(peak - before) / static_cast<double>(size);
    std::printf("%-14s %10.2f MB  peak +%8.2f MB  held +%8.2f MB  peak/size %5.2f  (target at most %.1f: %s)\n",
                fs::path(path).filename().c_str(), size / 1e6, (peak - before) / 1e6, (after - before) / 1e6, ratio,
                kTarget, ratio <= kTarget ? "met" : "MISSED");
    std::fflush(stdout);
    return 0;
}

int MeasureEachInItsOwnProcess()
{
    std::string pattern = (fs::temp_directory_path() / "tekimo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("bench_read_memory: mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    int status = 0;
    for (int scale : {1, 10, 100}) {
        std::string name = "x";
        name += std::to_string(scale);
        std::string path = (dir / (name + ".gxt")).string();
        gxtgen::WriteBytes(path, gxtgen::Generate({.scale = scale}));
        std::fflush(stdout);
        pid_t child = ::fork();
        if (child == 0) {
            ::execl("/proc/self/exe", "bench_read_memory", path.c_str(), static_cast<char*>(nullptr));
            std::perror("bench_read_memory: exec");
            ::_exit(127);
        }
        int childStatus = 0;
        if (child < 0 || ::waitpid(child, &childStatus, 0) < 0 || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0)
            status = 1;
        fs::remove(path);
    }
    fs::remove_all(dir);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return MeasureEachInItsOwnProcess();
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        try {
            status |= Measure(argv[i]);
        } catch (const FileError& e) {
            std::fprintf(stderr, "bench_read_memory: %s: %s\n", argv[i], e.what());
            status = 1;
        }
    }
    return status;
}
