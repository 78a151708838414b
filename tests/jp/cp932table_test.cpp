// SPDX-License-Identifier: MIT
// The table that the codec compiles gives ICU's answer for every byte and every
// byte pair.

#include <gtest/gtest.h>

#include "jp/cp932source.h"

// The table's lookup under another name, beside ICU's own.
#define SourceCharacter TableCharacter
#include "jp/cp932source_table.cpp"
#undef SourceCharacter

namespace {

TEST(Cp932Table, GivesTheConvertersAnswerForEveryByteAndPair)
{
    int differ = 0;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        if (cp932::TableCharacter(&byte, 1) != cp932::SourceCharacter(&byte, 1))
            ADD_FAILURE() << "byte " << b << (++differ, "");
    }
    int characters = 0;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const char16_t icu = cp932::SourceCharacter(pair, 2);
            characters += icu != 0;
            if (cp932::TableCharacter(pair, 2) != icu && ++differ <= 10)
                ADD_FAILURE() << "pair " << lead << ' ' << trail;
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(characters, 7000) << "the double-byte characters of code page 932";
}

}  // namespace
