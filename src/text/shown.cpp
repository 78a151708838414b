// SPDX-License-Identifier: MIT

#include "text/shown.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "jp/cp932codec.h"
#include "jp/subtitle.h"

namespace entrytext {
namespace {

bool IsLeadSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsTrailSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// UTF-16 units of the character that starts at i.
size_t CharUnits(std::u16string_view text, size_t i)
{
    return IsLeadSurrogate(text[i]) && i + 1 < text.size() && IsTrailSurrogate(text[i + 1]) ? 2 : 1;
}

char32_t CodePoint(std::u16string_view text, size_t i)
{
    if (CharUnits(text, i) == 2)
        return 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    return text[i];
}

// The codec stops at the first character it cannot hold; the rest are found one by one.
void FindUnstorable(std::u16string_view text, size_t from, Encoded& out)
{
    for (size_t i = from; i < text.size();) {
        const size_t units = CharUnits(text, i);
        if (!cp932::Encode(text.substr(i, units)).ok)
            out.unstorable.push_back({i, CodePoint(text, i)});
        i += units;
    }
}

// The characters that hold a byte the mapping reports, each asked of the mapping on
// its own: the text encodes character by character, and the mapping byte by byte.
void FindFullWidth(std::u16string_view text, Encoded& out)
{
    for (size_t i = 0; i < text.size(); ++i) {
        std::string bytes = cp932::Encode(text.substr(i, 1)).bytes;
        bool reported = false;
        JapaneseToGxt(bytes.data(), [&reported](unsigned char) { reported = true; });
        if (reported)
            out.fullWidth.push_back({i, text[i]});
    }
}

// Code points of UTF-8 one at a time; anything that is not valid UTF-8 reads as U+FFFD,
// one byte at a time.
struct Utf8Char {
    char32_t ch;
    size_t length;
};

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
    if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return {0xFFFD, 1};
    return {ch, length};
}

void AppendUtf16(char32_t ch, std::u16string& out)
{
    if (ch < 0x10000) {
        out += static_cast<char16_t>(ch);
    } else {
        out += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
    }
}

// How many of the first bytes are 0x01..0x7F, which the codec stores as themselves.
size_t AsciiPrefix(std::string_view text)
{
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const uint64_t zero = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
        if ((word & 0x8080808080808080u) || zero)
            break;
    }
    while (i < text.size() && text[i] != 0 && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

// Whether the subtitle mapping leaves every byte 0x01..0x7F alone both ways, so that a
// text of those bytes needs no mapping.
bool AsciiLeftAlone()
{
    static const bool leftAlone = [] {
        for (int b = 1; b < 0x80; ++b) {
            char forward[2] = {static_cast<char>(b), 0}, back[2] = {static_cast<char>(b), 0};
            GxtToJapanese(forward);
            JapaneseToGxt(back);
            if (forward[0] != b || back[0] != b)
                return false;
        }
        return true;
    }();
    return leftAlone;
}

}  // namespace

void ToShownBytes(std::string_view file, Mode mode, std::string& shown)
{
    shown.assign(file);
    if (mode == Mode::Subtitle)
        GxtToJapanese(shown.data());
}

std::u16string DecodeShown(std::string_view shown)
{
    return cp932::Decode(shown);
}

std::u16string ShownText(std::string_view file, Mode mode)
{
    if (mode == Mode::Plain)
        return cp932::Decode(file);
    std::string shown;
    ToShownBytes(file, mode, shown);
    return cp932::Decode(shown);
}

namespace {

void AppendUtf8(std::u16string_view text, std::string& out)
{
    for (size_t i = 0; i < text.size(); i += CharUnits(text, i)) {
        char32_t c = CodePoint(text, i);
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
}

// How many of the first bytes are printable ASCII, which every code page 932 table
// reads as itself.
size_t PrintableAsciiPrefix(std::string_view bytes)
{
    size_t i = 0;
#if defined(__SSE2__)
    // As signed bytes, everything from 0x80 up is below 0x20 too.
    const __m128i space = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F);
    for (; i + 16 <= bytes.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        const __m128i odd = _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del));
        if (const int mask = _mm_movemask_epi8(odd))
            return i + size_t(std::countr_zero(unsigned(mask)));
    }
#endif
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x20 &&
           static_cast<unsigned char>(bytes[i]) < 0x7F)
        ++i;
    return i;
}

}  // namespace

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    AppendUtf8(text, out);
    return out;
}

