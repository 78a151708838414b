// SPDX-License-Identifier: MIT

#include "memory/similarity.h"

#include <algorithm>
#include <cstdint>

namespace memory {

std::u32string CodePoints(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (b < 0x80) {
            out += b;
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            n = 1, c = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2, c = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3, c = b & 0x07, least = 0x10000;
        }
        bool ok = n > 0 && i + n < s.size();
        for (size_t k = 1; ok && k <= n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (t & 0x3F);
        }
        if (ok && (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            ok = false;
        if (ok) {
            out += c;
            i += n + 1;
        } else {
            out += U'\uFFFD';
            ++i;
        }
    }
    return out;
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
    if (a.size() < b.size())
        std::swap(a, b);
    const size_t n = a.size();
    if (n == 0)
        return 100;
    // d <= n * (100 - floor) / 100 is needed to reach floor: only a band of that
    // width around the diagonal can hold such a path (Ukkonen).
    const size_t limit = floor <= 0 ? n : n * size_t(100 - std::min(floor, 100)) / 100;
    if (n - b.size() > limit)
        return std::max(0, floor - 1);
    const size_t over = limit + 1;
    std::vector<size_t> row(b.size() + 1), next(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= n; ++i) {
        const size_t from = i > limit ? i - limit : 1;
        const size_t to = std::min(b.size(), i + limit);
        next[0] = i;
        if (from > 1)
            next[from - 1] = over;
        size_t best = from > 1 ? over : next[0];
        for (size_t j = from; j <= to; ++j) {
            const size_t substitute = row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            const size_t insert = next[j - 1] + 1;
            const size_t remove = (j <= i - 1 + limit ? row[j] : over) + 1;
            next[j] = std::min({substitute, insert, remove, over});
            best = std::min(best, next[j]);
        }
        if (to < b.size())
            next[to + 1] = over;
        if (best > limit)
            return std::max(0, floor - 1);
        row.swap(next);
    }
    const size_t d = row[b.size()];
    if (d > limit)
        return std::max(0, floor - 1);
    return int(100 - (d * 100 + n - 1) / n);
}

}  // namespace memory
