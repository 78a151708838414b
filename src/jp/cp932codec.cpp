// SPDX-License-Identifier: MIT

#include "jp/cp932codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "jp/cp932source.h"

namespace cp932 {
namespace {

constexpr char16_t kCarrierBase = 0xF700;

// Bytes that the system's code page 932 reads as code points of their own, where
// ICU's windows-31j has no mapping at all.
constexpr std::array<std::pair<unsigned char, char16_t>, 5> kSystemSingles{{
    {0x80, 0x0080},
    {0xA0, 0xF8F0},
    {0xFD, 0xF8F1},
    {0xFE, 0xF8F2},
    {0xFF, 0xF8F3},
}};

bool IsReserved(char16_t c)
{
    if (c >= kCarrierBase && c <= kCarrierBase + 0xFF)
        return true;
    for (const auto& [byte, ch] : kSystemSingles)
        if (c == ch)
            return true;
    return false;
}

// Built once from the converter's answers: every entry is a character that encodes back to exactly the
// bytes it was decoded from, so the two directions are inverse by construction.
struct Tables {
    std::array<char16_t, 256> single{};  // each byte alone: its character or its carrier
    std::array<int16_t, 256> pairRow{};  // row of a lead byte in `pairs`, -1 if none
    std::vector<char16_t> pairs;         // 256 per lead byte; 0 = the pair does not round-trip
    std::vector<uint16_t> encode;        // per BMP unit: 0 = none, < 0x100 a byte, else lead << 8 | trail
};

Tables Build()
{
    Tables t;
    t.encode.assign(0x10000, 0);
    t.pairRow.fill(-1);

    // The ASCII range is itself, control codes included: ICU's table trades 0x1A,
    // 0x1C and 0x7F among themselves, as one vendor's does, and the system's does not.
    for (int b = 0; b < 0x80; ++b)
        t.single[b] = static_cast<char16_t>(b);
    for (int b = 0x80; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        char16_t c = SourceCharacter(&byte, 1);
        if (IsReserved(c))
            c = 0;
        t.single[b] = c != 0 ? c : static_cast<char16_t>(kCarrierBase + b);
    }
    for (const auto& [byte, ch] : kSystemSingles)
        t.single[byte] = ch;
    // U+0000 stays out of the encode table: a text never holds a zero byte.
    for (int b = 1; b < 256; ++b)
        t.encode[t.single[b]] = static_cast<uint16_t>(b);

    for (int lead = 0; lead < 256; ++lead) {
        if (t.single[lead] != kCarrierBase + lead)
            continue;  // decodes alone, so it never starts a pair
        std::vector<char16_t> row(256, 0);
        bool any = false;
        for (int trail = 0; trail < 256; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const char16_t c = SourceCharacter(pair, 2);
            if (c == 0 || IsReserved(c) || t.encode[c] != 0)
                continue;
            row[trail] = c;
            t.encode[c] = static_cast<uint16_t>(lead << 8 | trail);
            any = true;
        }
        if (any) {
            t.pairRow[lead] = static_cast<int16_t>(t.pairs.size() / 256);
            t.pairs.insert(t.pairs.end(), row.begin(), row.end());
        }
    }
    return t;
}

const Tables& GetTables()
{
    static const Tables tables = Build();
    return tables;
}

}  // namespace

std::u16string Decode(std::string_view bytes)
{
    // ASCII is itself and never starts a pair: names and most texts need no table.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::u16string(bytes.begin(), bytes.end());
    const Tables& t = GetTables();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();

    std::u16string out(n, u'\0');
    size_t k = 0;
    for (size_t i = 0; i < n;) {
        const int row = t.pairRow[p[i]];
        if (row >= 0 && i + 1 < n) {
            if (const char16_t c = t.pairs[static_cast<size_t>(row) * 256 + p[i + 1]]) {
                out[k++] = c;
                i += 2;
                continue;
            }
        }
        out[k++] = t.single[p[i++]];
    }
    out.resize(k);
    return out;
}

EncodeResult Encode(std::u16string_view text)
{
    const Tables& t = GetTables();
    EncodeResult result;
    result.bytes.reserve(text.size() * 2);

    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (const uint16_t code = t.encode[c]) {
            if (code >= 0x100)
                result.bytes.push_back(static_cast<char>(code >> 8));
            result.bytes.push_back(static_cast<char>(code & 0xFF));
            continue;
        }
        result.ok = false;
        result.bytes.clear();
        result.badIndex = i;
        result.badChar = c;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            result.badChar = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        break;
    }
    return result;
}

}  // namespace cp932
