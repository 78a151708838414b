// SPDX-License-Identifier: MIT

#include "memory/similarity.h"

#include <algorithm>
#include <cstdint>

#include "text/utf8.h"

namespace memory {

std::u32string CodePoints(std::string_view utf8)
{
    std::u32string out;
    CodePointsInto(utf8, out);
    return out;
}

void CodePointsInto(std::string_view s, std::u32string& out)
{
    // At most one code point a byte: written in place, cut to size at the end.
    out.resize(s.size());
    char32_t* const begin = out.data();
    char32_t* to = begin;
    for (size_t i = 0; i < s.size();) {
        if (const auto b = static_cast<unsigned char>(s[i]); b < 0x80) {
            *to++ = b;
            ++i;
            continue;
        }
        const entrytext::Utf8Char c = entrytext::NextUtf8(s, i);
        *to++ = c.ch;
        i += c.length;
    }
    out.resize(size_t(to - begin));
}

LengthRange LengthsReaching(size_t n, int floor)
{
    if (floor <= 0)
        return {0, SIZE_MAX};
    // n * floor / 100 <= m and m * floor / 100 <= n, rounded the lenient way.
    const size_t min = n * size_t(floor) / 100;
    const size_t max = floor >= 100 ? n : (n * 100 + size_t(floor) - 1) / size_t(floor);
    return {min, max};
}

int Similarity(std::u32string_view a, std::u32string_view b, int floor)
{
    // The shorter one as the pattern: fewer words a column.
    if (a.size() < b.size())
        std::swap(a, b);
    return SimilarityTo(b)(a, floor);
}

SimilarityTo::SimilarityTo(std::u32string_view text) : m_length(text.size()), m_words((text.size() + 63) / 64)
{
    // Row 0 matches nothing: a code point the text does not hold.
    uint32_t rows = 1;
    for (const char32_t c : text) {
        if (c < 128) {
            if (m_asciiRows[c] == 0)
                m_asciiRows[c] = rows++;
        } else {
            m_otherChars.push_back(c);
        }
    }
    std::sort(m_otherChars.begin(), m_otherChars.end());
    m_otherChars.erase(std::unique(m_otherChars.begin(), m_otherChars.end()), m_otherChars.end());
    m_otherRows.resize(m_otherChars.size());
    for (uint32_t& row : m_otherRows)
        row = rows++;
    m_matches.assign(size_t(rows) * m_words, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const uint32_t row = c < 128
                                 ? m_asciiRows[c]
                                 : m_otherRows[size_t(std::lower_bound(m_otherChars.begin(), m_otherChars.end(), c) -
                                                      m_otherChars.begin())];
        m_matches[row * m_words + i / 64] |= uint64_t(1) << (i % 64);
    }
    m_state.resize(2 * m_words);
}

const uint64_t* SimilarityTo::MatchesOf(char32_t c) const
{
    uint32_t row = 0;
    if (c < 128) {
        row = m_asciiRows[c];
    } else if (const auto at = std::lower_bound(m_otherChars.begin(), m_otherChars.end(), c);
               at != m_otherChars.end() && *at == c) {
        row = m_otherRows[size_t(at - m_otherChars.begin())];
    }
    return m_matches.data() + row * m_words;
}

// The distance by the bit-parallel method of Myers (blocks as Hyyrö gives them): a
// column of the table at a time, its vertical deltas as bits, the text's code points
// as rows and the other's as columns. The last row's value is followed down the
// columns; each further column can lower it by at most one, which cuts the work short
// once the floor is out of reach.
int SimilarityTo::operator()(std::u32string_view other, int floor)
{
    const size_t n = std::max(m_length, other.size());
    if (n == 0)
        return 100;
    const size_t limit = floor <= 0 ? n : n * size_t(100 - std::min(floor, 100)) / 100;
    const size_t shorter = std::min(m_length, other.size());
    if (n - shorter > limit)
        return std::max(0, floor - 1);
    size_t d = other.size();
    if (m_words == 1) {
        // The common case, a text of at most 64 code points: one word a column.
        d = m_length;
        const uint64_t last = uint64_t(1) << (m_length - 1);
        uint64_t pv = ~uint64_t(0), mv = 0;
        for (size_t j = 0; j < other.size(); ++j) {
            const uint64_t eq = *MatchesOf(other[j]);
            const uint64_t xv = eq | mv;
            const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
            uint64_t ph = mv | ~(xh | pv);
            uint64_t mh = pv & xh;
            d += (ph & last) ? 1 : 0;
            d -= (mh & last) ? 1 : 0;
            ph = (ph << 1) | 1;
            mh <<= 1;
            pv = mh | ~(xv | ph);
            mv = ph & xv;
            if (d > limit + (other.size() - j - 1))
                return std::max(0, floor - 1);
        }
    } else if (m_length > 0) {
        d = m_length;
        const uint64_t high = uint64_t(1) << 63, last = uint64_t(1) << ((m_length - 1) % 64);
        uint64_t* plus = m_state.data();
        uint64_t* minus = plus + m_words;
        std::fill(plus, plus + m_words, ~uint64_t(0));
        std::fill(minus, minus + m_words, 0);
        for (size_t j = 0; j < other.size(); ++j) {
            const uint64_t* matches = MatchesOf(other[j]);
            int carry = 1;  // the top row rises by one a column
            for (size_t w = 0; w < m_words; ++w) {
                const uint64_t pv = plus[w], mv = minus[w];
                const uint64_t carryDown = carry < 0 ? 1 : 0;
                uint64_t eq = matches[w];
                const uint64_t xv = eq | mv;
                eq |= carryDown;
                const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
                uint64_t ph = mv | ~(xh | pv);
                uint64_t mh = pv & xh;
                const uint64_t out = w + 1 == m_words ? last : high;
                const int next = (ph & out) ? 1 : (mh & out) ? -1 : 0;
                ph = (ph << 1) | (carry > 0 ? 1 : 0);
                mh = (mh << 1) | carryDown;
                plus[w] = mh | ~(xv | ph);
                minus[w] = ph & xv;
                carry = next;
            }
            d = size_t(ptrdiff_t(d) + carry);
            if (d > limit + (other.size() - j - 1))
                return std::max(0, floor - 1);
        }
    }
    if (d > limit)
        return std::max(0, floor - 1);
    return int(100 - (d * 100 + n - 1) / n);
}

}  // namespace memory
