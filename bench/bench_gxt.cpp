// SPDX-License-Identifier: MIT
// Read, write and read+write of generated files at 1, 10 and 100 times a real file's
// size, on disk, against a plain copy of the same bytes through the same byte file
// (one read of the whole file, one write of it). After the run: read+write as a ratio
// to the copy, and time per MB at each scale; the largest file also as the writer
// lays it out, which is what the editor reads back after a save.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "gxt/gxt.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScales[] = {1, 10, 100};

struct Sample {
    std::string label;   // "x10", or "x100-saved" for the x100 file as the writer lays it out
    std::string path;    // the generated file
    std::string output;  // where writes go
    uint64_t size;
};
std::vector<Sample> g_samples;

void ReadInto(GXT& gxt, const std::string& path)
{
    DiskFile file(path, DiskFile::Mode::Read);
    if (gxt.Read(file) == 0)
        throw std::runtime_error(DescribeReadError(gxt.LastFailure().error));
}

void WriteOut(GXT& gxt, const Sample& s)
{
    DiskFile out(s.output, DiskFile::Mode::CreateTruncate);
    gxt.Write(out);
    out.Close();
}

void ReadWrite(const Sample& s)
{
    GXT gxt;
    ReadInto(gxt, s.path);
    WriteOut(gxt, s);
}

// The copies' buffers are 64-byte aligned, as the reader's are: the kernel copies
// file data into memory 16 bytes off several times slower on common machines, and
// where the heap puts a buffer is chance.
struct AlignedDelete {
    void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(64)); }
};
std::unique_ptr<uint8_t[], AlignedDelete> AlignedBuffer(size_t size)
{
    // Not zero-filled: a copy would not.
    return std::unique_ptr<uint8_t[], AlignedDelete>(new (std::align_val_t(64)) uint8_t[size]);
}

// The floor for read+write: the same bytes in and out through the same byte file,
// in pieces of the size of its write buffer (1 MiB), as a copying program does.
void Copy(const Sample& s)
{
    DiskFile in(s.path, DiskFile::Mode::Read);
    DiskFile out(s.output, DiskFile::Mode::CreateTruncate);
    constexpr size_t kPiece = 1 << 20;
    auto buffer = AlignedBuffer(kPiece);
    for (size_t n; (n = in.Read(buffer.get(), kPiece)) > 0;)
        out.Write(buffer.get(), n);
    out.Close();
}

// The same copy through one buffer of the whole file's size: one read, one write.
// A fresh buffer that large costs a page fault per 4 KiB, which the copy above avoids.
void CopyWhole(const Sample& s)
{
    DiskFile in(s.path, DiskFile::Mode::Read);
    const size_t size = in.GetLength();
    auto buffer = AlignedBuffer(size);
    in.Read(buffer.get(), size);
    DiskFile out(s.output, DiskFile::Mode::CreateTruncate);
    out.Write(buffer.get(), size);
    out.Close();
}

// Each write goes to a fresh file: truncating one with dirty pages makes ext4 start
// writeback, which would time the disk rather than the code.
void RemoveOutput(const Sample& s)
{
    ::unlink(s.output.c_str());
}

long MinorFaults()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Runs body once per iteration (setup untimed) and reports bytes per second and the
// page faults per MB, which show where fresh memory, not code, sets the pace.
template <class Setup, class Body>
void Measure(benchmark::State& state, const Sample& s, Setup setup, Body body)
{
    long faults = 0;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            setup();
            long before = MinorFaults();
            state.ResumeTiming();
            body();
            faults += MinorFaults() - before;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size));
    state.counters["faults/MB"] = static_cast<double>(faults) / state.iterations() / (s.size / 1e6);
}

void BM_Read(benchmark::State& state, const Sample& s)
{
    Measure(
        state, s, [] {},
        [&s] {
            GXT gxt;
            ReadInto(gxt, s.path);
            benchmark::DoNotOptimize(gxt);
        });
}

void BM_ReadMemory(benchmark::State& state, const Sample& s)
{
    DiskFile source(s.path, DiskFile::Mode::Read);
    std::vector<uint8_t> bytes(source.GetLength());
    source.Read(bytes.data(), bytes.size());
    MemoryFile file(std::move(bytes));
    Measure(
        state, s, [&file] { file.Seek(0); },
        [&file] {
            GXT gxt;
            if (gxt.Read(file) == 0)
                throw std::runtime_error("read failed");
            benchmark::DoNotOptimize(gxt);
        });
}

void BM_Write(benchmark::State& state, const Sample& s)
{
    GXT gxt;
    ReadInto(gxt, s.path);
    Measure(
        state, s, [&s] { RemoveOutput(s); }, [&] { WriteOut(gxt, s); });
}

void BM_ReadWrite(benchmark::State& state, const Sample& s)
{
    Measure(
        state, s, [&s] { RemoveOutput(s); }, [&s] { ReadWrite(s); });
}

void BM_Copy(benchmark::State& state, const Sample& s)
{
    Measure(
        state, s, [&s] { RemoveOutput(s); }, [&s] { Copy(s); });
}

