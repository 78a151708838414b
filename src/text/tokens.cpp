// SPDX-License-Identifier: MIT

#include "text/tokens.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace entrytext {
namespace {

constexpr std::string_view kKey = "~k~";
// Up to this many tokens a side, comparing them pairwise beats sorting them.
constexpr size_t kFewTokens = 16;

size_t FindTilde(std::string_view text, size_t from)
{
    if (from >= text.size())
        return std::string_view::npos;
    const void* at = std::memchr(text.data() + from, '~', text.size() - from);
    return at ? size_t(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
}

std::vector<size_t> SortedByCount(const std::vector<Token>& tokens)
{
    std::vector<size_t> order(tokens.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable: equal tokens stay in text order, so the first ones are those matched.
    std::stable_sort(order.begin(), order.end(),
                     [&tokens](size_t x, size_t y) { return CountedAs(tokens[x]) < CountedAs(tokens[y]); });
    return order;
}

// The tokens of side that other has fewer of, in side's text order. Each list of
// indices is its tokens sorted by what they count as.
std::vector<std::string_view> Surplus(const std::vector<Token>& side, const std::vector<size_t>& sideSorted,
                                      const std::vector<Token>& other, const std::vector<size_t>& otherSorted)
{
    std::vector<bool> surplus(side.size(), false);
    size_t j = 0;
    for (size_t i = 0; i < sideSorted.size();) {
        const std::string_view counted = CountedAs(side[sideSorted[i]]);
        size_t end = i;
        while (end < sideSorted.size() && CountedAs(side[sideSorted[end]]) == counted)
            ++end;
        while (j < otherSorted.size() && CountedAs(other[otherSorted[j]]) < counted)
            ++j;
        size_t matched = 0;
        for (; j < otherSorted.size() && CountedAs(other[otherSorted[j]]) == counted; ++j)
            ++matched;
        for (size_t k = i + std::min(matched, end - i); k < end; ++k)
            surplus[sideSorted[k]] = true;
        i = end;
    }
    std::vector<std::string_view> out;
    for (size_t i = 0; i < side.size(); ++i)
        if (surplus[i])
            out.push_back(CountedAs(side[i]));
    return out;
}

}  // namespace

std::string_view CountedAs(const Token& token)
{
    return token.text == "~N~" ? std::string_view("~n~") : token.text;
}

void ParseTokens(std::string_view text, TokenList& list)
{
    list.tokens.clear();
    list.faults.clear();
    size_t open = FindTilde(text, 0);
    while (open != std::string_view::npos) {
        const size_t close = FindTilde(text, open + 1);
        if (close == std::string_view::npos) {
            list.faults.push_back({TokenFault::UnpairedTilde, open});
            return;
        }
        size_t end = close + 1;
        if (text.substr(open, end - open) == kKey) {
            // The key's name is the token that follows at once: ~k~~NAME~.
            const size_t nameEnd =
                end < text.size() && text[end] == '~' ? FindTilde(text, end + 1) : std::string_view::npos;
            if (nameEnd != std::string_view::npos && nameEnd > end + 1)
                end = nameEnd + 1;
            else
                list.faults.push_back({TokenFault::KeyWithoutName, open});
        }
        list.tokens.push_back({open, text.substr(open, end - open)});
        open = FindTilde(text, end);
    }
}

TokenList ParseTokens(std::string_view text)
{
    TokenList list;
    ParseTokens(text, list);
    return list;
}

void CompareTokens(const TokenList& original, const TokenList& translation, TokenDifference& difference)
{
    difference.missing.clear();
    difference.extra.clear();
    const std::vector<Token>& a = original.tokens;
    const std::vector<Token>& b = translation.tokens;
    // Most translations keep the original's tokens in the original's order.
    if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                           [](const Token& x, const Token& y) { return CountedAs(x) == CountedAs(y); }))
        return;
    if (a.size() <= kFewTokens && b.size() <= kFewTokens) {
        // A text's few tokens: each of the original's takes the translation's first free equal.
        std::array<bool, kFewTokens> taken{};
        for (const Token& token : a) {
            const std::string_view counted = CountedAs(token);
            size_t j = 0;
            while (j < b.size() && (taken[j] || CountedAs(b[j]) != counted))
                ++j;
            if (j < b.size())
                taken[j] = true;
            else
                difference.missing.push_back(counted);
        }
        for (size_t j = 0; j < b.size(); ++j)
            if (!taken[j])
                difference.extra.push_back(CountedAs(b[j]));
        return;
    }
    // The same, in n log n for texts with many tokens.
    const std::vector<size_t> aSorted = SortedByCount(a);
    const std::vector<size_t> bSorted = SortedByCount(b);
    difference.missing = Surplus(a, aSorted, b, bSorted);
    difference.extra = Surplus(b, bSorted, a, aSorted);
}

TokenDifference CompareTokens(const TokenList& original, const TokenList& translation)
{
    TokenDifference difference;
    CompareTokens(original, translation, difference);
    return difference;
}

std::vector<CountedToken> CountTokens(const std::vector<std::string_view>& tokens)
{
    std::vector<CountedToken> counted;
    for (const std::string_view token : tokens) {
        const auto seen =
            std::find_if(counted.begin(), counted.end(), [token](const CountedToken& c) { return c.token == token; });
        if (seen != counted.end())
            ++seen->count;
        else
            counted.push_back({token, 1});
    }
    return counted;
}

}  // namespace entrytext
