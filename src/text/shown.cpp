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
#include "text/utf8.h"

namespace entrytext {

const char* ModeName(Mode mode)
{
    return mode == Mode::Subtitle ? "japanese-subtitles" : "plain";
}

std::optional<Mode> ModeNamed(std::string_view name)
{
    if (name == "plain")
        return Mode::Plain;
    if (name == "japanese-subtitles")
        return Mode::Subtitle;
    return std::nullopt;
}

namespace {

// Whether the subtitle mapping leaves every byte 0x01..0x7F alone both ways, so that a
// text of those bytes needs no mapping.
bool AsciiLeftAlone()
{
    static const bool leftAlone = [] {
        // Starts at 1 because the mappings take a terminated string, in which 0 would be the end.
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

// The mapping rewrites the copy in place and gets no length, only the terminated buffer, so shown
// keeps the file text's size.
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
    // Steps by whole characters, so a surrogate pair becomes one code point. The qualified call
    // reaches the function for a single code point, which this one's name hides here.
    for (size_t i = 0; i < text.size(); i += CharUnits(text, i))
        entrytext::AppendUtf8(CodePoint(text, i), out);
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
        // Bit n of the mask stands for byte n, so the lowest set bit is the first byte to stop at:
        // a line feed at offset 2 gives i + 2.
        if (const int mask = _mm_movemask_epi8(odd))
            return i + size_t(std::countr_zero(unsigned(mask)));
    }
#endif
    // Finishes the last bytes, fewer than 16, or does the whole count without SSE2.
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
    // The cut cannot split a double-byte character: a lead byte is 0x81 or above and ends the
    // prefix. Later ASCII-range bytes go to the codec too, as they may be trail bytes.
    const size_t plain = PrintableAsciiPrefix(shown);
    out.append(shown.substr(0, plain));
    if (plain < shown.size())
        AppendUtf8(cp932::Decode(shown.substr(plain)), out);
}

bool ShowsLosslessly(std::string_view file, Mode mode)
{
    if (mode == Mode::Plain)
        return true;
    // Built once: each byte from 1 up is mapped to its shown form and back, and is lossless if it
    // returns as itself. Judging bytes singly relies on the mapping working byte by byte.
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
    // The ASCII prefix may be skipped only if the mapping leaves those bytes alone; otherwise the
    // table checks from the first byte.
    size_t i = 0;
    if (AsciiLeftAlone())
        i = AsciiPrefix(file);
    for (; i < file.size(); ++i)
        if (!kLossless[static_cast<unsigned char>(file[i])])
            return false;
    return true;
}

void ShownToFileBytes(std::string_view shown, Mode mode, std::string& file)
{
    file.assign(shown);
    if (mode == Mode::Subtitle)
        JapaneseToGxt(file.data());
}

}  // namespace entrytext
