// Read, write and read+write of generated files at 1, 10 and 100 times a real file's
// size, on disk, against a plain copy of the same bytes through the same byte file.
// After the run: read+write as a ratio to the copy, and time per MB at each scale.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "gxt/gxt.h"

namespace {

namespace fs = std::filesystem;

constexpr int kScales[] = {1, 10, 100};

struct Sample {
    int scale;
    std::string path;    // the generated file
    std::string output;  // where writes go
    uint64_t size;
};
std::vector<Sample> g_samples;

void ReadInto(GXT& gxt, const std::string& path, benchmark::State& state) {
    DiskFile file(path, DiskFile::Mode::Read);
    if (gxt.Read(file) == 0) state.SkipWithError(DescribeReadError(gxt.LastFailure().error));
}

// Each write goes to a fresh file: truncating one with dirty pages makes ext4 start
// writeback, which would time the disk rather than the code.
void FreshOutput(const Sample& s, benchmark::State& state) {
    state.PauseTiming();
    ::unlink(s.output.c_str());
    state.ResumeTiming();
}

void WriteOut(GXT& gxt, const Sample& s, benchmark::State& state) {
    FreshOutput(s, state);
    DiskFile out(s.output, DiskFile::Mode::CreateTruncate);
    gxt.Write(out);
    out.Close();
}

void Finish(const Sample& s, benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size));
}

void BM_Read(benchmark::State& state, const Sample& s) {
    for (auto _ : state) {
        GXT gxt;
        ReadInto(gxt, s.path, state);
        benchmark::DoNotOptimize(gxt);
    }
    Finish(s, state);
}

void BM_ReadMemory(benchmark::State& state, const Sample& s) {
    DiskFile source(s.path, DiskFile::Mode::Read);
    std::vector<uint8_t> bytes(source.GetLength());
    source.Read(bytes.data(), bytes.size());
    MemoryFile file(std::move(bytes));
    for (auto _ : state) {
        file.Seek(0);
        GXT gxt;
        if (gxt.Read(file) == 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(gxt);
    }
    Finish(s, state);
}

void BM_Write(benchmark::State& state, const Sample& s) {
    GXT gxt;
    ReadInto(gxt, s.path, state);
    for (auto _ : state) WriteOut(gxt, s, state);
    Finish(s, state);
}

void BM_ReadWrite(benchmark::State& state, const Sample& s) {
    for (auto _ : state) {
        GXT gxt;
        ReadInto(gxt, s.path, state);
        WriteOut(gxt, s, state);
    }
    Finish(s, state);
}

// The floor for read+write: the same bytes in and out through the same byte file.
void BM_Copy(benchmark::State& state, const Sample& s) {
    for (auto _ : state) {
        FreshOutput(s, state);
        DiskFile in(s.path, DiskFile::Mode::Read);
        std::vector<uint8_t> buffer(in.GetLength());
        in.Read(buffer.data(), buffer.size());
        DiskFile out(s.output, DiskFile::Mode::CreateTruncate);
        out.Write(buffer.data(), buffer.size());
        out.Close();
        benchmark::DoNotOptimize(buffer.data());
    }
    Finish(s, state);
}

// Shows the medians only, and keeps them (in ms) for the summary.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            shown.push_back(run);
            if (!run.error_occurred) {
                double ms = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                            benchmark::GetTimeUnitMultiplier(run.time_unit);
                m_ms[run.run_name.function_name] = ms;
            }
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }
    // Median time in ms of a benchmark, or a negative number when it did not run.
    double Ms(const std::string& kind, int scale) const {
        auto it = m_ms.find(kind + "/x" + std::to_string(scale));
        return it == m_ms.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> m_ms;
};

void PrintSummary(const Reporter& r) {
    std::printf("\n%-6s %8s %8s %8s %8s %11s %8s %9s %10s %11s\n", "scale", "file MB", "read", "write", "copy",
                "read+write", "rw/copy", "read", "read(mem)", "read+write");
    std::printf("%-6s %8s %8s %8s %8s %11s %8s %9s %10s %11s\n", "", "", "ms", "ms", "ms", "ms", "", "ms/MB", "ms/MB",
                "ms/MB");
    const Sample* smallest = nullptr;
    const Sample* largest = nullptr;
    for (const Sample& s : g_samples) {
        double read = r.Ms("read", s.scale), write = r.Ms("write", s.scale), copy = r.Ms("copy", s.scale);
        double rw = r.Ms("read+write", s.scale), memory = r.Ms("read(memory)", s.scale);
        if (read < 0 || write < 0 || copy < 0 || rw < 0 || memory < 0) continue;  // filtered out
        double mb = s.size / 1e6;
        std::printf("x%-5d %8.2f %8.2f %8.2f %8.2f %11.2f %8.2f %9.3f %10.3f %11.3f\n", s.scale, mb, read, write, copy,
                    rw, rw / copy, read / mb, memory / mb, rw / mb);
        if (!smallest) smallest = &s;
        largest = &s;
    }
    if (!largest) return;
    double ratio = r.Ms("read+write", largest->scale) / r.Ms("copy", largest->scale);
    std::printf("\nread+write of the x%d file: %.2f times the plain copy (target at most 1.5: %s)\n", largest->scale,
                ratio, ratio <= 1.5 ? "met" : "MISSED");
    if (smallest != largest) {
        auto perMb = [&r](const char* kind, const Sample* s) { return r.Ms(kind, s->scale) / (s->size / 1e6); };
        std::printf("time per MB, x%d against x%d (1.00 is linear): read %.2f, read(memory) %.2f, read+write %.2f\n",
                    largest->scale, smallest->scale, perMb("read", largest) / perMb("read", smallest),
                    perMb("read(memory)", largest) / perMb("read(memory)", smallest),
                    perMb("read+write", largest) / perMb("read+write", smallest));
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string pattern = (fs::temp_directory_path() / "tekimo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("bench_gxt: mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    for (int scale : kScales) {
        std::vector<uint8_t> bytes = gxtgen::Generate({.scale = scale});
        std::string name = "x";
        name += std::to_string(scale);
        Sample s{scale, (dir / (name + ".gxt")).string(), (dir / (name + ".out")).string(), bytes.size()};
        gxtgen::WriteBytes(s.path, bytes);
        g_samples.push_back(s);
    }

    struct Kind {
        const char* name;
        void (*fn)(benchmark::State&, const Sample&);
    };
    const Kind kinds[] = {{"read", BM_Read},   {"read(memory)", BM_ReadMemory}, {"write", BM_Write},
                          {"copy", BM_Copy}, {"read+write", BM_ReadWrite}};
    for (const Sample& s : g_samples) {
        for (const Kind& k : kinds) {
            benchmark::RegisterBenchmark((std::string(k.name) + "/x" + std::to_string(s.scale)).c_str(), k.fn, s)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }

    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(dir);
    PrintSummary(reporter);
    return 0;
}
