// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The display codec: text bytes to Unicode and back through code page 932, lossless
// for every text. A byte or pair is shown as its code page 932 character only when
// that character encodes back to the same bytes; 0x00..0x7F are U+0000..U+007F one to
// one, 0x80, 0xA0 and 0xFD..0xFF read as the system's code page does (U+0080, U+F8F0,
// U+F8F1..U+F8F3), and any other byte
// that would not come back as itself (a lead byte without a trail byte it forms a
// character with, a pair such as 0xED 0x40 whose character encodes as 0xFA 0x5C, a
// lead byte at the end) is carried alone as the private-use character U+F700 + byte.
namespace cp932 {

// Decodes bytes to UTF-16. Encode(Decode(b)).bytes == b for every byte string b
// without a zero byte (texts hold none; 0x00 decodes to U+0000, which Encode refuses).
std::u16string Decode(std::string_view bytes);

struct EncodeResult {
    bool ok = true;
    std::string bytes;     // the encoded text when ok
    size_t badIndex = 0;   // when not ok: index (in UTF-16 units) of the first character code page 932 cannot hold
    char32_t badChar = 0;  // and that character (a whole code point for a surrogate pair, else the unit)
};

// Encodes UTF-16 to code page 932 bytes, refusing (not guessing) any character that
// Decode never gives: no best-fit or fallback mapping, no U+0000, no lone surrogate.
EncodeResult Encode(std::u16string_view text);

}  // namespace cp932
