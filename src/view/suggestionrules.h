// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "memory/memory.h"

// The rules of the translation memory's suggestions, without Qt.

// The suggestions shown for an entry: the open file's own translations of the same
// original first (they are the newest word, and may not be in the memory yet), then
// the memory's exact matches, then its near ones as it ranks them; a translation that
// an earlier suggestion already offers (the same text in the same mode) is left out;
// at most limit.
std::vector<memory::Suggestion> MergeSuggestions(std::vector<memory::Suggestion> fromFile,
                                                 std::vector<memory::Suggestion> fromMemory, size_t limit);

// The code points of text that are not part of a longest common subsequence with
// other, as [begin, end) runs in text order: what a near match's original has that
// the entry's original does not. Texts too long to compare cheaply count as
// different throughout.
std::vector<std::pair<size_t, size_t>> DifferingRuns(std::u32string_view text, std::u32string_view other);
