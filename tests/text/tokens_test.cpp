// SPDX-License-Identifier: MIT

#include "text/tokens.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using entrytext::Token;
using entrytext::TokenFault;
using entrytext::TokenList;

using Views = std::vector<std::string_view>;

// Text goes through ParseTokens into a list of tokens and faults, and two such lists go through
// CompareTokens into what is missing and what is extra. CountedAs gives the form under which a
// token is compared, which is how ~N~ and ~n~ come to match. Fixed tables pin down the places, the
// faults and the order of the results. A last test builds random texts and holds the comparison
// against a plain count.
TEST(Tokens, ParsedWithTheirPlacesAndFaults)
{
    const struct {
        // Places are byte offsets from 0. In \xB1~r~\x80\x81~n~ the first token starts at 1 and
        // ends at 3, two bytes follow, and the second token starts at 6.
        std::string_view text;
        std::vector<Token> tokens;
        std::vector<TokenFault> faults;
    } cases[] = {
        {"", {}, {}},
        {"No tokens at all.", {}, {}},
        {"~r~WASTED", {{0, "~r~"}}, {}},
        {"Go~n~now~N~", {{2, "~n~"}, {8, "~N~"}}, {}},
        {"~s~Go to the ~y~house~s~.", {{0, "~s~"}, {13, "~y~"}, {21, "~s~"}}, {}},
        {"Press ~k~~PED_FIREWEAPON~ to shoot.", {{6, "~k~~PED_FIREWEAPON~"}}, {}},
        {"~k~~GO_LEFT~~k~~GO_RIGHT~", {{0, "~k~~GO_LEFT~"}, {12, "~k~~GO_RIGHT~"}}, {}},
        {"$~1~ for ~1~ ~a~", {{1, "~1~"}, {9, "~1~"}, {13, "~a~"}}, {}},
        {"~~", {{0, "~~"}}, {}},
        {"~r~~g~", {{0, "~r~"}, {3, "~g~"}}, {}},
        {"a~b", {}, {{TokenFault::UnpairedTilde, 1}}},
        {"~r~ and ~", {{0, "~r~"}}, {{TokenFault::UnpairedTilde, 8}}},
        {"~", {}, {{TokenFault::UnpairedTilde, 0}}},
        {"~~~", {{0, "~~"}}, {{TokenFault::UnpairedTilde, 2}}},
        {"~k~", {{0, "~k~"}}, {{TokenFault::KeyWithoutName, 0}}},
        {"Press ~k~ now", {{6, "~k~"}}, {{TokenFault::KeyWithoutName, 6}}},
        {"~k~~r~", {{0, "~k~~r~"}}, {}},
        {"~k~ ~NAME~", {{0, "~k~"}, {4, "~NAME~"}}, {{TokenFault::KeyWithoutName, 0}}},
        // The name never closes: its '~' is the odd one.
        {"~k~~PED", {{0, "~k~"}}, {{TokenFault::KeyWithoutName, 0}, {TokenFault::UnpairedTilde, 3}}},
        {"~k~~~", {{0, "~k~"}, {3, "~~"}}, {{TokenFault::KeyWithoutName, 0}}},
        {"~K~~NAME~", {{0, "~K~"}, {3, "~NAME~"}}, {}},  // only ~k~ names a key
        // Bytes of code page 932 and the mapped katakana are bytes like any other.
        {"\xB1~r~\x80\x81~n~", {{1, "~r~"}, {6, "~n~"}}, {}},
    };
    // This list is declared outside the loop so that it enters each case still holding the tokens
    // and faults of the case before; the empty text comes first, and later cases without tokens or
    // faults show that old ones are dropped.
    TokenList reused;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TokenList list = entrytext::ParseTokens(c.text);
        EXPECT_EQ(list.tokens, c.tokens);
        EXPECT_EQ(list.faults, c.faults);
        // Parsing into a list that held another text's tokens gives the same.
        entrytext::ParseTokens(c.text, reused);
        EXPECT_EQ(reused.tokens, c.tokens);
        EXPECT_EQ(reused.faults, c.faults);
    }
}

TEST(Tokens, UpperCaseNCountsAsALineBreak)
{
    // Only the n token folds its case: ~R~ keeps its own spelling and so would not match ~r~ in a
    // comparison.
    const TokenList list = entrytext::ParseTokens("~N~~n~~r~~R~");
    // The lines below index the list up to 3, so a shorter list has to end the test here.
    ASSERT_EQ(list.tokens.size(), 4u);
    EXPECT_EQ(entrytext::CountedAs(list.tokens[0]), "~n~");
    EXPECT_EQ(entrytext::CountedAs(list.tokens[1]), "~n~");
    EXPECT_EQ(entrytext::CountedAs(list.tokens[2]), "~r~");
    EXPECT_EQ(entrytext::CountedAs(list.tokens[3]), "~R~");
}

