// SPDX-License-Identifier: MIT

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "memory/memory.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kUnits = 100000;

// Game-shaped originals, each with a translation of its own: the first kUnits texts of
// a synthetic file large enough to hold them.
std::vector<memory::Unit> MakeUnits(size_t count)
{
    gxtgen::Options options;
    options.scale = 8;
    std::vector<memory::Unit> units;
    for (const gxtgen::Table& table : gxtgen::MakeTables(options)) {
        for (const gxtgen::Entry& entry : table.entries) {
            if (units.size() == count)
                return units;
            // Originals repeat in a game's file; the index on table and key tells them apart here.
            std::string original = entry.text + " #" + std::to_string(units.size() % 9973);
            std::string translation(entry.text.rbegin(), entry.text.rend());
            units.push_back(memory::UnitFromBytes(original, translation, memory::Mode::Plain,
                                                  {"bench.gxt", table.name, std::to_string(entry.key)}, 1));
        }
    }
    return units;
}

fs::path Scratch(const char* name)
{
    const fs::path path = fs::temp_directory_path() / name;
    for (const char* tail : {"", "-wal", "-shm"})
        fs::remove(path.string() + tail);
    return path;
}

const std::vector<memory::Unit>& Units()
{
    static const std::vector<memory::Unit> units = MakeUnits(kUnits);
    return units;
}

// One memory of kUnits units, made once for the suggestion benchmarks.
memory::TranslationMemory& Filled()
{
    static std::unique_ptr<memory::TranslationMemory> tm = [] {
        auto made = std::make_unique<memory::TranslationMemory>(Scratch("tekimo-bench-memory.sqlite").string());
        made->Add(Units());
        return made;
    }();
    return *tm;
}

void BM_BuildMemory(benchmark::State& state)
{
    const std::vector<memory::Unit>& units = Units();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path path = Scratch("tekimo-bench-build.sqlite");
        state.ResumeTiming();
        memory::TranslationMemory tm(path.string());
        tm.Add(units);
        state.PauseTiming();
        state.counters["bytes"] = double(fs::file_size(path));
        state.ResumeTiming();
    }
    state.counters["units"] = double(units.size());
    state.counters["units/s"] = benchmark::Counter(double(units.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// An entry's original as one edit away from stored ones: a word changed, so that the
// exact lookup misses and the near search does the work.
void BM_SuggestNear(benchmark::State& state)
{
    memory::TranslationMemory& tm = Filled();
    const std::vector<memory::Unit>& units = Units();
    std::vector<std::string> queries;
    for (size_t i = 0; i < 257; ++i) {
        std::string q = units[(i * 7919) % units.size()].original;
        q.insert(q.size() / 2, "really ");
        queries.push_back(q);
    }
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto suggestions = tm.Suggest(queries[i++ % queries.size()], memory::Mode::Plain);
        found += suggestions.size();
        benchmark::DoNotOptimize(suggestions.data());
    }
    state.counters["suggestions"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SuggestNear)->Unit(benchmark::kMillisecond);

void BM_SuggestExact(benchmark::State& state)
{
    memory::TranslationMemory& tm = Filled();
    const std::vector<memory::Unit>& units = Units();
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto suggestions = tm.Suggest(units[(i++ * 7919) % units.size()].original, memory::Mode::Plain);
        found += suggestions.size();
        benchmark::DoNotOptimize(suggestions.data());
    }
    state.counters["suggestions"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SuggestExact)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
