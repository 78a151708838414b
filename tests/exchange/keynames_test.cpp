/*
 * Checks how names become 32-bit keys and how a text list of names becomes a lookup from key back
 * to name. The first test compares keys with fixed numbers; the later ones mostly look names up
 * under what KeyOfName returns, so they rest on it being right. Lists go in through Load, and what
 * was taken is seen through Find, Count and Collisions.
 */
#include "exchange/keynames.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace {

TEST(KeyNames, KeysAreTheUpperCasedNamesJamcrc)
{
    struct Case {
        const char* name;
        uint32_t key;
    };
    const Case cases[] = {
        {"LANDSTK", 0x87AA5FA6},   {"landstk", 0x87AA5FA6},  // upper-cased first
        {"LandStk", 0x87AA5FA6},   {"", 0xFFFFFFFF},         // the initial value, with no final XOR
        {"123456789", 0x340BC6D9},                           // the check value of CRC-32 (0xCBF43926), not inverted
        {"a", 0x2C266174},                                   // as "A"
    };
    for (const Case& c : cases)
        EXPECT_EQ(exchange::KeyOfName(c.name), c.key) << c.name;
}

TEST(KeyNames, ALoadedListNamesItsKeys)
{
    exchange::KeyNames names;
    // The text opens with a UTF-8 byte order mark and mixes CRLF and LF endings. Comment and blank
    // lines drop out and the space around names is trimmed, which leaves LANDSTK three times,
    // FESZ_LS and one three-byte name, hence a count of 3.
    const auto loaded = names.Load("\xEF\xBB\xBF# names of the MAIN table\r\n\r\n  LANDSTK \r\n\tFESZ_LS\n#COMMENT\n"
                                   "landstk\nLANDSTK\n\xE5\x90\x8D\n");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(names.Count(), 3u);
    EXPECT_EQ(names.Collisions(), 0u);  // the same name again in another case is no collision
    EXPECT_EQ(names.Find(0x87AA5FA6), "LANDSTK");
    EXPECT_EQ(names.Find(exchange::KeyOfName("FESZ_LS")), "FESZ_LS");
    EXPECT_EQ(names.Find(exchange::KeyOfName("\xE5\x90\x8D")), "\xE5\x90\x8D");
    EXPECT_EQ(names.Find(exchange::KeyOfName("COMMENT")), "");
    EXPECT_EQ(names.Find(0x12345678), "");
}

TEST(KeyNames, OfTwoNamesWithOneKeyTheFirstIsKept)
{
    // Two names that hash alike, found the way anyone would: by trying.
    std::unordered_map<uint32_t, std::string> seen;
    std::string first, second;
    uint64_t state = 1;
    while (first.empty()) {
        std::string name(8, 'A');
        for (char& c : name) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            // The low bits of such a generator repeat after short periods, so the letter comes
            // from the top 31 bits. The fixed start state makes each run find the same pair.
            c = static_cast<char>('A' + (state >> 33) % 26);
        }
        auto [it, fresh] = seen.emplace(exchange::KeyOfName(name), name);
        if (!fresh) {
            first = it->second;
            second = name;
        }
    }
    const uint32_t key = exchange::KeyOfName(first);
    // Both orders are tried, so the winner must be the name met first and not, say, the
    // alphabetically smaller.
    for (const auto& [a, b] : {std::pair(first, second), std::pair(second, first)}) {
        exchange::KeyNames names;
        ASSERT_TRUE(names.Load("OTHER\n" + a + "\n" + b + "\n" + a + "\n").ok);
        EXPECT_EQ(names.Find(key), a);
        EXPECT_EQ(names.Collisions(), 1u);  // the first name again is none
        EXPECT_EQ(names.Count(), 2u);
    }
}

TEST(KeyNames, ABadLineRefusesTheWholeList)
{
    struct Case {
        std::string file;
        size_t line;
        std::string error;
    };
    // Lines count from 1. The last text is split into two literals because C is a hex digit and
    // would otherwise be read as part of the escape.
    const Case cases[] = {
        {"A\nB\n\xC3\x28\n", 3, "invalid UTF-8"},
        {"A\n\xED\xA0\x80\n", 2, "invalid UTF-8"},  // a surrogate
        {"A\nB\x01"
         "C\n",
         2, "a control character in a name"},
    };
    for (const Case& c : cases) {
        exchange::KeyNames names;
        ASSERT_TRUE(names.Load("KEPT\n").ok);
        const auto loaded = names.Load(c.file);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.line, c.line);
        EXPECT_EQ(loaded.error, c.error);
        EXPECT_EQ(names.Find(exchange::KeyOfName("KEPT")), "KEPT");  // nothing of the bad list taken
        EXPECT_EQ(names.Find(exchange::KeyOfName("A")), "");
    }
}

}  // namespace
