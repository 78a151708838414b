// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class GXT;

// A translation beside its original: each entry of the translation is paired with
// the original's entry of the same table name and key. Keys, tables and the number
// of entries never change in an edit, so the pairs are made once, when either file
// is read, and hold until one of them is replaced.
namespace entrytext {

// Derived from the bytes, never stored.
enum class EntryStatus {
    NoOriginal,    // the original has no such table name and key
    Untranslated,  // the text's bytes are the original's
    Translated,
};

// The entries of one table that have an original, and how many of those still read as it.
struct StatusCounts {
    size_t paired = 0;
    size_t untranslated = 0;

    size_t Translated() const { return paired - untranslated; }
    bool operator==(const StatusCounts&) const = default;
};

class Pairing {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Pairs every entry of translation with original's. Of two entries of one table
    // with the same key (or two tables with one name), the first is the one paired.
    void Build(const GXT& translation, const GXT& original);
    void Clear();
    bool Empty() const { return m_tables.empty(); }

    // The original's table of a translation's table, or kNone.
    uint32_t OriginalTable(size_t table) const { return table < m_tables.size() ? m_tables[table] : kNone; }
    // The original's entry of a translation's entry (in OriginalTable), or kNone.
    uint32_t OriginalEntry(size_t table, size_t entry) const
    {
        return table < m_entries.size() && entry < m_entries[table].size() ? m_entries[table][entry] : kNone;
    }

    // The original's text of an entry; none when it has no such entry.
    std::optional<std::string_view> OriginalText(const GXT& original, size_t table, size_t entry) const;
    EntryStatus Status(const GXT& translation, const GXT& original, size_t table, size_t entry) const;
    // One table's counts, from every entry's bytes.
    StatusCounts Count(const GXT& translation, const GXT& original, size_t table) const;

private:
    std::vector<uint32_t> m_tables;                // by translation table
    std::vector<std::vector<uint32_t>> m_entries;  // by translation table and entry
};

}  // namespace entrytext
