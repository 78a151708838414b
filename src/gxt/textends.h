// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gxt/gxt.h"
#include "gxt/textarray.h"

// Finds zero bytes in data[0, size), where the end counts as one, 64 bytes at a time:
// one mask per block, kept for the next call, so texts that follow one another cost
// a few instructions each instead of a search of their own.
class ZeroFinder {
public:
    ZeroFinder(const char* data, size_t size) : m_data(data), m_size(size) {}

    // The first zero at or after pos (pos <= size).
    size_t Next(size_t pos)
    {
        for (;;) {
            const size_t block = pos & ~size_t(63);
            if (block != m_block)
                Load(block);
            if (const uint64_t rest = m_mask >> (pos & 63))
                return pos + size_t(std::countr_zero(rest));
            pos = block + 64;
        }
    }

private:
    void Load(size_t block);

    const char* m_data;
    size_t m_size;
    size_t m_block = SIZE_MAX;
    uint64_t m_mask = 0;
};

// Finds where each text ends: at the first zero byte from its offset, or at the end
// of the data, and fills slices in entry order. Entries
// that point again into the text just measured reuse its end. Entries that keep
// pointing back into long texts would make that quadratic, so past a budget of
// scanned bytes the lengths come from one sweep in offset order instead, and onText
// hears no more. onText(i) hears of each slice as it is filled. Returns the index of
// the first offset outside the data, or count when all are in.
template <class OnText>
size_t MeasureTexts(const char* data, size_t size, const GXT_TKEY_ENTRY* entries, size_t count,
                    TextArray::Slice* slices, OnText&& onText)
{
    ZeroFinder zeros(data, size);
    const uint64_t budget = 2 * uint64_t(size) + 4096;
    uint64_t scanned = 0;
    size_t knownStart = 1, knownZero = 0;  // no zero in [knownStart, knownZero); none known yet
    size_t i = 0;
    for (; i < count && scanned <= budget; ++i) {
        const size_t offset = entries[i].dwOffset;
        if (offset >= size)
            return i;
        // Texts stored out of entry order are scattered over the data: fetching the
        // two cache lines of a text some way ahead hides the wait for memory.
        constexpr size_t kAhead = 48;
        if (i + kAhead < count && entries[i + kAhead].dwOffset < size) {
            __builtin_prefetch(data + entries[i + kAhead].dwOffset);
            __builtin_prefetch(data + entries[i + kAhead].dwOffset + 64);  // never faults, even past the end
        }
        if (offset < knownStart || offset > knownZero) {
            knownStart = offset;
            knownZero = zeros.Next(offset);
            scanned += knownZero - offset + 1;
        }
        slices[i] = {uint32_t(offset), uint32_t(knownZero - offset)};
        onText(i);
    }
    if (i == count)
        return count;

    // The sweep: each byte is scanned at most once.
    for (size_t j = i; j < count; ++j)
        if (entries[j].dwOffset >= size)
            return j;
    std::vector<uint32_t> order(count);
    for (size_t j = 0; j < count; ++j)
        order[j] = uint32_t(j);
    std::sort(order.begin(), order.end(),
              [entries](uint32_t a, uint32_t b) { return entries[a].dwOffset < entries[b].dwOffset; });
    size_t zeroAt = 0;
    bool known = false;
    for (uint32_t j : order) {
        const size_t offset = entries[j].dwOffset;
        if (!known || offset > zeroAt) {
            zeroAt = zeros.Next(offset);
            known = true;
        }
        slices[j] = {uint32_t(offset), uint32_t(zeroAt - offset)};
    }
    return count;
}

// How many entries point past the last zero byte of data (size bytes, all offsets
// inside it): their texts run to the end of the data without one.
// entries are count key entries in the file's layout.
size_t CountUnterminated(const char* data, size_t size, const char* entries, size_t count);
