// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "text/tokens.h"

// Whether a translation's file bytes keep the original's tokens: the same tokens as
// a multiset (text/tokens.h), and no fault of the translation's own (an odd number
// of '~', ~k~ without its ~NAME~). A fault the original has too is the game's own
// and is not held against the translation. File bytes, in either mode: the game reads
// them, and the subtitle mapping leaves '~' and the letters alone anyway.
namespace entrytext {

class TokenChecker {
public:
    // original: none when there is no original to compare with; then only the faults count.
    // True when the translation has a problem, which the accessors then describe
    // (until the next check).
    bool Check(std::optional<std::string_view> original, std::string_view translation);

    const TokenDifference& Difference() const { return m_difference; }
    // The translation's faults that count, in text order.
    const std::vector<TokenFault>& Faults() const { return m_faults; }

private:
    TokenList m_original;
    TokenList m_translation;
    TokenDifference m_difference;
    std::vector<TokenFault> m_faults;
};

}  // namespace entrytext
