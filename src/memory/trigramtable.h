// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace memory {

// Trigram keys (63 bits) to the numbers of their postings' slots, given in the order
// the keys are first added: open addressing in two flat arrays, as a search looks up
// every trigram of every text it is asked about.
class TrigramTable {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    uint32_t Find(uint64_t key) const
    {
        if (m_keys.empty())
            return kNone;
        for (size_t at = Home(key);; at = (at + 1) & (m_keys.size() - 1)) {
            if (m_keys[at] == key)
                return m_slots[at];
            if (m_keys[at] == kEmpty)
                return kNone;
        }
    }

    // The key's slot, numbered Size() and counted when new.
    uint32_t Add(uint64_t key);
    size_t Size() const { return m_size; }

private:
    static constexpr uint64_t kEmpty = UINT64_MAX;  // no key has its top bit set

    size_t Home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15u) >> m_shift); }
    void Grow();

    std::vector<uint64_t> m_keys;
    std::vector<uint32_t> m_slots;
    size_t m_size = 0;
    int m_shift = 64;
};

}  // namespace memory
