// SPDX-License-Identifier: MIT
// The file of entry states of a real-size file (scale 1, about 16,500 entries) with
// every entry marked, done and needs review in turn, and every tenth commented: read
// (with the binding to the table set an open does), written, and both through the
// disk (the crash-safe writer with its fsyncs, and the whole-file read). Scales 10 and
// 100 show how it grows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "bench/gxtgen.h"
#include "exchange/states.h"
#include "gxt/gxt.h"

namespace {

struct Marked {
    GXT gxt;
    exchange::EntryStates states;
    std::string file;
    size_t entries = 0;
};

Marked& MarkedAt(int scale)
{
    static std::map<int, Marked> cache;
    auto [it, fresh] = cache.try_emplace(scale);
    Marked& m = it->second;
    if (fresh) {
        MemoryFile bytes(gxtgen::Generate({.scale = scale}));
        if (m.gxt.Read(bytes) == 0)
            throw std::runtime_error(DescribeReadError(m.gxt.LastFailure().error));
        m.states.Bind(m.gxt);
        for (size_t t = 0; t < m.gxt.TableCount(); ++t)
            for (size_t i = 0; i < m.gxt.EntryCount(t); ++i, ++m.entries) {
                m.states.SetMark(t, i, m.entries % 2 ? entrytext::EntryMark::NeedsReview : entrytext::EntryMark::Done);
                if (m.entries % 10 == 0)
                    m.states.SetComment(t, i, "checked against the script,\nline " + std::to_string(m.entries));
            }
        m.file = m.states.Write("bench.gxt");
    }
    return m;
}

void Report(benchmark::State& state, const Marked& m)
{
    state.counters["entries"] = static_cast<double>(m.entries);
    state.counters["bytes"] = static_cast<double>(m.file.size());
}

void BM_StatesRead(benchmark::State& state)
{
    Marked& m = MarkedAt(static_cast<int>(state.range(0)));
    exchange::EntryStates states;
    for (auto _ : state) {
        states.Bind(m.gxt);
        const exchange::StatesReadResult result = states.Read(m.file, "bench.gxt");
        if (result.Damaged() || result.used < m.entries)
            state.SkipWithError("the states did not read back");
        benchmark::DoNotOptimize(result);
    }
    Report(state, m);
}

void BM_StatesWrite(benchmark::State& state)
{
    Marked& m = MarkedAt(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string file = m.states.Write("bench.gxt");
        benchmark::DoNotOptimize(file);
    }
    Report(state, m);
}

// What an open and a save of the translation add: the file read from disk into
// states, and written back through the crash-safe writer.
void BM_StatesFileReadAndWrite(benchmark::State& state)
{
    Marked& m = MarkedAt(static_cast<int>(state.range(0)));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tekimo-bench-states-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "bench.gxt.tekimo").string();
    exchange::WriteStatesFile(path, m.states, "bench.gxt");
    exchange::EntryStates states;
    for (auto _ : state) {
        states.Bind(m.gxt);
        const std::optional<exchange::StatesReadResult> result = exchange::ReadStatesFile(path, states, "bench.gxt");
        if (!result || result->Damaged())
            state.SkipWithError("the states did not read back");
        exchange::WriteStatesFile(path, states, "bench.gxt");
    }
    std::filesystem::remove_all(dir);
    Report(state, m);
}

void Scales(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_StatesRead)->Apply(Scales);
BENCHMARK(BM_StatesWrite)->Apply(Scales);
BENCHMARK(BM_StatesFileReadAndWrite)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
