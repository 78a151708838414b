// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Full-width Japanese as the subtitle codes can hold it. An input method gives
// full-width kana and punctuation, which the subtitle mode has no codes for; the
// editor makes them half-width as they are typed.
namespace entrytext {

struct HalfWidthText {
    std::u16string text;
    size_t cursor;  // the given cursor's place in text
};

// Full-width katakana and hiragana as half-width katakana (a voiced or semi-voiced kana
// as the kana followed by ﾞ or ﾟ), the long-vowel mark, the sound marks and the
// Japanese punctuation as their half-width forms, full-width ASCII (but for the marks
// HalfWidthOf keeps) and the ideographic space as ASCII. Whatever has no half-width form (kanji, ヰ, other symbols) stays as it
// is. cursor is a place in text in UTF-16 units.
HalfWidthText ToHalfWidth(std::u16string_view text, size_t cursor);

// The half-width form of one UTF-16 unit, or empty when it has none. The full-width
// ＃＜＞［＼］｀ and ～ have none here: their ASCII forms the game draws as kana or reads
// as the token mark.
std::u16string_view HalfWidthOf(char16_t c);

}  // namespace entrytext
