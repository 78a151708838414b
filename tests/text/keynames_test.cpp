// SPDX-License-Identifier: MIT

#include "text/keynames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using entrytext::KeyNames;
using entrytext::KeyOfName;

// Covers the hash from a name to its key, and the list that leads back from a key to a name. The
// hash is tested first against fixed values, because the list tests use those same numbers as
// lookup keys. The list tests then parse small texts and ask for sizes, collisions, names and
// keys, and end with texts that must be refused as a whole.
TEST(KeyOfName, HashesTheUpperCasedBytesAsTheGameDoes)
{
    // The empty name shows the start value of the hash, 0xFFFFFFFF, as no byte changes it and
    // nothing is inverted at the end.
    const struct {
        std::string name;
        uint32_t key;
    } cases[] = {
        {"LANDSTK", 0x87AA5FA6},
        {"landstk", 0x87AA5FA6},
        {"LandStk", 0x87AA5FA6},
        {"", 0xFFFFFFFF},
        {"A", 0x2C266174},
        {"GXT", 0x6B0FFF19},
        {"FEP_STG", 0xE935F7A8},
        {"crash1_1", 0x25C6CF00},
        {"\xE9t\xE9", 0xA18C0F4E},  // only ASCII letters are upper-cased
        // Both ends of the letters, and the signs beside them, which stay as they are.
        {"zip", 0x2B452833},
        {"ZIP", 0x2B452833},
        {"{", 0xEA2AB8C6},
        {"`", 0x604F712A},
        {"123456789", 0x340BC6D9},  // the check value of CRC-32 (0xCBF43926), not inverted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyOfName(c.name), c.key);
    }
}

TEST(KeyNames, ReadsOneNameALineSkippingBlankAndCommentLines)
{
    // The byte order mark has to be dropped before the first line is hashed, or LANDSTK would get
    // another key. Blanks around a name and the carriage return go too.
    const KeyNames names = KeyNames::Parse("\xEF\xBB\xBF"
                                           "LANDSTK\r\n"
                                           "# GXT\n"
                                           "\n"
                                           "   \t\n"
                                           "  FEP_STG  \n"
                                           "\xE5\x90\x8D\n"
                                           "crash1_1")
                               .value();  // the last line without its newline
    EXPECT_EQ(names.Size(), 4u);
    EXPECT_EQ(names.Collisions(), 0u);
    EXPECT_EQ(names.NameOf(0x87AA5FA6), "LANDSTK");
    EXPECT_EQ(names.NameOf(KeyOfName("\xE5\x90\x8D")), "\xE5\x90\x8D");
    EXPECT_EQ(names.NameOf(0xE935F7A8), "FEP_STG");
    // The name comes back in the case it was written in, though its key is that of the upper-cased
    // bytes.
    EXPECT_EQ(names.NameOf(0x25C6CF00), "crash1_1");
    EXPECT_EQ(names.NameOf(0x6B0FFF19), "") << "a comment names nothing";

    const struct {
        const char* name;
        std::optional<uint32_t> key;
    } lookups[] = {
        {"LANDSTK", 0x87AA5FA6}, {"landstk", 0x87AA5FA6}, {" FEP_STG ", 0xE935F7A8},  {"CRASH1_1", 0x25C6CF00},
        {"GXT", std::nullopt},   {"", std::nullopt},      {"LANDSTKX", std::nullopt},
    };
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(names.KeyOf(l.name), l.key);
    }
}

TEST(KeyNames, TheFirstOfTwoNamesWithOneKeyIsKeptAndTheOtherCounted)
{
    // "plumless" and "buckeroo" are a known CRC-32 collision, and so under JAMCRC too.
    ASSERT_EQ(KeyOfName("PLUMLESS"), KeyOfName("BUCKEROO"));
    // PLUMLESS and LANDSTK are kept. BUCKEROO and buckeroo each count as a collision with
    // PLUMLESS, which makes two; the repeats of LANDSTK count as none.
    const KeyNames names = KeyNames::Parse("PLUMLESS\nBUCKEROO\nLANDSTK\nlandstk\nLANDSTK\nbuckeroo\n").value();
    EXPECT_EQ(names.Size(), 2u);
    EXPECT_EQ(names.Collisions(), 2u) << "the same name again, in any case, is no collision";
    EXPECT_EQ(names.NameOf(KeyOfName("BUCKEROO")), "PLUMLESS");
    // The key of BUCKEROO is in the list, but under PLUMLESS, so KeyOf has to compare the names
    // and not just look for the hash.
    EXPECT_EQ(names.KeyOf("BUCKEROO"), std::nullopt) << "a name passed over is not listed";
    EXPECT_EQ(names.NameOf(0x87AA5FA6), "LANDSTK");
}

TEST(KeyNames, AnEmptyTextListsNothing)
{
    for (const char* text : {"", "\n\n", "# only a comment\n", "\xEF\xBB\xBF"}) {
        const KeyNames names = KeyNames::Parse(text).value();
        EXPECT_TRUE(names.Empty());
        EXPECT_EQ(names.Collisions(), 0u);
    }
}

TEST(KeyNames, ABadLineRefusesTheWholeList)
{
    const struct {
        // The last text is split into two literals because the C would otherwise be read as a
        // further hex digit of the escape before it.
        std::string text;
        size_t line;
        std::string what;
    } cases[] = {
        {"A\nB\n\xC3\x28\n", 3, "invalid UTF-8"},
        {"A\n\xED\xA0\x80\n", 2, "invalid UTF-8"},        // a surrogate
        {"# a comment\n\x81\x40\n", 2, "invalid UTF-8"},  // code page 932, not UTF-8
        {"A\nB\x01"
         "C\n",
         2, "a control character in a name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        entrytext::NamesProblem problem;
        EXPECT_FALSE(KeyNames::Parse(c.text, &problem).has_value());
        EXPECT_EQ(problem.line, c.line);
        EXPECT_EQ(problem.what, c.what);
    }
}

}  // namespace
