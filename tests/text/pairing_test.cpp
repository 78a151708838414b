// SPDX-License-Identifier: MIT

#include "text/pairing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "gxt/bytefile.h"
#include "gxt/gxt.h"

namespace {

using entrytext::EntryStatus;
using entrytext::Pairing;
using entrytext::StatusCounts;

GXT Read(const std::vector<gxtgen::Table>& tables)
{
    std::vector<gxtgen::Table> laid = tables;
    for (gxtgen::Table& t : laid)
        for (uint32_t i = 0; i < t.entries.size(); ++i)
            t.textOrder.push_back(i);
    MemoryFile file(gxtgen::Layout(laid));
    GXT gxt;
    EXPECT_NE(gxt.Read(file), 0);
    return gxt;
}

TEST(Pairing, ByTableNameAndKeyWhateverTheOrder)
{
    // Tables in another order, one missing on each side; keys missing, added, unsorted, repeated.
    const GXT translation = Read({
        {"MAIN", {{1, "ｱｲｳ"}, {2, "Two"}, {5, "new"}}, {}},
        {"ONLY", {{1, "x"}}, {}},
        {"CAT", {{9, "nine"}, {3, "three"}, {3, "again"}, {4, "Four"}}, {}},
    });
    const GXT original = Read({
        {"CAT", {{3, "three"}, {4, "four"}, {9, "Nine"}, {9, "nine"}}, {}},
        {"GONE", {{1, "x"}}, {}},
        {"MAIN", {{1, "One"}, {2, "Two"}, {3, "Three"}}, {}},
    });
    Pairing pairing;
    pairing.Build(translation, original);

    const struct {
        size_t table, entry;
        uint32_t pairedTable, pairedEntry;
        EntryStatus status;
    } cases[] = {
        {0, 0, 2, 0, EntryStatus::Translated},
        {0, 1, 2, 1, EntryStatus::Untranslated},
        {0, 2, 2, Pairing::kNone, EntryStatus::NoOriginal},
        {1, 0, Pairing::kNone, Pairing::kNone, EntryStatus::NoOriginal},
        {2, 0, 0, 2, EntryStatus::Translated},  // the first of two equal keys
        {2, 1, 0, 0, EntryStatus::Untranslated},
        {2, 2, 0, 0, EntryStatus::Translated},
        {2, 3, 0, 1, EntryStatus::Translated},                            // bytes, so case counts
        {3, 0, Pairing::kNone, Pairing::kNone, EntryStatus::NoOriginal},  // no such table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << "/" << c.entry);
        EXPECT_EQ(pairing.OriginalTable(c.table), c.pairedTable);
        EXPECT_EQ(pairing.OriginalEntry(c.table, c.entry), c.pairedEntry);
        if (c.table < translation.TableCount()) {
            EXPECT_EQ(pairing.Status(translation, original, c.table, c.entry), c.status);
        }
    }
    EXPECT_EQ(pairing.OriginalText(original, 0, 0), "One");
    EXPECT_EQ(pairing.OriginalText(original, 0, 2), std::nullopt);

    EXPECT_EQ(pairing.Count(translation, original, 0), (StatusCounts{2, 1}));
    EXPECT_EQ(pairing.Count(translation, original, 1), (StatusCounts{0, 0}));
    EXPECT_EQ(pairing.Count(translation, original, 2), (StatusCounts{4, 1}));
    EXPECT_EQ(pairing.Count(translation, original, 2).Translated(), 3u);
}

TEST(Pairing, AFileAsItsOwnOriginalIsAllUntranslated)
{
    gxtgen::Options options;
    options.missionTables = 5;
    const std::vector<uint8_t> bytes = gxtgen::Generate(options);
    MemoryFile a(bytes), b(bytes);
    GXT translation, original;
    ASSERT_NE(translation.Read(a), 0);
    ASSERT_NE(original.Read(b), 0);
    Pairing pairing;
    pairing.Build(translation, original);
    for (size_t t = 0; t < translation.TableCount(); ++t) {
        const size_t n = translation.EntryCount(t);
        EXPECT_EQ(pairing.Count(translation, original, t), (StatusCounts{n, n})) << t;
    }
    pairing.Clear();
    EXPECT_TRUE(pairing.Empty());
    EXPECT_EQ(pairing.Status(translation, original, 0, 0), EntryStatus::NoOriginal);
}

}  // namespace
