// SPDX-License-Identifier: MIT

#include "exchange/powrap.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace exchange {
namespace {

// The line-breaking classes the characters of a text can have; Sp and Cm are dealt
// with apart from the table of pairs.
enum LineClass : uint8_t { OP, CL, CP, QU, NS, EX, SY, IS, PR, PO, NU, AL, ID, IN, HY, BA, BB, OE, Sp, Cm };

struct LineRange {
    char32_t first;
    LineClass cls;
    uint8_t width;
};

#include "exchange/polinebreaks.inc"

struct CharInfo {
    LineClass cls;
    uint8_t width;
};

CharInfo LookUp(char32_t c)
{
    const LineRange* range = std::upper_bound(std::begin(kLineRanges), std::end(kLineRanges), c,
                                              [](char32_t ch, const LineRange& r) { return ch < r.first; });
    if (range == std::begin(kLineRanges))
        return {AL, 1};
    --range;
    return {range->cls, range->width};
}

// ASCII, which most texts are made of, without the search.
constexpr std::array<CharInfo, 128> kAscii = [] {
    std::array<CharInfo, 128> ascii{};
    for (char32_t c = 0; c < 128; ++c) {
        ascii[c] = {AL, 1};
        for (const LineRange& r : kLineRanges)
            if (r.first <= c)
                ascii[c] = {r.cls, r.width};
    }
    return ascii;
}();

// Every character of the Basic Multilingual Plane, which the texts keep to, without
// the search.
const CharInfo* Plane()
{
    static const std::vector<CharInfo> plane = [] {
        std::vector<CharInfo> all(0x10000);
        for (size_t r = 0; r < std::size(kLineRanges); ++r) {
            const char32_t end = r + 1 < std::size(kLineRanges) ? kLineRanges[r + 1].first : 0x10000;
            std::fill(all.begin() + kLineRanges[r].first, all.begin() + end,
                      CharInfo{kLineRanges[r].cls, kLineRanges[r].width});
        }
        std::fill(all.begin(), all.begin() + kLineRanges[0].first, CharInfo{AL, 1});
        return all;
    }();
    return plane.data();
}

// One character of valid UTF-8 at text[i]: its class and width, and its length.
CharInfo InfoAt(std::string_view text, size_t i, size_t& length)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned lead = b(0);
    if (lead < 0x80) {
        length = 1;
        return kAscii[lead];
    }
    if (lead < 0xE0) {
        length = 2;
        return LookUp((lead & 0x1Fu) << 6 | (b(1) & 0x3Fu));
    }
    if (lead < 0xF0) {
        length = 3;
        static const CharInfo* const plane = Plane();
        return plane[(lead & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu)];
    }
    length = 4;
    return LookUp((lead & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 | (b(3) & 0x3Fu));
}

// At least the columns text takes: wide characters (all of them three bytes or more
// in UTF-8) count two, half-width katakana and everything shorter one.
size_t MostColumns(std::string_view text)
{
    size_t columns = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0xC0) {  // ASCII (continuation bytes never start a character here)
            ++columns;
            ++i;
        } else if (lead < 0xE0) {
            ++columns;
            i += 2;
        } else {
            // U+FF61..U+FF9F: EF BD A1..EF BE 9F.
            const auto at = [&](size_t k) {
                return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
            };
            const bool halfWidth =
                lead == 0xEF && ((at(1) == 0xBD && at(2) >= 0xA1) || (at(1) == 0xBE && at(2) <= 0x9F));
            columns += halfWidth ? 1 : 2;
            i += lead < 0xF0 ? 3 : 4;
        }
    }
    return columns;
}

}  // namespace

// Room for the closing quote.
constexpr size_t kWidth = kPoPageWidth - 1;

bool FitsOnPoLine(std::string_view escaped, size_t startColumn)
{
    // No character is wider than its bytes, and most lines fit by far.
    return startColumn + escaped.size() <= kWidth || startColumn + MostColumns(escaped) <= kWidth;
}

bool FindPoBreaks(std::string_view escaped, size_t startColumn, std::vector<size_t>& breaks, size_t most)
{
    breaks.clear();  // callers ask FitsOnPoLine first
    constexpr size_t width = kWidth;
    // The break opportunities as the library finds them: by the pair of classes around
    // each character, a pair that allows a break only after spaces allowing it when
    // spaces come between; a combining mark joins what it follows, and stands as a
    // letter at the start, or after a space, where a break always comes before it. An
    // escape is one piece with the character before it, and so is the "\n" that ends
    // a piece. Then greedily: a piece that takes the line past the width goes to the
    // next line, unless it is the line's first.
    bool lineStart = true;
    bool spaced = false;       // spaces since the last character that counts
    bool escapedNext = false;  // the character after a backslash
    LineClass last = AL;
    size_t lastBreak = SIZE_MAX;  // the offset where the current piece starts
    size_t column = startColumn;  // the column where it starts
    size_t piece = 0;             // its width so far
    for (size_t i = 0, length = 0; i < escaped.size(); i += length) {
        // A letter after a letter, the most common pair by far, never breaks.
        const auto byte = static_cast<unsigned char>(escaped[i]);
        if (last == AL && !spaced && !lineStart && ((byte | 0x20) - 'a') < 26u) {
            length = 1;
            escapedNext = false;
            ++piece;
            continue;
        }
        const CharInfo info = InfoAt(escaped, i, length);
        bool before = false;
        LineClass cls = info.cls;
        if (cls == Sp) {
            spaced = true;
        } else if (cls != Cm || lineStart || spaced) {  // else a mark joining what it follows
            if (cls == Cm) {
                before = !lineStart;
                cls = AL;
            } else if (!lineStart) {
                const char pair = kPairs[last][cls];
                before = pair == 'D' || (pair == 'I' && spaced);
            }
            lineStart = false;
            last = cls;
            spaced = false;
        }
        if (escapedNext) {
            before = false;
            escapedNext = false;
        } else if (escaped[i] == '\\') {
            escapedNext = true;
            if (i + 2 == escaped.size() && escaped[i + 1] == 'n')
                before = false;
        }
        if (before) {
            if (lastBreak != SIZE_MAX && column + piece > width) {
                breaks.push_back(lastBreak);
                if (breaks.size() == most)
                    return true;
                column = 1;  // after the new line's opening quote
            }
            lastBreak = i;
            column += piece;
            piece = 0;
        }
        piece += info.width;
    }
    if (lastBreak != SIZE_MAX && column + piece > width)
        breaks.push_back(lastBreak);
    return !breaks.empty();
}

}  // namespace exchange
