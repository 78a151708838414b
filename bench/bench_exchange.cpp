// SPDX-License-Identifier: MIT
// PO and CSV export and import of generated files at 1, 10 and 100 times a real
// file's size, in memory: the translation's every text differs from the original's,
// so every entry is written with its translation and every entry is matched,
// converted and compared on the way back, and the changes applied to the table set.
// Import alternates between two files that each change every text.
#include <benchmark/benchmark.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "exchange/tables.h"
#include "gxt/gxt.h"

namespace {

struct Files {
    GXT translation, original;
    std::string toOriginal, toTranslation;  // files that turn each into the other
    size_t entries = 0;
    bool turned = false;  // translation holds the original's texts
};

void ReadBytes(GXT& gxt, const std::vector<uint8_t>& bytes)
{
    MemoryFile file(bytes);
    if (gxt.Read(file) == 0)
        throw std::runtime_error(DescribeReadError(gxt.LastFailure().error));
}

exchange::ExportRequest Request(exchange::Format format, const GXT* original)
{
    exchange::ExportRequest request;
    request.format = format;
    request.mode = exchange::Mode::Subtitle;
    request.original = original;
    request.project = "bench.gxt";
    request.date = "2024-01-01 00:00+0000";
    return request;
}

std::string Export(const GXT& gxt, const exchange::ExportRequest& request)
{
    std::string out;
    exchange::ExportTables(gxt, request, [&out](std::string_view bytes) { out.append(bytes); });
    return out;
}

Files& FilesAt(int scale, exchange::Format format)
{
    static std::map<std::pair<int, int>, Files> cache;
    auto [it, fresh] = cache.try_emplace({scale, static_cast<int>(format)});
    Files& f = it->second;
    if (fresh) {
        std::vector<gxtgen::Table> tables = gxtgen::MakeTables({.scale = scale});
        ReadBytes(f.translation, gxtgen::Layout(tables));
        for (gxtgen::Table& t : tables) {
            f.entries += t.entries.size();
            for (gxtgen::Entry& e : t.entries)
                e.text = "EN " + e.text;
        }
        ReadBytes(f.original, gxtgen::Layout(tables));
        f.toOriginal = Export(f.original, Request(format, &f.translation));
        f.toTranslation = Export(f.translation, Request(format, &f.original));
    }
    return f;
}

void BM_Export(benchmark::State& state, exchange::Format format)
{
    Files& f = FilesAt(static_cast<int>(state.range(0)), format);
    const exchange::ExportRequest request = Request(format, &f.original);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        exchange::ExportTables(f.translation, request, [&bytes](std::string_view piece) { bytes += piece.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["entries"] = static_cast<double>(f.entries);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Import(benchmark::State& state, exchange::Format format)
{
    Files& f = FilesAt(static_cast<int>(state.range(0)), format);
    for (auto _ : state) {
        state.PauseTiming();
        std::string file = f.turned ? f.toTranslation : f.toOriginal;  // let go of before the changes apply
        state.ResumeTiming();
        exchange::ImportResult result = exchange::ImportTables(f.translation, file, format);
        file = std::string();
        if (!result.read.ok || result.changes.size() != f.entries) {
            state.SkipWithError("the import did not change every entry");
            break;
        }
        for (const exchange::Change& change : result.changes)
            f.translation.SetText(change.table, change.entry, result.Bytes(change));
        f.turned = !f.turned;
    }
    state.counters["entries"] = static_cast<double>(f.entries);
    state.counters["MB"] = static_cast<double>(f.toOriginal.size()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.toOriginal.size()));
}

void Scales(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Export, po, exchange::Format::Po)->Apply(Scales);
BENCHMARK_CAPTURE(BM_Import, po, exchange::Format::Po)->Apply(Scales);
BENCHMARK_CAPTURE(BM_Export, csv, exchange::Format::Csv)->Apply(Scales);
BENCHMARK_CAPTURE(BM_Import, csv, exchange::Format::Csv)->Apply(Scales);

}  // namespace

BENCHMARK_MAIN();
