// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace entrytext {

// The offset of the first byte that is not part of valid UTF-8 (no overlong forms,
// no surrogates, nothing above U+10FFFF), or npos.
size_t FindInvalidUtf8(std::string_view text);

// How many of the first bytes are 0x01..0x7F, which the codec stores as themselves
// and the subtitle mapping leaves alone.
size_t AsciiPrefix(std::string_view text);

// A code point of UTF-8 and the bytes it takes; anything that is not valid UTF-8 reads
// as U+FFFD, one byte at a time.
struct Utf8Char {
    char32_t ch;
    size_t length;
};
Utf8Char NextUtf8(std::string_view utf8, size_t i);

// UTF-16 units of the character that starts at i, and its code point (a lone
// surrogate as itself).
size_t CharUnits(std::u16string_view text, size_t i);
char32_t CodePoint(std::u16string_view text, size_t i);

void AppendUtf16(char32_t ch, std::u16string& out);
// A surrogate code point becomes U+FFFD.
void AppendUtf8(char32_t ch, std::string& out);

}  // namespace entrytext
