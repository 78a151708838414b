// SPDX-License-Identifier: MIT

#include "gxt/textends.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void ZeroFinder::Load(size_t block)
{
    m_block = block;
    m_mask = 0;
    const char* p = m_data + block;
    if (block + 64 <= m_size) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            m_mask |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)))) << (16 * k);
        }
        return;
#endif
    }
    const size_t n = std::min<size_t>(64, m_size - block);
    for (size_t k = 0; k < n; ++k)
        m_mask |= uint64_t(p[k] == 0) << k;
    // The byte behind the data may be anything (the next record in a view of the file).
    if (m_size - block < 64)
        m_mask |= uint64_t(1) << (m_size - block);
}

size_t CountUnterminated(const char* data, size_t size, const char* entries, size_t count)
{
    if (size == 0 || data[size - 1] == 0)
        return 0;
    // Past the last zero byte: the texts that start there have no end.
    size_t tail = size - 1;
    while (tail > 0 && data[tail - 1] != 0)
        --tail;
    size_t open = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t offset;
        std::memcpy(&offset, entries + i * kTkeyEntrySize, sizeof offset);
        open += offset >= tail;
    }
    return open;
}
