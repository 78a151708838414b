#include "text/shown.h"

#include <bit>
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

void ShownToFileBytes(std::string_view shown, Mode mode, std::string& file)
{
    file.assign(shown);
    if (mode == Mode::Subtitle)
        JapaneseToGxt(file.data());
}

}  // namespace entrytext
