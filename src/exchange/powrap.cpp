// SPDX-License-Identifier: MIT

#include "exchange/powrap.h"

#include <algorithm>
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

CharInfo InfoOf(char32_t c)
{
    const LineRange* range = std::upper_bound(std::begin(kLineRanges), std::end(kLineRanges), c,
                                              [](char32_t ch, const LineRange& r) { return ch < r.first; });
    if (range == std::begin(kLineRanges))
        return {AL, 1};
    --range;
    return {range->cls, range->width};
}

// One character of valid UTF-8 at text[i]: its code point and length.
char32_t Decode(std::string_view text, size_t i, size_t& length)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned lead = b(0);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    if (lead < 0xE0) {
        length = 2;
        return (lead & 0x1Fu) << 6 | (b(1) & 0x3Fu);
    }
    if (lead < 0xF0) {
        length = 3;
        return (lead & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
    }
    length = 4;
    return (lead & 0x07u) << 18 | (b(1) & 0x3Fu) << 12 | (b(2) & 0x3Fu) << 6 | (b(3) & 0x3Fu);
}

enum class Break : uint8_t { No, Yes };

struct Cell {
    size_t offset;
    uint8_t width;
    Break before;
};

// The break opportunities before each character, as the library decides them: by
// the pair of classes around it, a pair that allows a break only after spaces
// allowing it when spaces come between; a combining mark joins what it follows, and
// stands as a letter at the start, or after a space, where a break always comes
// before it.
void PossibleBreaks(std::string_view text, std::vector<Cell>& cells)
{
    cells.clear();
    bool lineStart = true;
    bool spaced = false;  // spaces since the last character that counts
    LineClass last = AL;
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        const CharInfo info = InfoOf(Decode(text, i, length));
        cells.push_back({i, info.width, Break::No});
        LineClass cls = info.cls;
        if (cls == Sp) {
            spaced = true;
            continue;
        }
        if (cls == Cm) {
            if (!lineStart && !spaced)
                continue;
            if (!lineStart)
                cells.back().before = Break::Yes;
            cls = AL;
        } else if (!lineStart) {
            const char pair = kPairs[last][cls];
            if (pair == 'D' || (pair == 'I' && spaced))
                cells.back().before = Break::Yes;
        }
        lineStart = false;
        last = cls;
        spaced = false;
    }
}

}  // namespace

void FindPoBreaks(std::string_view escaped, size_t startColumn, std::vector<size_t>& breaks)
{
    breaks.clear();
    // Room for the closing quote.
    constexpr size_t width = kPoPageWidth - 1;
    // No character is wider than its bytes.
    if (startColumn + escaped.size() <= width)
        return;
    thread_local std::vector<Cell> cells;
    PossibleBreaks(escaped, cells);
    // An escape is one piece with the character before it, and so is the "\n" that
    // ends a piece.
    for (size_t c = 0; c + 1 < cells.size(); ++c) {
        if (escaped[cells[c].offset] == '\\') {
            cells[++c].before = Break::No;
            if (c + 1 == cells.size() && escaped[cells[c].offset] == 'n')
                cells[c - 1].before = Break::No;
        }
    }
    // Greedy: a piece that takes the line past the width goes to the next line, unless
    // it is the line's first.
    size_t lastBreak = SIZE_MAX;  // the cell before which the current piece starts
    size_t column = startColumn;  // where that piece starts
    size_t piece = 0;             // its width so far
    for (size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].before == Break::Yes) {
            if (lastBreak != SIZE_MAX && column + piece > width) {
                breaks.push_back(cells[lastBreak].offset);
                column = 1;  // after the new line's opening quote
            }
            lastBreak = c;
            column += piece;
            piece = 0;
        }
        piece += cells[c].width;
    }
    if (lastBreak != SIZE_MAX && column + piece > width)
        breaks.push_back(cells[lastBreak].offset);
}

}  // namespace exchange
