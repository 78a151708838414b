// SPDX-License-Identifier: MIT

#include "jp/shiftjisguess.h"

#include <cstdint>
#include <cstring>

namespace cp932 {

namespace {

// Looks in each text for bytes from 0xB0 up and tells those inside a double-byte character from
// stray ones. Add takes one text at a time and Likely judges the totals so far. One stray byte
// settles the answer as no, after which further texts are only counted.
constexpr uint8_t kHighFrom = 0xB0;

bool IsLead(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrail(uint8_t b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

}  // namespace

void ShiftJisGuess::Add(std::string_view text)
{
    ++m_texts;
    if (m_stray)
        return;
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    // Most texts are ASCII throughout, and say nothing either way.
    size_t i = 0;
    for (; n - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if ((word & 0x8080808080808080u) != 0)
            break;
    }
    if (i == n)
        return;
    // The last one to seven bytes are tested in a zeroed word, so nothing past the text is read.
    if (n - i < 8) {
        uint64_t word = 0;
        std::memcpy(&word, p + i, n - i);
        if ((word & 0x8080808080808080u) == 0)
            return;
    }
    bool pairs = false;
    while (i < n) {
        // Most texts are ASCII: eight bytes at a time until one has its high bit.
        if (n - i >= 8) {
            uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        const uint8_t b = p[i];
        if (IsLead(b) && i + 1 < n && IsTrail(p[i + 1])) {
            pairs = pairs || b >= kHighFrom || p[i + 1] >= kHighFrom;
            i += 2;
            continue;
        }
        if (b >= kHighFrom) {
            m_stray = true;
            return;
        }
        // A lead byte below 0xB0 without a trail byte, such as 0x85 before a space, is passed over
        // alone.
        ++i;
    }
    if (pairs)
        ++m_withPairs;
}

bool ShiftJisGuess::Likely() const
{
    // Multiplying avoids rounding: of 100 texts, 5 with pairs pass (100 >= 100) and 4 do not (80).
    return !m_stray && m_withPairs > 0 && m_withPairs * 20 >= m_texts;
}

}  // namespace cp932
