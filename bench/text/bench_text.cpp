// The token check over a table set of the real game's size times a hundred
// (1.65 million entries): every text parsed and its tokens compared with another's,
// as the check of a whole translation does.
#include <benchmark/benchmark.h>

#include "bench/gxtgen.h"
#include "gxt/textarray.h"
#include "text/tokens.h"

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

BENCHMARK(BM_TokenCheckSameTokens)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TokenCheckNeighbours)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
