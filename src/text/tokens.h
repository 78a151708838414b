// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The game's ~x~ tokens in a text's file bytes, for the checks that a translation
// keeps the original's: colours (~r~), line breaks (~n~), numbers (~1~) and key
// names (~k~~PED_FIREWEAPON~, one token). The game reads a '~' as the start of a
// token that runs to the next '~', byte by byte; the subtitle mapping leaves '~'
// and the letters alone, so a text's shown bytes hold the same tokens at the same
// places.
namespace entrytext {

struct Token {
    size_t pos;             // byte offset of its first '~'
    std::string_view text;  // as written, in the parsed text: it lives as long as that

    bool operator==(const Token&) const = default;
};

// What a token counts as when two texts' tokens are compared: "~N~" is "~n~", every
// other token is itself as written.
std::string_view CountedAs(const Token& token);

struct TokenFault {
    enum Kind {
        UnpairedTilde,   // the last '~' of a text with an odd number of them
        KeyWithoutName,  // ~k~ not followed by ~NAME~; the ~k~ is listed as a token of its own
    };
    Kind kind;
    size_t pos;  // byte offset of the '~' concerned (of ~k~'s first)

    bool operator==(const TokenFault&) const = default;
};

struct TokenList {
    std::vector<Token> tokens;  // in text order
    std::vector<TokenFault> faults;
};

// Parses into list, reusing its buffers: a pass over a million texts allocates once.
void ParseTokens(std::string_view text, TokenList& list);
TokenList ParseTokens(std::string_view text);

// A translation's tokens against the original's, as multisets of what they count as.
struct TokenDifference {
    std::vector<std::string_view> missing;  // once per token the translation lacks, in the original's order
    std::vector<std::string_view> extra;    // once per token the original lacks, in the translation's order

    bool empty() const { return missing.empty() && extra.empty(); }
};

// Compares into difference, reusing its buffers.
void CompareTokens(const TokenList& original, const TokenList& translation, TokenDifference& difference);
TokenDifference CompareTokens(const TokenList& original, const TokenList& translation);

// Each token of a list once, in the list's order, with how often the list holds it:
// what a report of a difference names ("~r~ (x2)").
struct CountedToken {
    std::string_view token;
    size_t count;
};
std::vector<CountedToken> CountTokens(const std::vector<std::string_view>& tokens);

}  // namespace entrytext
