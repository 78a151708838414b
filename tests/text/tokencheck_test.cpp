// SPDX-License-Identifier: MIT

#include "text/tokencheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace {

using entrytext::TokenFault;
using Views = std::vector<std::string_view>;
using Kinds = std::vector<TokenFault::Kind>;

// A table of original and translated lines runs through one checker, and each case states which
// tokens the translation lost, which it added and which faults are its own. Check does the work
// and returns whether there is a problem; Difference and Faults are read after it and must
// describe that same call. A fault that the original shares is not reported, and a case without an
// original compares no tokens.
TEST(TokenCheck, DifferencesAndTheTranslationsOwnFaults)
{
    const std::optional<std::string_view> none;
    const struct {
        std::optional<std::string_view> original;
        std::string_view translation;
        Views missing, extra;
        Kinds faults;
    } cases[] = {
        {"Hello", "ｺﾝﾆﾁﾊ", {}, {}, {}},
        {"~r~WASTED", "~r~ｼﾎﾞｳ", {}, {}, {}},
        {"~r~WASTED", "ｼﾎﾞｳ", {"~r~"}, {}, {}},
        {"WASTED", "~g~ｼﾎﾞｳ", {}, {"~g~"}, {}},
        {"~r~WASTED", "~r~heta~", {}, {}, {TokenFault::UnpairedTilde}},
        {"Press ~k~~PED_FIREWEAPON~",
         "~k~~PED_FIREWEAPN",
         {"~k~~PED_FIREWEAPON~"},
         {"~k~"},
         {TokenFault::KeyWithoutName, TokenFault::UnpairedTilde}},
        // A fault the original has is the game's own.
        {"odd ~ one", "ｷｽｳ ~", {}, {}, {}},
        {"odd ~ one", "ｷｽｳ", {}, {}, {}},
        {"~k~ alone", "~k~ ﾋﾄﾘ", {}, {}, {}},
        // With no original only the faults count.
        {none, "~r~ any tokens ~1~", {}, {}, {}},
        {none, "~r~heta~", {}, {}, {TokenFault::UnpairedTilde}},
        {none, "plain", {}, {}, {}},
    };
    // One checker serves all the cases, so results left over from an earlier call would show up as
    // a mismatch in a later case.
    entrytext::TokenChecker checker;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.original.value_or("(none)")) + " | " + std::string(c.translation));
        const bool problem = checker.Check(c.original, c.translation);
        EXPECT_EQ(checker.Difference().missing, c.missing);
        EXPECT_EQ(checker.Difference().extra, c.extra);
        Kinds faults;
        // Only the kinds of the faults and their order are compared here, not their places.
        for (const TokenFault& f : checker.Faults())
            faults.push_back(f.kind);
        EXPECT_EQ(faults, c.faults);
        EXPECT_EQ(problem, !c.missing.empty() || !c.extra.empty() || !c.faults.empty());
    }
}

}  // namespace
