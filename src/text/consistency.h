// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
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
    // After the text of (table, entry) changed: the conflicts of its original's entries
    // anew, from the same files as Build's (their tables and pairs unchanged).
    void EntryChanged(const GXT& translation, size_t table, size_t entry);

    // For an entry translated differently from another of its original: the first such
    // other entry in table and entry order; none for a consistent one.
    std::optional<EntryRef> ConflictOf(size_t table, size_t entry) const;
    // The entries whose original is the entry's (a non-empty text), translated or not,
    // the entry itself included, in table and entry order; none for one without.
    std::vector<EntryRef> SameOriginal(size_t table, size_t entry) const;
    // How many entries have a conflict.
    size_t Count() const { return m_count; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t Flat(size_t table, size_t entry) const;
    // The conflicts of one group of entries anew.
    void Resolve(const GXT& translation, uint32_t group);

    std::vector<uint32_t> m_base;               // flat index of each table's first entry
    std::vector<EntryRef> m_entries;            // by flat index
    std::vector<uint32_t> m_conflicts;          // by flat index: the flat index of the conflicting entry, or kNone
    std::vector<uint32_t> m_groupOf;            // by flat index: its original's group, or kNone
    std::vector<uint32_t> m_groupStart;         // by group: where its members begin in m_members (one more at the end)
    std::vector<uint32_t> m_members;            // flat indexes, group by group, each in order
    std::vector<std::string_view> m_originals;  // by group: the original's text, in the original's table set
    size_t m_count = 0;
};

}  // namespace entrytext
