// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How alike two originals are, for the memory's near matches.
namespace memory {

// The code points of UTF-8 text; a byte that is not part of valid UTF-8 counts as
// one U+FFFD, so that every text has a length.
std::u32string CodePoints(std::string_view utf8);
// The same into out, reusing its room.
void CodePointsInto(std::string_view utf8, std::u32string& out);

// The similarity of a and b in percent: 100 * (1 - d / n), rounded down, where d is
// the Levenshtein distance over code points (one insertion, deletion or substitution
// of a code point costs 1; case counts) and n the length of the longer text. Equal
// texts score 100, texts with nothing in common 0, and two empty texts 100. Only a
// score of at least floor is of interest: below it the result is some value < floor,
// found without filling the whole table.
int Similarity(std::u32string_view a, std::u32string_view b, int floor = 0);

// Similarity of one text to many others, its preparation done once: the same scores.
class SimilarityTo {
public:
    explicit SimilarityTo(std::u32string_view text);

    // Not for two threads at once: it works in scratch room of its own.
    int operator()(std::u32string_view other, int floor = 0);

private:
    const uint64_t* MatchesOf(char32_t c) const;

    size_t m_length = 0;
    size_t m_words = 0;                  // 64 of the text's code points a word
    std::vector<uint64_t> m_matches;     // by row: where the text holds that code point
    uint32_t m_asciiRows[128] = {};      // row of an ASCII code point, 0 for none
    std::vector<char32_t> m_otherChars;  // the other code points of the text, ascending,
    std::vector<uint32_t> m_otherRows;   // and their rows
    std::vector<uint64_t> m_state;       // scratch: the column's vertical deltas, + and -
};

// The shortest and longest length a text may have to reach floor against one of
// length n: a length difference alone costs that many edits.
struct LengthRange {
    size_t min;
    size_t max;
};
LengthRange LengthsReaching(size_t n, int floor);

}  // namespace memory
