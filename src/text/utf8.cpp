// SPDX-License-Identifier: MIT

#include "text/utf8.h"

#include <cstdint>
#include <cstring>

namespace entrytext {

// Moves text between UTF-8, UTF-16 and code points, and finds how far a text is valid UTF-8 or
// plain ASCII. The scanners take eight bytes at a time while they are ASCII and go byte by byte
// near anything else. FindInvalidUtf8 and NextUtf8 accept the same sequences, but the first stops
// at a bad byte while the second reads it as U+FFFD and moves on by one. No state is kept, and the
// functions that take an index need it to be inside the text.
size_t FindInvalidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Most of a translation file is ASCII: eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080u)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        // Only E0, ED, F0 and F4 narrow this range; so E0 9F 80 is refused at its second byte,
        // since 9F is below A0.
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;  // overlong
            else if (c == 0xED)
                high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            return i;
        }
        // The length is tested first, so a sequence cut off by the end of the text is refused
        // before any byte past the end is read.
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return i;
        for (size_t k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return std::string_view::npos;
}

namespace {

bool IsLeadSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsTrailSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

size_t AsciiPrefix(std::string_view text)
{
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        // Non-zero when one of the eight bytes is zero, because only a zero byte borrows into its
        // high bit here. Which byte it was does not matter: the loop below finds it singly.
        const uint64_t zero = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
        if ((word & 0x8080808080808080u) || zero)
            break;
    }
    while (i < text.size() && text[i] != 0 && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

Utf8Char NextUtf8(std::string_view utf8, size_t i)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data()) + i;
    const size_t left = utf8.size() - i;
    const unsigned c = p[0];
    if (c < 0x80)
        return {c, 1};
    size_t length;
    char32_t ch, least;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, ch = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, ch = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, ch = c & 0x07, least = 0x10000;
    } else {
        return {0xFFFD, 1};
    }
    if (left < length)
        return {0xFFFD, 1};
    for (size_t k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return {0xFFFD, 1};
        ch = ch << 6 | (p[k] & 0x3F);
    }
    // Catches what the lead byte lets through: E0 80 80 decodes to 0, below the least value 0x800,
    // and reads as U+FFFD of length 1, so the next call starts at the 80.
    if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return {0xFFFD, 1};
    return {ch, length};
}

size_t CharUnits(std::u16string_view text, size_t i)
{
    // A lead surrogate at the end of the text, or without a trail after it, counts as one unit, so
    // a walk by CharUnits never steps past the end.
    return IsLeadSurrogate(text[i]) && i + 1 < text.size() && IsTrailSurrogate(text[i + 1]) ? 2 : 1;
}

char32_t CodePoint(std::u16string_view text, size_t i)
{
    if (CharUnits(text, i) == 2)
        return 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    return text[i];
}

void AppendUtf16(char32_t ch, std::u16string& out)
{
    if (ch < 0x10000) {
        out += static_cast<char16_t>(ch);
    } else {
        // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten,
        // 0x200, give DE00.
        out += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
    }
}

void AppendUtf8(char32_t c, std::string& out)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace entrytext
