// SPDX-License-Identifier: MIT
// The token check over a table set of the real game's size times a hundred
// (1.65 million entries): every text parsed and its tokens compared with another's,
// as the check of a whole translation does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/gxtgen.h"
#include "gxt/bytefile.h"
#include "gxt/gxt.h"
#include "gxt/textarray.h"
#include "text/consistency.h"
#include "text/pairing.h"
#include "text/problems.h"
#include "text/tokencheck.h"
#include "text/tokens.h"
#include "text/typed.h"

namespace {

// The texts back to back, as a table set's pools hold them.
const TextArray& Texts()
{
    static const TextArray texts = [] {
        gxtgen::Options options;
        options.scale = 100;
        TextArray all;
        for (const gxtgen::Table& table : gxtgen::MakeTables(options))
            for (const gxtgen::Entry& entry : table.entries)
                all.Add(entry.text);
        return all;
    }();
    return texts;
}

// Compares text i with text i - offset: offset 0 stands for a translation that keeps
// the original's tokens, 1 for one whose tokens differ about as often as neighbours' do.
void CheckTokens(benchmark::State& state, size_t offset)
{
    const TextArray& texts = Texts();
    entrytext::TokenList original, translation;
    entrytext::TokenDifference difference;
    size_t differing = 0;
    for (auto _ : state) {
        differing = 0;
        for (size_t i = offset; i < texts.GetSize(); ++i) {
            entrytext::ParseTokens(texts.GetAt(i), original);
            entrytext::ParseTokens(texts.GetAt(i - offset), translation);
            entrytext::CompareTokens(original, translation, difference);
            differing += !difference.empty();
        }
        benchmark::DoNotOptimize(differing);
    }
    state.counters["entries"] = double(texts.GetSize());
    state.counters["differing"] = double(differing);
}

void BM_TokenCheckSameTokens(benchmark::State& state)
{
    CheckTokens(state, 0);
}

void BM_TokenCheckNeighbours(benchmark::State& state)
{
    CheckTokens(state, 1);
}

// The hundred-times file as a translation, and as its original the same file with
// every other text replaced by its neighbour's: statuses and tokens differ as in a
// translation half done.
struct Pair {
    GXT translation;
    GXT original;
    entrytext::Pairing pairing;
    entrytext::Consistency consistency;  // made with the pairs when the original opens
};

Pair& HundredTimes()
{
    static const std::unique_ptr<Pair> pair = [] {
        gxtgen::Options options;
        options.scale = 100;
        std::vector<gxtgen::Table> tables = gxtgen::MakeTables(options);
        auto p = std::make_unique<Pair>();
        MemoryFile original(gxtgen::Layout(tables));
        p->original.Read(original);
        for (gxtgen::Table& table : tables)
            for (size_t i = 1; i < table.entries.size(); i += 2)
                table.entries[i].text = table.entries[i - 1].text;
        MemoryFile translation(gxtgen::Layout(tables));
        p->translation.Read(translation);
        p->pairing.Build(p->translation, p->original);
        p->consistency.Build(p->translation, p->original, p->pairing);
        return p;
    }();
    return *pair;
}

void BM_CountStatusesOfEveryTable(benchmark::State& state)
{
    const Pair& p = HundredTimes();
    size_t untranslated = 0, paired = 0;
    for (auto _ : state) {
        untranslated = paired = 0;
        for (size_t t = 0; t < p.translation.TableCount(); ++t) {
            const entrytext::StatusCounts counts = p.pairing.Count(p.translation, p.original, t);
            untranslated += counts.untranslated;
            paired += counts.paired;
        }
        benchmark::DoNotOptimize(untranslated);
    }
    state.counters["paired"] = double(paired);
    state.counters["untranslated"] = double(untranslated);
}

// What a walk with F8 through every entry does, the pairs made when the original was
// opened; tekimo-cli check pairs once more (BM_PairEveryEntry).
void BM_TokenCheckOfEveryEntry(benchmark::State& state)
{
    const Pair& p = HundredTimes();
    const entrytext::Pairing& pairing = p.pairing;
    size_t problems = 0;
    for (auto _ : state) {
        entrytext::TokenChecker checker;
        problems = 0;
        for (size_t t = 0; t < p.translation.TableCount(); ++t)
            for (size_t i = 0; i < p.translation.EntryCount(t); ++i)
                problems += checker.Check(pairing.OriginalText(p.original, t, i), p.translation.Text(t, i));
        benchmark::DoNotOptimize(problems);
    }
    state.counters["problems"] = double(problems);
}

void BM_PairEveryEntry(benchmark::State& state)
{
    const Pair& p = HundredTimes();
    for (auto _ : state) {
        entrytext::Pairing pairing;
        pairing.Build(p.translation, p.original);
        benchmark::DoNotOptimize(pairing.OriginalEntry(0, 0));
    }
}

// The problems list of the whole file, as the problems dock builds it when an original opens.
void BM_ProblemsBuild(benchmark::State& state)
{
    const Pair& p = HundredTimes();
    const entrytext::ProblemFile file{p.translation, p.original, p.pairing, p.consistency};
    entrytext::ProblemList list;
    for (auto _ : state) {
        list.Build(file);
        benchmark::DoNotOptimize(list.Problems().data());
    }
    state.counters["problems"] = double(list.Problems().size());
}

// One edit that breaks an entry's tokens and the next that mends them, each followed
// by the list's update, near the start of the list where an insert moves the most.
void BM_ProblemsAfterAnEdit(benchmark::State& state)
{
    Pair& p = HundredTimes();
    const entrytext::ProblemFile file{p.translation, p.original, p.pairing, p.consistency};
    entrytext::ProblemList list;
    list.Build(file);
    const std::string kept(p.translation.Text(0, 0));
    bool broken = false;
    size_t changes = 0;
    for (auto _ : state) {
        broken = !broken;
        p.translation.SetText(0, 0, broken ? kept + "~r~" : kept);
        p.consistency.EntryChanged(p.translation, 0, 0);
        for (const entrytext::ProblemList::Change& change : list.EntryChanged(file, 0, 0)) {
            list.Apply(change);
            ++changes;
        }
    }
    p.translation.SetText(0, 0, kept);
    p.consistency.EntryChanged(p.translation, 0, 0);
    state.counters["changes"] = double(changes);
    state.counters["problems"] = double(list.Problems().size());
}

// The entries of each original and their conflicts, as the document finds them when an
// original opens.
void BM_ConsistencyBuild(benchmark::State& state)
{
    const Pair& p = HundredTimes();
    entrytext::Consistency consistency;
    for (auto _ : state) {
        consistency.Build(p.translation, p.original, p.pairing);
        benchmark::DoNotOptimize(consistency.Count());
    }
    state.counters["conflicts"] = double(consistency.Count());
}

BENCHMARK(BM_ConsistencyBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProblemsBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProblemsAfterAnEdit)->Unit(benchmark::kMicrosecond);

// A translator's line of 1,000 characters as typed in the subtitle mode: full-width
// kana, small kana, ASCII and tokens, converted to the bytes stored.
void BM_ConvertTypedText(benchmark::State& state)
{
    const std::u16string piece = u"~r~スターフィッシュ、ガッコウへ行く ティ ファ OK! ";
    std::u16string text;
    while (text.size() < 1000)
        text += piece;
    text.resize(1000);
    for (auto _ : state) {
        entrytext::Encoded stored = entrytext::ToFileBytes(text, entrytext::Mode::Subtitle);
        benchmark::DoNotOptimize(stored.bytes.data());
    }
    state.counters["chars"] = double(text.size());
}

BENCHMARK(BM_ConvertTypedText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CountStatusesOfEveryTable)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TokenCheckOfEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TokenCheckSameTokens)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TokenCheckNeighbours)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
