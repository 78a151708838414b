// SPDX-License-Identifier: MIT

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gxt/filebuffer.h"
#include "gxt/gxt.h"
#include "gxtimage.h"

namespace {

using gxttest::Table;

using ArenaBytes = std::vector<char, FileBufferAllocator<char, true>>;
using ScratchBytes = std::vector<char, FileBufferAllocator<char>>;

TEST(FileBufferArena, ServesItsBuffersInScopeAndKeepsThemPastIt)
{
    ArenaBytes kept, grown;
    {
        FileBufferArena arena(1 << 20);
        kept.resize(1000);
        std::memset(kept.data(), 'a', kept.size());
        ArenaBytes dropped(5000);  // given back at once
        ScratchBytes scratch(100);
        void* taken = FileBufferArena::Take(100);
        EXPECT_NE(taken, nullptr);
        EXPECT_TRUE(FileBufferArena::Give(taken));
        EXPECT_EQ(FileBufferArena::Take(2 << 20), nullptr);  // more than the block: the heap's
        EXPECT_TRUE(FileBufferArena::Holds(kept.data()));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(kept.data()) % 64, 0u);
        EXPECT_FALSE(FileBufferArena::Give(scratch.data()));
        grown.resize(3 << 20);  // does not fit: from the heap, and given back there
        EXPECT_FALSE(FileBufferArena::Holds(grown.data()));
        EXPECT_FALSE(FileBufferArena::Give(nullptr));
    }
    EXPECT_EQ(FileBufferArena::Take(100), nullptr);
    EXPECT_TRUE(FileBufferArena::Holds(kept.data()));
    // A buffer taken from the arena outlives it, and grows into the heap.
    EXPECT_EQ(std::string(kept.data(), 3), "aaa");
    kept.resize(1 << 21, 'b');
    EXPECT_EQ(std::string(kept.data(), 3), "aaa");
    EXPECT_EQ(kept.back(), 'b');
    EXPECT_FALSE(FileBufferArena::Holds(kept.data()));
}

// A file large enough that the reader's pools come from an arena: read, edited,
// written and read again, and outliving a second read, its texts stay whole (under
// the sanitizers, no buffer is freed twice or used after it is freed).
TEST(FileBufferArena, ALargeTableSetReadsEditsAndWritesBack)
{
    std::vector<Table> tables;
    for (uint32_t t = 0; t < 40; ++t) {
        Table table{"T" + std::to_string(t), {}};
        for (uint32_t i = 0; i < 4000; ++i)
            table.entries.push_back(
                {t * 10000 + i, "text " + std::to_string(t) + '.' + std::to_string(i) + std::string(i % 37, 'x')});
        tables.push_back(std::move(table));
    }
    tables[0].name = "MAIN";
    const std::vector<uint8_t> bytes = gxttest::BuildFile(tables, {.textsReversed = true});
    ASSERT_GE(bytes.size(), size_t(4) << 20);

    GXT first;
    ASSERT_EQ(gxttest::ReadBytes(first, bytes), 1);
    EXPECT_TRUE(FileBufferArena::Holds(first.pTkey[5].pEntry.data()));
    EXPECT_TRUE(FileBufferArena::Holds(first.Text(5, 0).data()));
    {
        GXT second;
        ASSERT_EQ(gxttest::ReadBytes(second, bytes), 1);
        for (size_t t = 0; t < second.TableCount(); t += 3)
            second.SetText(t, 7, std::string(5000, 'e'));
        EXPECT_EQ(gxttest::Contents(second).size(), tables.size());
    }
    EXPECT_EQ(gxttest::Contents(first), tables);

    for (size_t t = 0; t < first.TableCount(); ++t) {
        first.SetText(t, 1, "edited");
        tables[t].entries[1].text = "edited";
    }
    const std::vector<uint8_t> written = gxttest::WriteBytes(first);
    first = GXT();
    GXT again;
    ASSERT_EQ(gxttest::ReadBytes(again, written), 1);
    EXPECT_EQ(gxttest::Contents(again), tables);
}

}  // namespace