void AppendShownUtf8(std::string_view shown, std::string& out)
{
    const size_t plain = PrintableAsciiPrefix(shown);
    out.append(shown.substr(0, plain));
    if (plain < shown.size())
        AppendUtf8(cp932::Decode(shown.substr(plain)), out);
}

Encoded EncodeShown(std::u16string_view text)
{
    cp932::EncodeResult encoded = cp932::Encode(text);
    Encoded out;
    if (encoded.ok) {
        out.bytes = std::move(encoded.bytes);
        return out;
    }
    out.unstorable.push_back({encoded.badIndex, encoded.badChar});
    FindUnstorable(text, encoded.badIndex + CharUnits(text, encoded.badIndex), out);
    return out;
}

Encoded ToFileBytes(std::u16string_view text, Mode mode)
{
    Encoded out = EncodeShown(text);
    if (!out.ok() || mode == Mode::Plain)
        return out;
    JapaneseToGxt(out.bytes.data(), [&out](unsigned char) { ++out.fullWidthBytes; });
    if (out.fullWidthBytes != 0)
        FindFullWidth(text, out);
    return out;
}

bool ShowsLosslessly(std::string_view file, Mode mode)
{
    if (mode == Mode::Plain)
        return true;
    static const std::array<bool, 256> kLossless = [] {
        std::array<bool, 256> t{};
        for (int b = 1; b < 256; ++b) {
            char text[2] = {static_cast<char>(b), 0};
            GxtToJapanese(text);
            JapaneseToGxt(text);
            t[b] = static_cast<unsigned char>(text[0]) == b;
        }
        return t;
    }();
    size_t i = 0;
    if (AsciiLeftAlone())
        i = AsciiPrefix(file);
    for (; i < file.size(); ++i)
        if (!kLossless[static_cast<unsigned char>(file[i])])
            return false;
    return true;
}

void Utf8ToFileBytes(std::string_view utf8, Mode mode, Encoded& out)
{
    out.bytes.clear();
    out.unstorable.clear();
    out.fullWidth.clear();
    out.fullWidthBytes = 0;
    // Most of a text is ASCII: it goes as it is, the rest through the codec.
    const size_t ascii = AsciiPrefix(utf8);
    out.bytes.append(utf8.substr(0, ascii));
    if (ascii < utf8.size()) {
        std::u16string wide;
        wide.reserve(utf8.size() - ascii);
        for (size_t i = ascii; i < utf8.size();) {
            const Utf8Char c = NextUtf8(utf8, i);
            AppendUtf16(c.ch, wide);
            i += c.length;
        }
        const cp932::EncodeResult encoded = cp932::Encode(wide);
        if (encoded.ok) {
            out.bytes += encoded.bytes;
        } else {
            out.bytes.clear();
            for (size_t i = ascii; i < utf8.size();) {
                const Utf8Char c = NextUtf8(utf8, i);
                wide.clear();
                AppendUtf16(c.ch, wide);
                if (!cp932::Encode(wide).ok)
                    out.unstorable.push_back({i, c.ch});
                i += c.length;
            }
            return;
        }
    }
    if (mode == Mode::Plain || (ascii == utf8.size() && AsciiLeftAlone()))
        return;
    JapaneseToGxt(out.bytes.data(), [&out](unsigned char) { ++out.fullWidthBytes; });
    if (out.fullWidthBytes == 0)
        return;
    std::u16string wide;
    for (size_t i = ascii; i < utf8.size();) {
        const Utf8Char c = NextUtf8(utf8, i);
        wide.clear();
        AppendUtf16(c.ch, wide);
        std::string bytes = cp932::Encode(wide).bytes;
        bool reported = false;
        JapaneseToGxt(bytes.data(), [&reported](unsigned char) { reported = true; });
        if (reported)
            out.fullWidth.push_back({i, c.ch});
        i += c.length;
    }
}

void ShownToFileBytes(std::string_view shown, Mode mode, std::string& file)
{
    file.assign(shown);
    if (mode == Mode::Subtitle)
        JapaneseToGxt(file.data());
}

}  // namespace entrytext
