// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/pairing.h"

class GXT;

// Entries with the same original and different translations: one text translated
// two ways, which the reader sees as two names for one thing. Only translated
// entries count (their bytes differ from their original's, pairing.h): an entry not
// yet translated differs from the others by being open, not by a second wording. An
// empty original is no text to agree on. One rule for the problems list and for
// tekimo-cli check.
namespace entrytext {

struct EntryRef {
    uint32_t table = 0;
    uint32_t entry = 0;
    bool operator==(const EntryRef&) const = default;
};

class Consistency {
public:
    // Looks at every entry of translation; pairing is translation's with original.
    void Build(const GXT& translation, const GXT& original, const Pairing& pairing);
    void Clear();

    // For an entry translated differently from another of its original: the first such
    // other entry in table and entry order; none for a consistent one.
    std::optional<EntryRef> ConflictOf(size_t table, size_t entry) const;
    // How many entries have a conflict.
    size_t Count() const { return m_count; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> m_base;       // flat index of each table's first entry
    std::vector<EntryRef> m_entries;    // by flat index
    std::vector<uint32_t> m_conflicts;  // by flat index: the flat index of the conflicting entry, or kNone
    size_t m_count = 0;
};

}  // namespace entrytext
