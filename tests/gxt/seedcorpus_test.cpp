// SPDX-License-Identifier: MIT
// Writes the fuzz target's seed corpus into $TEKIMO_SEED_CORPUS (without it, into a
// folder of its own that it removes, so that its checks run in every suite): valid
// files of the shapes the reader must take, and a few that it must refuse.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gxt/gxt.h"
#include "gxtimage.h"
#include "scratchfolder.h"

using namespace gxttest;

TEST(SeedCorpus, Write)
{
    const char* given = std::getenv("TEKIMO_SEED_CORPUS");
    const std::filesystem::path dir =
        given && *given ? std::filesystem::path(given) : NewScratchFolder("tekimo-seeds-");
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directories(dir);

    // Covers edge values: an empty text, two equal texts for the sharing layout, bytes above 0x7F,
    // a name that fills all 8 bytes and so has no closing zero, and the largest 32-bit key.
    const std::vector<Table> three = {
        {"INTRO", {{0x10, "~r~Hello~n~"}, {0x20, ""}, {0x30, "same"}, {0x40, "same"}}},
        {"MAIN", {{0x01, "~k~~PED_FIREWEAPON~"}, {0x02, "\x81\x9f\xe0\xfc"}}},
        {"ABCDEFGH", {{0xFFFFFFFF, "last"}}},
    };
    std::vector<uint8_t> truncated = ExampleBytes();
    // The example ends with a 4-byte tag, a 4-byte size and 4 bytes of text. Cutting 9 removes the
    // text, the size and the last byte of the tag.
    truncated.resize(truncated.size() - 9);
    std::vector<uint8_t> runsIn = ExampleBytes();
    // The word at 8 is the directory's size: two entries of 12 bytes are 24. With 28 it reaches 4
    // bytes into the first record, yet 28 / 12 still gives two entries.
    PutWord(runsIn, 0x08, 24 + 4);
    std::vector<uint8_t> tail = ExampleBytes();
    tail.insert(tail.end(), {0, 0, 'x', 'y', 'z'});
    std::vector<uint8_t> wide = ExampleBytes();
    // The upper half of the first word becomes 16 instead of 8, while the lower half stays 4.
    PutWord(wide, 0, 0x00100004);
    struct Seed {
        const char* name;
        std::vector<uint8_t> bytes;
        bool valid;
    };
    const std::vector<Seed> seeds = {
        {"worked-example", ExampleBytes(), true},
        {"empty-directory", BuildFile({}), true},
        {"main-not-first", BuildFile(three), true},
        {"padding-between-records", BuildFile(three, {.recordOrder = {2, 0, 1}, .align = 4}), true},
        {"padding-in-text-data", BuildFile(three, {.align = 4, .padCountedInText = true}), true},
        {"shared-offsets", BuildFile(three, {.shareEqualTexts = true, .unusedText = "unused"}), true},
        {"texts-out-of-order", BuildFile(three, {.textsReversed = true, .lastTextOpen = true}), true},
        {"extra-bytes-in-sizes", BuildFile(ExampleTables(), {.dirExtra = {1, 2, 3}, .keyExtra = {4, 5}}), true},
        {"record-named-main", BuildFile(ExampleTables(), {.magic = 0x0008000A, .recordNames = {{1, "MAIN"}}}), true},
        {"directory-runs-into-record", runsIn, true},
        {"bytes-after-the-last-table", tail, true},
        {"keys-out-of-order", BuildFile({{"MAIN", {{2, "b"}, {1, "a"}}}}), true},
        {"truncated", truncated, false},
        {"vice-city-layout", std::vector<uint8_t>(ExampleBytes().begin() + 4, ExampleBytes().end()), false},
        {"wide-characters", wide, false},
    };
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        GXT gxt;
        EXPECT_EQ(ReadBytes(gxt, seed.bytes) != 0, seed.valid);
        const std::filesystem::path path = std::filesystem::path(dir) / (std::string(seed.name) + ".gxt");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        // Closed before the check, so that an error in the final flush also shows in the stream's
        // state.
        out.close();
        EXPECT_TRUE(out) << "cannot write " << path;
    }
    if (!given || !*given)
        std::filesystem::remove_all(dir);
}
