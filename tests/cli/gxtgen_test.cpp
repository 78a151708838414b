// SPDX-License-Identifier: MIT

#include "bench/gxtgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gxt/gxt.h"
#include "jp/subtitle.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Tests the GXT generator from three sides: the sample file kept in the tree, a file of default
// size, and files scaled or sized by option. In each test gxtgen builds tables in memory and lays
// them out as bytes, and ExpectReadsAs reads bytes back with the GXT class to compare them with
// the tables they came from. Word picks little-endian 32-bit values straight out of the bytes, so
// that the offsets are checked without the reader; it does no bounds check and needs four bytes
// from the given position on.
uint32_t Word(const Bytes& b, size_t at)
{
    // The top byte is cast before its shift because a value of 0x80 or more moved up 24 bits does
    // not fit an int. Bytes 10 20 00 00 (hex) give 0x2010.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The reader and the generator share no code: what one wrote the other must read,
// table by table, key by key, text by text.
void ExpectReadsAs(const Bytes& bytes, const std::vector<gxtgen::Table>& tables)
{
    GXT gxt;
    MemoryFile file(bytes);
    ASSERT_NE(gxt.Read(file), 0) << DescribeReadError(gxt.LastFailure().error);
    // The counts are asserted before any index is used, which keeps both loops in range. A failed
    // ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_EQ(gxt.TableCount(), tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        ASSERT_EQ(gxt.TableName(t), tables[t].name);
        ASSERT_EQ(gxt.EntryCount(t), tables[t].entries.size()) << tables[t].name;
        for (size_t i = 0; i < gxt.EntryCount(t); ++i) {
            ASSERT_EQ(gxt.Key(t, i), tables[t].entries[i].key) << tables[t].name << " " << i;
            ASSERT_EQ(gxt.Text(t, i), tables[t].entries[i].text) << tables[t].name << " " << i;
        }
    }
}

