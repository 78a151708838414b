// SPDX-License-Identifier: MIT
// Find through the entry list as the user runs it: CMyView::SearchList over the rows
// the view lists (the texts of a game-shaped MAIN table, through the subtitle mapping),
// from no selection downwards, for a text that no row holds, so that every row is read.
// Targets: 1,000,000 rows under 0.5 s, 5,000 rows under 5 ms.
#include <QApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/gxtgen.h"
#include "gxt/textarray.h"
#include "text/shown.h"
#include "view/myview.h"
#include "view/rowfilter.h"

namespace {

// Starts with a letter that the texts are full of, so the search meets many near misses.
const QString kAbsent = QStringLiteral("Nowhere to be found");

struct ListedRows {
    std::unique_ptr<CMyView> view;
    size_t bytes = 0;
};

// A view listing `rows` entries, made once for each size.
const ListedRows& Listed(int64_t rows)
{
    static std::map<int64_t, ListedRows> made;
    if (auto it = made.find(rows); it != made.end())
        return it->second;

    gxtgen::Options options;
    options.mainEntries = rows;
    options.missionTables = 0;
    const std::vector<gxtgen::Table> tables = gxtgen::MakeTables(options);
    const gxtgen::Table& main = tables.front();

    ListedRows listed;
    TextArray texts;
    std::vector<uint32_t> keys;
    keys.reserve(main.entries.size());
    std::string shown;
    for (const gxtgen::Entry& entry : main.entries) {
        entrytext::ToShownBytes(entry.text, entrytext::Mode::Subtitle, shown);
        texts.Add(shown);
        keys.push_back(entry.key);
        listed.bytes += shown.size();
    }
    listed.view = std::make_unique<CMyView>();
    listed.view->Model()->Reset(std::move(texts), std::move(keys));
    return made.emplace(rows, std::move(listed)).first->second;
}

void BM_SearchListNoMatch(benchmark::State& state)
{
    const int64_t rows = state.range(0);
    const bool matchCase = state.range(1) != 0;
    const ListedRows& listed = Listed(rows);
    if (listed.view->Model()->rowCount() != rows) {
        state.SkipWithError("the generator made another number of rows");
        return;
    }
    for (auto _ : state) {
        const bool found = listed.view->SearchList(kAbsent, true, matchCase);
        benchmark::DoNotOptimize(found);
        if (found) {
            state.SkipWithError("the absent text was found");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(listed.bytes));
    state.counters["rows"] = double(rows);
    state.counters["avg_text_bytes"] = double(listed.bytes) / double(rows);
}

BENCHMARK(BM_SearchListNoMatch)
    ->ArgNames({"rows", "matchCase"})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);

// The filter box's rule alone over a million rows' texts, each row's text as its
// original too (as a translation not begun reads): what a keystroke costs before the
// list is shown anew. threads 1: one core; 0: shared out as the filter box does.
void BM_RowFilterMillionRows(benchmark::State& state)
{
    const ListedRows& listed = Listed(1000000);
    const CEntryModel& model = *listed.view->Model();
    const bool shared = state.range(0) == 0;
    size_t rows = 0;
    for (auto _ : state) {
        const CRowFilter filter = CRowFilter::ForText(u"en", entrytext::Mode::Subtitle);
        const auto accept = [&](int row) {
            return filter.Matches(model.ShownBytes(row), model.ShownBytes(row), model.Key(row), {});
        };
        if (shared) {
            rows = ::ListedRows(model.rowCount(), accept).size();
        } else {
            rows = 0;
            for (int row = 0; row < model.rowCount(); ++row)
                rows += accept(row);
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["listed"] = double(rows);
}

BENCHMARK(BM_RowFilterMillionRows)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
