// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "memory/similarity.h"
#include "view/suggestionrules.h"

namespace {

using Runs = std::vector<std::pair<size_t, size_t>>;

// A run is a half-open range of code points in the first text: {11, 15} covers "big " with its
// space. What only the other text has gives no run. The katakana case has {1, 2}, where an index
// in UTF-8 bytes would be {3, 6}.
TEST(DifferingRuns, WhatTheTextHasThatTheOtherLacks)
{
    const struct {
        const char* text;
        const char* other;
        Runs expected;
    } cases[] = {
        {"Get in the car", "Get in the car", {}},
        {"Get in the big car", "Get in the car", {{11, 15}}},
        {"Get in the car", "Get in the big car", {}},
        {"Go to the bar", "Go to the car", {{10, 11}}},
        {"abc", "", {{0, 3}}},
        {"", "abc", {}},
        {"xyz", "abc", {{0, 3}}},
        {"ｱｲｳ", "ｱｳ", {{1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.other);
        EXPECT_EQ(DifferingRuns(memory::CodePoints(c.text), memory::CodePoints(c.other)), c.expected);
    }
}

// Without bytes of its own a suggestion takes its target as bytes, so two made from the same
// target count as repeats.
memory::Suggestion Made(const char* target, int score, bool exact, const char* bytes = nullptr)
{
    memory::Suggestion s;
    s.unit.target = target;
    s.score = score;
    s.exact = exact;
    s.bytes = bytes ? bytes : target;
    return s;
}

// Joins target and score into one string, so a single comparison checks the order, the number and
// which of two equal targets was kept.
std::vector<std::string> Targets(const std::vector<memory::Suggestion>& list)
{
    std::vector<std::string> out;
    for (const auto& s : list)
        out.push_back(s.unit.target + ' ' + std::to_string(s.score));
    return out;
}

// A repeat has the same target and the same bytes, whatever its score: the "a" with 80 gives way
// to the file's "a" with 100, while bytes "x" and "y" keep both. The limit cuts from the end, so
// memory's "c" is the one to go.
TEST(MergeSuggestions, TheFileFirstThenExactThenNearWithoutRepeatsAtMostTheLimit)
{
    const struct {
        const char* name;
        std::vector<memory::Suggestion> file, memory;
        size_t limit;
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing", {}, {}, 5, {}},
        {"file before memory", {Made("a", 100, true)}, {Made("b", 100, true)}, 5, {"a 100", "b 100"}},
        {"exact before near", {}, {Made("n", 90, false), Made("e", 100, true)}, 5, {"e 100", "n 90"}},
        {"a repeat is left out", {Made("a", 100, true)}, {Made("a", 100, true), Made("a", 80, false)}, 5, {"a 100"}},
        {"same text other bytes stays",
         {Made("a", 100, true, "x")},
         {Made("a", 100, true, "y")},
         5,
         {"a 100", "a 100"}},
        {"the limit", {Made("a", 100, true), Made("b", 100, true)}, {Made("c", 100, true)}, 2, {"a 100", "b 100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Targets(MergeSuggestions(c.file, c.memory, c.limit)), c.expected);
    }
}

}  // namespace