TEST(GxtGen, TheCommittedSampleIsWhatTheGeneratorMakes)
{
    std::ifstream in(TEKIMO_SAMPLE_GXT, std::ios::binary);
    ASSERT_TRUE(in) << TEKIMO_SAMPLE_GXT;
    Bytes committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(committed, gxtgen::GenerateSample()) << "regenerate it: cmake --build BUILD --target sample_gxt";

    std::vector<gxtgen::Table> tables = gxtgen::MakeSampleTables();
    ExpectReadsAs(committed, tables);

    // Most texts are katakana in the subtitle codes, and they show as katakana.
    size_t katakana = 0, ascii = 0;
    for (const auto& table : tables) {
        for (const auto& entry : table.entries) {
            bool coded = std::any_of(entry.text.begin(), entry.text.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
            if (!coded) {
                ++ascii;
                continue;
            }
            ++katakana;
            // Converted in a copy, since GxtToJapanese rewrites the buffer it is given. The bytes
            // are then looked at as unsigned char: as a signed char, a byte such as 0xB1 would be
            // negative and pass the test for being below 0x80.
            std::string shown = entry.text;
            GxtToJapanese(shown.data());
            // Shown, every byte is ASCII or a half-width katakana of code page 932.
            for (unsigned char b : shown)
                EXPECT_TRUE(b < 0x80 || (b >= 0xA1 && b <= 0xDF)) << table.name << ": " << int(b);
        }
    }
    EXPECT_GE(katakana, 15u);
    EXPECT_GE(ascii, 5u);
}

TEST(GxtGen, RealSizeFileHasTheShapeOfTheGamesOwn)
{
    std::vector<gxtgen::Table> tables = gxtgen::MakeTables({});
    Bytes bytes = gxtgen::Layout(tables);
    EXPECT_GT(bytes.size(), 700'000u);
    EXPECT_LT(bytes.size(), 760'000u);
    // MAIN and 126 mission tables.
    ASSERT_EQ(tables.size(), 127u);
    EXPECT_EQ(tables[0].name, "MAIN");
    EXPECT_EQ(tables[0].entries.size(), 5300u);
    size_t entries = 0;
    bool padded = false, tokens[3] = {};
    for (size_t t = 0; t < tables.size(); ++t) {
        const auto& table = tables[t];
        entries += table.entries.size();
        if (t > 0) {
            EXPECT_TRUE(table.name.size() >= 3 && table.name.size() <= 7) << table.name;
            EXPECT_EQ(table.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);
        }
        // Comparing with >= makes adjacent_find stop at a pair of equal keys too, so duplicates
        // fail as well as keys out of order.
        EXPECT_TRUE(std::adjacent_find(table.entries.begin(), table.entries.end(),
                                       [](const auto& a, const auto& b) { return a.key >= b.key; }) ==
                    table.entries.end())
            << table.name << ": keys not strictly ascending";
        for (const auto& e : table.entries) {
            EXPECT_TRUE(std::all_of(e.text.begin(), e.text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }));
            tokens[0] |= e.text.find("~r~") != std::string::npos;
            tokens[1] |= e.text.find("~n~") != std::string::npos;
            tokens[2] |= e.text.find("~k~~PED_FIREWEAPON~") != std::string::npos;
        }
        // Records at 4-byte boundaries, with padding behind some of them.
        uint32_t offset = Word(bytes, 12 + 12 * t + 8);
        EXPECT_EQ(offset % 4, 0u);
        if (t > 0) {
            const auto& before = tables[t - 1];
            // Where the previous table's data ends: 16 bytes and 8 for each entry, 8 more unless
            // it is the first table, then each text with its terminator. With two texts of 3 and 5
            // characters a later table takes 8 + 16 + 16 + 4 + 6 = 50 bytes, so the next offset
            // has to be at least 52.
            size_t end = Word(bytes, 12 + 12 * (t - 1) + 8) + (t > 1 ? 8 : 0) + 16 + 8 * before.entries.size();
            for (const auto& e : before.entries)
                end += e.text.size() + 1;
            EXPECT_GE(offset, end);
            padded |= offset > end;
        }
    }
    EXPECT_EQ(entries, 16'500u);
    EXPECT_TRUE(padded);
    EXPECT_TRUE(tokens[0] && tokens[1] && tokens[2]);
    EXPECT_EQ(std::count_if(tables.begin(), tables.end(), [](const auto& t) { return t.name == "MAIN"; }), 1);

    ExpectReadsAs(bytes, tables);
    // And through the writer and back: the same table set.
    GXT gxt;
    MemoryFile in(bytes), out;
    ASSERT_NE(gxt.Read(in), 0);
    gxt.Write(out);
    ExpectReadsAs(out.bytes(), tables);
}

TEST(GxtGen, ScalesAndSizesAsAsked)
{
    Bytes one = gxtgen::Generate({});
    EXPECT_EQ(one, gxtgen::Generate({})) << "not deterministic";
    EXPECT_NE(one, gxtgen::Generate({.seed = 1}));

    std::vector<gxtgen::Table> ten = gxtgen::MakeTables({.scale = 10});
    size_t entries = 0;
    for (const auto& t : ten)
        entries += t.entries.size();
    EXPECT_EQ(ten.size(), 1261u);
    EXPECT_EQ(ten[0].entries.size(), 53'000u);
    EXPECT_EQ(entries, 165'000u);
    // The counts grow exactly tenfold, 5300 to 53,000 in MAIN and 126 to 1260 mission tables; the
    // size in bytes only roughly, as the texts differ in length.
    double ratio = static_cast<double>(gxtgen::Layout(ten).size()) / one.size();
    EXPECT_GT(ratio, 9.5);
    EXPECT_LT(ratio, 10.5);

    // One big table alone, and mission tables of a fixed size.
    std::vector<gxtgen::Table> big = gxtgen::MakeTables({.mainEntries = 200'000, .missionTables = 0});
    ASSERT_EQ(big.size(), 1u);
    ExpectReadsAs(gxtgen::Layout(big), big);
    std::vector<gxtgen::Table> fixed =
        gxtgen::MakeTables({.mainEntries = 10, .missionTables = 2, .missionEntries = 5000});
    ASSERT_EQ(fixed.size(), 3u);
    EXPECT_EQ(fixed[1].entries.size(), 5000u);
    EXPECT_EQ(fixed[2].entries.size(), 5000u);
}

}  // namespace