TEST(Tokens, ComparedAsMultisets)
{
    const struct {
        std::string_view original;
        std::string_view translation;
        // Both lists hold one item for each surplus occurrence, in text order. With three ~r~
        // against one, ~r~ is listed as missing twice.
        Views missing;
        Views extra;
    } cases[] = {
        {"", "", {}, {}},
        {"~r~WASTED", "~r~ｼﾎﾞｳ", {}, {}},
        {"~r~WASTED", "ｼﾎﾞｳ", {"~r~"}, {}},
        {"WASTED", "~r~ｼﾎﾞｳ", {}, {"~r~"}},
        {"Go~n~now", "Go~N~now", {}, {}},
        {"~s~Go to the ~y~house~s~.", "~y~ｲｴ~s~ﾍ ｲｹ~s~", {}, {}},  // the order may change
        {"~s~Go ~y~here~s~.", "~y~ｺｺ~s~", {"~s~"}, {}},
        {"~r~a~r~b~r~", "~r~a", {"~r~", "~r~"}, {}},
        {"~r~a~g~b", "~g~a~b~b", {"~r~"}, {"~b~"}},
        {"~1~ of ~1~", "~1~", {"~1~"}, {}},
        {"Press ~k~~PED_FIREWEAPON~", "~k~~PED_SPRINT~ ｦ ｵｾ", {"~k~~PED_FIREWEAPON~"}, {"~k~~PED_SPRINT~"}},
        {"~n~~r~~n~~g~", "~g~~N~~b~~r~", {"~n~"}, {"~b~"}},
        {"~y~~b~~y~", "~b~~b~~y~~g~", {"~y~"}, {"~b~", "~g~"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.original) + " | " + std::string(c.translation));
        // The two parsed lists are temporaries that are gone after this statement, so the views
        // kept in the difference must not lead into the lists themselves.
        const entrytext::TokenDifference d =
            entrytext::CompareTokens(entrytext::ParseTokens(c.original), entrytext::ParseTokens(c.translation));
        EXPECT_EQ(d.missing, c.missing);
        EXPECT_EQ(d.extra, c.extra);
        EXPECT_EQ(d.empty(), c.missing.empty() && c.extra.empty());
    }
}

// Against counting, for lists short and long (past a few tokens the comparison sorts).
TEST(Tokens, ComparedAsMultisetsAtAnyLength)
{
    // Both spellings of the line break are in the mix, so the random texts also exercise counting
    // them as one kind.
    const std::string_view kinds[] = {"~r~", "~g~", "~n~", "~N~", "~k~~PED_SPRINT~", "~1~"};
    // A fixed seed repeats the same 500 rounds on every run, and plain remainders of the
    // generator's output, which the standard fixes, keep them the same with any standard library.
    std::mt19937 rng(11);
    for (int round = 0; round < 500; ++round) {
        std::string original, translation;
        // The length is drawn once, as the loop starts: 0 to 39 tokens, so empty sides occur as
        // well.
        for (size_t n = rng() % 40; n > 0; --n)
            original += std::string(kinds[rng() % 6]) + "x";
        for (size_t n = rng() % 40; n > 0; --n)
            translation += std::string(kinds[rng() % 6]) + "y";
        const TokenList a = entrytext::ParseTokens(original), b = entrytext::ParseTokens(translation);

        // The k-th of its kind on one side is surplus when the other side has fewer than k.
        auto surplus = [](const TokenList& side, const TokenList& other) {
            // The counts are keyed by the counted form. A kind that the other side lacks is
            // created in there with 0, which makes its first occurrence surplus already. With ~r~
            // three times here and once there, the second and third are listed.
            std::map<std::string_view, size_t> seen, there;
            for (const Token& t : other.tokens)
                ++there[entrytext::CountedAs(t)];
            Views out;
            for (const Token& t : side.tokens)
                if (++seen[entrytext::CountedAs(t)] > there[entrytext::CountedAs(t)])
                    out.push_back(entrytext::CountedAs(t));
            return out;
        };
        SCOPED_TRACE(original + " | " + translation);
        const entrytext::TokenDifference d = entrytext::CompareTokens(a, b);
        // ASSERT stops at the first differing round instead of reporting hundreds; the trace above
        // prints both texts of it.
        ASSERT_EQ(d.missing, surplus(a, b));
        ASSERT_EQ(d.extra, surplus(b, a));
    }
}

}  // namespace
