// SPDX-License-Identifier: MIT

#include "text/consistency.h"

#include <string_view>
#include <unordered_map>

#include "gxt/gxt.h"

namespace entrytext {

void Consistency::Clear()
{
    m_base.clear();
    m_entries.clear();
    m_conflicts.clear();
    m_count = 0;
}

void Consistency::Build(const GXT& translation, const GXT& original, const Pairing& pairing)
{
    Clear();
    for (size_t t = 0; t < translation.TableCount(); ++t) {
        m_base.push_back(uint32_t(m_entries.size()));
        for (size_t i = 0; i < translation.EntryCount(t); ++i)
            m_entries.push_back({uint32_t(t), uint32_t(i)});
    }
    m_conflicts.assign(m_entries.size(), kNone);

    // Each original's translated entries, in order; the first entry names the group.
    std::unordered_map<std::string_view, std::vector<uint32_t>> groups;
    for (uint32_t flat = 0; flat < m_entries.size(); ++flat) {
        const auto [t, i] = m_entries[flat];
        const std::optional<std::string_view> from = pairing.OriginalText(original, t, i);
        if (from && !from->empty() && *from != translation.Text(t, i))
            groups[*from].push_back(flat);
    }
    const auto textOf = [&](uint32_t flat) { return translation.Text(m_entries[flat].table, m_entries[flat].entry); };
    for (const auto& [from, members] : groups) {
        // Who differs from the first names the first; who reads as the first names the
        // first who differs, if any does.
        const std::string_view first = textOf(members[0]);
        uint32_t differing = kNone;
        for (const uint32_t flat : members)
            if (textOf(flat) != first) {
                differing = flat;
                break;
            }
        if (differing == kNone)
            continue;
        for (const uint32_t flat : members) {
            m_conflicts[flat] = textOf(flat) == first ? differing : members[0];
            ++m_count;
        }
    }
}

std::optional<EntryRef> Consistency::ConflictOf(size_t table, size_t entry) const
{
    if (table >= m_base.size())
        return std::nullopt;
    const size_t flat = m_base[table] + entry;
    const size_t end = table + 1 < m_base.size() ? m_base[table + 1] : m_entries.size();
    if (flat >= end || m_conflicts[flat] == kNone)
        return std::nullopt;
    return m_entries[m_conflicts[flat]];
}

}  // namespace entrytext
