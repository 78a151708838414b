// SPDX-License-Identifier: MIT

#include "memory/trigramtable.h"

#include <bit>

namespace memory {

// Numbers keys 0, 1, 2 in the order they first come, probing cell by cell from Home(key); a known
// key gets its old number back. Growing comes first, since Home needs the shift that Grow sets.
uint32_t TrigramTable::Add(uint64_t key)
{
    // At most half full, so that a miss ends soon.
    if (2 * (m_size + 1) > m_keys.size())
        Grow();
    size_t at = Home(key);
    for (; m_keys[at] != kEmpty; at = (at + 1) & (m_keys.size() - 1))
        if (m_keys[at] == key)
            return m_slots[at];
    m_keys[at] = key;
    m_slots[at] = uint32_t(m_size);
    return uint32_t(m_size++);
}

void TrigramTable::Grow()
{
    std::vector<uint64_t> keys(m_keys.empty() ? 1024 : 2 * m_keys.size(), kEmpty);
    std::vector<uint32_t> slots(keys.size());
    keys.swap(m_keys);
    slots.swap(m_slots);
    // 1024 cells give a shift of 54, so Home keeps the top ten bits, 0 to 1023.
    m_shift = 64 - std::countr_zero(m_keys.size());  // a power of two
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == kEmpty)
            continue;
        size_t at = Home(keys[i]);
        while (m_keys[at] != kEmpty)
            at = (at + 1) & (m_keys.size() - 1);
        m_keys[at] = keys[i];
        m_slots[at] = slots[i];
    }
}

}  // namespace memory
