// SPDX-License-Identifier: MIT

#include "text/consistency.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/text/readtables.h"

namespace {

using entrytext::Consistency;
using entrytext::EntryRef;

GXT Read(const std::vector<gxtgen::Table>& tables)
{
    return ReadTables(tables);
}

TEST(Consistency, SameOriginalTranslatedTwoWays)
{
    const GXT original = Read({
        {"MAIN", {{1, "Car"}, {2, "Car"}, {3, "Car"}, {4, "Boat"}, {5, "Boat"}, {6, "Bike"}, {7, ""}, {8, ""}}, {}},
        {"CAT", {{1, "Car"}, {2, "Boat"}, {3, "Bike"}, {4, "Bike"}}, {}},
    });
    const GXT translation = Read({
        // Car: ｸﾙﾏ twice and ｼﾞﾄﾞｳｼｬ once; Boat: one translated, one still the original;
        // Bike: the same wording three times; empty originals, and a key the original lacks.
        {"MAIN",
         {{1, "\x88\xA9\x8F"},
          {2, "\x88\xA9\x8F"},
          {3, "\x8B\xAE\x98\xAE\x82\x8B"},
          {4, "\x8E\x9A\x98"},
          {5, "Boat"},
          {6, "\x8A\x86\x8C"},
          {7, "a"},
          {8, "b"},
          {9, "x"}},
         {}},
        {"CAT", {{1, "\x88\xA9\x8F"}, {2, "Boat"}, {3, "\x8A\x86\x8C"}, {4, "\x8A\x86\x8C"}}, {}},
    });
    entrytext::Pairing pairing;
    pairing.Build(translation, original);
    Consistency consistency;
    consistency.Build(translation, original, pairing);

    const struct {
        size_t table, entry;
        std::optional<EntryRef> conflict;
    } cases[] = {
        {0, 0, EntryRef{0, 2}},                          // reads as the first: names the first who differs
        {0, 1, EntryRef{0, 2}}, {0, 2, EntryRef{0, 0}},  // differs from the first: names the first
        {1, 0, EntryRef{0, 2}},                          // across tables
        {0, 3, std::nullopt},                            // the other is untranslated, not a second wording
        {0, 4, std::nullopt},   {1, 1, std::nullopt},
        {0, 5, std::nullopt},  // one wording
        {1, 2, std::nullopt},   {1, 3, std::nullopt},
        {0, 6, std::nullopt},                          // an empty original is nothing to agree on
        {0, 7, std::nullopt},   {0, 8, std::nullopt},  // no original
        {2, 0, std::nullopt},                          // no such table
        {0, 9, std::nullopt},                          // no such entry
    };
    for (const auto& c : cases)
        EXPECT_EQ(consistency.ConflictOf(c.table, c.entry), c.conflict) << c.table << '/' << c.entry;
    EXPECT_EQ(consistency.Count(), 4u);
    // The entries of one original, translated or not; none for an empty original.
    EXPECT_EQ(consistency.SameOriginal(0, 4), (std::vector<EntryRef>{{0, 3}, {0, 4}, {1, 1}}));
    EXPECT_EQ(consistency.SameOriginal(0, 6), std::vector<EntryRef>{});
    EXPECT_EQ(consistency.SameOriginal(0, 9), std::vector<EntryRef>{});

    consistency.Clear();
    EXPECT_EQ(consistency.ConflictOf(0, 0), std::nullopt);
    EXPECT_EQ(consistency.Count(), 0u);
}

}  // namespace
