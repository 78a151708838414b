// SPDX-License-Identifier: MIT

#include "jp/subtitle.h"

#include <array>

namespace {

using ByteTable = std::array<unsigned char, 256>;

// The file's own codes for the half-width katakana, sound marks and the few
// punctuation marks that the game's font draws in place of ASCII glyphs.
constexpr ByteTable MakeForward()
{
    ByteTable t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(b);
    t[0x23] = 0xAF;                     // small tu
    t[0x3C] = 0xA4;                     // ideographic comma
    t[0x3E] = 0xA1;                     // ideographic full stop
    for (int b = 0x5B; b <= 0x5D; ++b)  // small ya, yu, yo
        t[b] = static_cast<unsigned char>(b + 0x51);
    t[0x60] = 0xB0;                     // prolonged sound mark
    for (int b = 0x80; b <= 0xAB; ++b)  // a .. wa
        t[b] = static_cast<unsigned char>(b + 0x31);
    t[0xAC] = 0xA6;                     // wo
    for (int b = 0xAD; b <= 0xAF; ++b)  // n, voiced and semi-voiced sound marks
        t[b] = static_cast<unsigned char>(b + 0x30);
    return t;
}

// The forward table moves 55 codes one-to-one onto 55 displayed codes; the
// reverse table takes exactly those back and leaves every other byte alone.
constexpr ByteTable MakeReverse(const ByteTable& forward)
{
    ByteTable t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(b);
    for (int b = 0; b < 256; ++b)
        if (forward[b] != b)
            t[forward[b]] = static_cast<unsigned char>(b);
    return t;
}

constexpr std::array<bool, 256> MakeFullWidth()
{
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return t;
}

constexpr ByteTable kForward = MakeForward();
constexpr ByteTable kReverse = MakeReverse(kForward);
constexpr std::array<bool, 256> kFullWidth = MakeFullWidth();

}  // namespace

void GxtToJapanese(char* text)
{
    for (auto* p = reinterpret_cast<unsigned char*>(text); *p != 0; ++p)
        *p = kForward[*p];
}

void JapaneseToGxt(char* text, const FullWidthSink& onFullWidth)
{
    for (auto* p = reinterpret_cast<unsigned char*>(text); *p != 0; ++p) {
        const unsigned char b = *p;
        if (kFullWidth[b] && onFullWidth)
            onFullWidth(b);
        *p = kReverse[b];
    }
}
