// SPDX-License-Identifier: MIT

#include "view/suggestionrules.h"

#include <algorithm>
#include <cstdint>

namespace {

// Past this many cells the table of the comparison costs more than the highlight is worth.
constexpr size_t kMaxCells = 4'000'000;

}  // namespace

std::vector<memory::Suggestion> MergeSuggestions(std::vector<memory::Suggestion> fromFile,
                                                 std::vector<memory::Suggestion> fromMemory, size_t limit)
{
    std::vector<memory::Suggestion> out;
    // Looks only at what is already in out, so the earlier of two equal suggestions stays, even
    // when both come from the same list.
    const auto offered = [&out](const memory::Suggestion& s) {
        return std::any_of(out.begin(), out.end(), [&s](const memory::Suggestion& o) {
            return o.unit.target == s.unit.target && o.bytes == s.bytes;
        });
    };
    // Stable, so that exact and near matches each keep the memory's ranking among themselves.
    std::stable_partition(fromMemory.begin(), fromMemory.end(), [](const memory::Suggestion& s) { return s.exact; });
    for (auto* list : {&fromFile, &fromMemory})
        for (memory::Suggestion& s : *list)
            if (out.size() < limit && !offered(s))
                out.push_back(std::move(s));
    return out;
}

std::vector<std::pair<size_t, size_t>> DifferingRuns(std::u32string_view text, std::u32string_view other)
{
    std::vector<std::pair<size_t, size_t>> runs;
    const size_t n = text.size(), m = other.size();
    if (n == 0)
        return runs;
    // Nothing to compare with, or too large a table: the whole text is one run.
    if (m == 0 || (n + 1) * (m + 1) > kMaxCells) {
        runs.emplace_back(0, n);
        return runs;
    }
    // lcs[i][j]: the longest common subsequence of text[i..] and other[j..].
    std::vector<uint32_t> lcs((n + 1) * (m + 1), 0);
    const auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
    // Filled from the ends backwards, since each cell needs those after it; the extra last row and
    // column stay 0 for an empty remainder.
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[at(i, j)] =
                text[i] == other[j] ? lcs[at(i + 1, j + 1)] + 1 : std::max(lcs[at(i + 1, j)], lcs[at(i, j + 1)]);
    size_t i = 0, j = 0;
    const auto differs = [&runs](size_t pos) {
        // A position that continues the last run lengthens it, so runs never touch each other.
        if (!runs.empty() && runs.back().second == pos)
            ++runs.back().second;
        else
            runs.emplace_back(pos, pos + 1);
    };
    // Walks one longest common subsequence from the front. For "abc" against "ac", a matches; at
    // b, skipping c would leave 0 in common and skipping b leaves 1, so b is marked as [1, 2),
    // then c matches. On a tie the other text is advanced, which loses no length; once it is used
    // up, the rest of text differs.
    while (i < n) {
        if (j < m && text[i] == other[j]) {
            ++i;
            ++j;
        } else if (j < m && lcs[at(i, j + 1)] >= lcs[at(i + 1, j)]) {
            ++j;
        } else {
            differs(i++);
        }
    }
    return runs;
}
