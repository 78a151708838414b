// SPDX-License-Identifier: MIT

#include "text/key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace {

using entrytext::FormatKey;
using entrytext::ParseKey;

// Pins down both directions between a 32-bit key and its text. Tables give the exact string for a
// key and the exact answer for a typed text, refusals included. The last test then feeds the
// output of FormatKey to ParseKey, so the strict writer and the more lenient reader cannot drift
// apart.
TEST(KeyText, FormatsDollarAndEightUpperCaseDigits)
{
    const struct {
        uint32_t key;
        const char* text;
    } cases[] = {
        {0x00000000, "$00000000"}, {0x0000ABCD, "$0000ABCD"}, {0x87AA5FA6, "$87AA5FA6"},
        {0xFFFFFFFF, "$FFFFFFFF"}, {0x10000000, "$10000000"}, {0x0000000F, "$0000000F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatKey(c.key), c.text);
}

TEST(KeyText, ParsesWhatAUserTypes)
{
    // The dollar may be left out, either case will do and one digit is enough. The limit is on
    // digits, not on value: 000000001 is refused although it is only 1.
    const struct {
        const char* text;
        std::optional<uint32_t> key;
    } cases[] = {
        {"$87AA5FA6", 0x87AA5FA6},
        {"87AA5FA6", 0x87AA5FA6},
        {"$87aa5fA6", 0x87AA5FA6},
        {"$ABCD", 0xABCD},
        {"0", 0},
        {"$FFFFFFFF", 0xFFFFFFFF},
        {"$00000000", 0},
        {"", std::nullopt},
        {"$", std::nullopt},
        {"$$1", std::nullopt},
        {"$100000000", std::nullopt},  // a ninth digit would not fit
        {"000000001", std::nullopt},
        {" $1", std::nullopt},
        {"$1 ", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"0x1F", std::nullopt},
        {"$G", std::nullopt},
        {"1$", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseKey(c.text), c.key);
    }
}

TEST(KeyText, EveryFormattedKeyParsesBack)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 10000; ++i) {
        // The first 32 rounds take each single bit, 1 up to 0x80000000; the others are random, the
        // same on each run because the seed is fixed.
        const uint32_t key = i < 32 ? uint32_t(1) << i : rng();
        ASSERT_EQ(ParseKey(FormatKey(key)), key) << key;
    }
}

}  // namespace
