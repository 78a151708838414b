// SPDX-License-Identifier: MIT

#include "memory/trigramtable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using memory::TrigramTable;

// Keys spread like the trigrams' (three code points in 21 bits each) and some that
// differ in one bit only, over enough of them that the table grows several times.
uint64_t KeyOf(uint32_t i)
{
    return i % 2 ? uint64_t(i) : uint64_t(U'a' + i % 26) << 42 | uint64_t(i / 26) << 21 | (i % 7);
}

TEST(TrigramTable, SlotsInTheOrderFirstAddedThroughGrowth)
{
    TrigramTable table;
    EXPECT_EQ(table.Find(KeyOf(0)), TrigramTable::kNone);  // empty
    constexpr uint32_t kKeys = 20000;
    for (uint32_t i = 0; i < kKeys; ++i) {
        ASSERT_EQ(table.Add(KeyOf(i)), i) << i;
        EXPECT_EQ(table.Add(KeyOf(i / 2)), i / 2) << i;  // again: the same slot, nothing new
    }
    EXPECT_EQ(table.Size(), size_t(kKeys));
    for (uint32_t i = 0; i < kKeys; ++i)
        ASSERT_EQ(table.Find(KeyOf(i)), i) << i;
    EXPECT_EQ(table.Find(KeyOf(kKeys)), TrigramTable::kNone);
    EXPECT_EQ(table.Find(uint64_t(1) << 62), TrigramTable::kNone);
}

}  // namespace