// read+write and both copies, one after the other in every iteration, so that a busy
// machine slows them alike; the ratios of their sums are the figures to hold to 1.5.
void BM_Paired(benchmark::State& state, const Sample& s)
{
    using Clock = std::chrono::steady_clock;
    auto timed = [&s](auto&& run) {
        RemoveOutput(s);
        auto start = Clock::now();
        run(s);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double copy = 0, whole = 0, rw = 0;
    for (auto _ : state) {
        copy += timed(Copy);
        whole += timed(CopyWhole);
        double once = timed(ReadWrite);
        rw += once;
        state.SetIterationTime(once);
    }
    state.counters["rw/copy"] = rw / copy;
    state.counters["rw/copy(whole)"] = rw / whole;
}

// Shows the medians only, and keeps them (in ms) for the summary.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            shown.push_back(run);
            if (!run.error_occurred) {
                double ms = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                            benchmark::GetTimeUnitMultiplier(run.time_unit);
                m_ms[run.run_name.function_name] = ms;
                for (const auto& [counter, value] : run.counters)
                    m_counters[run.run_name.function_name + " " + counter] = value.value;
            }
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }
    // Median time in ms of a benchmark, or a negative number when it did not run.
    double Ms(const std::string& kind, const Sample& s) const
    {
        auto it = m_ms.find(kind + "/" + s.label);
        return it == m_ms.end() ? -1 : it->second;
    }

    // A median ratio of the paired runs, or a negative number.
    double Ratio(const Sample& s, const std::string& counter) const
    {
        auto it = m_counters.find("paired/" + s.label + " " + counter);
        return it == m_counters.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> m_ms;
    std::map<std::string, double> m_counters;
};

void PrintSummary(const Reporter& r)
{
    std::printf("\n%-11s %8s %8s %8s %8s %11s %8s %8s %9s %10s %11s\n", "file", "MB", "read", "write", "copy",
                "read+write", "rw/copy", "rw/copy", "read", "read(mem)", "read+write");
    std::printf("%-11s %8s %8s %8s %8s %11s %8s %8s %9s %10s %11s\n", "", "", "ms", "ms", "ms", "ms", "", "(whole)",
                "ms/MB", "ms/MB", "ms/MB");
    std::vector<const Sample*> shown;
    for (const Sample& s : g_samples) {
        double read = r.Ms("read", s), write = r.Ms("write", s), copy = r.Ms("copy", s);
        double rw = r.Ms("read+write", s), memory = r.Ms("read(memory)", s);
        double ratio = r.Ratio(s, "rw/copy"), whole = r.Ratio(s, "rw/copy(whole)");
        if (read < 0 || write < 0 || copy < 0 || rw < 0 || memory < 0 || ratio < 0 || whole < 0)
            continue;  // filtered
        double mb = s.size / 1e6;
        std::printf("%-11s %8.2f %8.2f %8.2f %8.2f %11.2f %8.2f %8.2f %9.3f %10.3f %11.3f\n", s.label.c_str(), mb, read,
                    write, copy, rw, ratio, whole, read / mb, memory / mb, rw / mb);
        shown.push_back(&s);
    }
    std::printf("\nrw/copy: read+write over the plain copy in 1 MiB pieces, timed in the same iterations;\n"
                "rw/copy (whole): the same over a copy through one buffer of the file's size.\n");
    auto find = [&shown](const char* label) -> const Sample* {
        for (const Sample* s : shown)
            if (s->label == label)
                return s;
        return nullptr;
    };
    if (const Sample* s = find("x100")) {
        double ratio = r.Ratio(*s, "rw/copy");
        std::printf("read+write of the x100 file: %.2f times the plain copy (target at most 1.5: %s)\n", ratio,
                    ratio <= 1.5 ? "met" : "MISSED");
    }
    const Sample* small = find("x1");
    const Sample* large = find("x100");
    if (small && large) {
        auto perMb = [&r](const char* kind, const Sample* s) { return r.Ms(kind, *s) / (s->size / 1e6); };
        std::printf("time per MB, x100 against x1 (1.00 is linear): read %.2f, read(memory) %.2f, read+write %.2f\n",
                    perMb("read", large) / perMb("read", small),
                    perMb("read(memory)", large) / perMb("read(memory)", small),
                    perMb("read+write", large) / perMb("read+write", small));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    std::string pattern = (fs::temp_directory_path() / "tekimo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("bench_gxt: mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    for (int scale : kScales) {
        std::vector<uint8_t> bytes = gxtgen::Generate({.scale = scale});
        std::string label = "x";
        label += std::to_string(scale);
        Sample s{label, (dir / (label + ".gxt")).string(), (dir / (label + ".out")).string(), bytes.size()};
        gxtgen::WriteBytes(s.path, bytes);
        g_samples.push_back(s);
    }
    {
        // The largest file once more as the editor saves it: texts in entry order, no
        // padding, the reader's fast path.
        GXT gxt;
        MemoryFile in(gxtgen::Generate({.scale = kScales[std::size(kScales) - 1]})), out;
        if (gxt.Read(in) == 0)
            return 1;
        gxt.Write(out);
        std::string label = g_samples.back().label + "-saved";
        Sample s{label, (dir / (label + ".gxt")).string(), (dir / (label + ".out")).string(), out.bytes().size()};
        gxtgen::WriteBytes(s.path, out.bytes());
        g_samples.push_back(s);
    }

    struct Kind {
        const char* name;
        void (*fn)(benchmark::State&, const Sample&);
    };
    const Kind kinds[] = {{"read", BM_Read},
                          {"read(memory)", BM_ReadMemory},
                          {"write", BM_Write},
                          {"copy", BM_Copy},
                          {"read+write", BM_ReadWrite}};
    for (const Sample& s : g_samples) {
        for (const Kind& k : kinds) {
            benchmark::RegisterBenchmark((std::string(k.name) + "/" + s.label).c_str(), k.fn, s)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
        benchmark::RegisterBenchmark(("paired/" + s.label).c_str(), BM_Paired, s)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }

    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(dir);
    PrintSummary(reporter);
    return 0;
}
