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
    m_groupOf.clear();
    m_groupStart.clear();
    m_members.clear();
    m_originals.clear();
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
    m_groupOf.assign(m_entries.size(), kNone);

    // Each original's entries, translated or not (an edit may translate one), by the
    // order of their first entry; members counted first, then laid out group by group.
    std::unordered_map<std::string_view, uint32_t> groups;
    std::vector<uint32_t> sizes;
    for (uint32_t flat = 0; flat < m_entries.size(); ++flat) {
        const auto [t, i] = m_entries[flat];
        const std::optional<std::string_view> from = pairing.OriginalText(original, t, i);
        if (!from || from->empty())
            continue;
        const auto [it, added] = groups.try_emplace(*from, uint32_t(sizes.size()));
        if (added) {
            sizes.push_back(0);
            m_originals.push_back(*from);
        }
        m_groupOf[flat] = it->second;
        ++sizes[it->second];
    }
    m_groupStart.resize(sizes.size() + 1);
    for (size_t g = 0; g < sizes.size(); ++g)
        m_groupStart[g + 1] = m_groupStart[g] + sizes[g];
    m_members.resize(m_groupStart.back());
    std::vector<uint32_t> next(m_groupStart.begin(), m_groupStart.end() - 1);
    for (uint32_t flat = 0; flat < m_entries.size(); ++flat)
        if (m_groupOf[flat] != kNone)
            m_members[next[m_groupOf[flat]]++] = flat;
    for (uint32_t g = 0; g < sizes.size(); ++g)
        if (sizes[g] > 1)
            Resolve(translation, g);
}

void Consistency::Resolve(const GXT& translation, uint32_t group)
{
    const std::string_view from = m_originals[group];
    const auto begin = m_members.begin() + m_groupStart[group];
    const auto end = m_members.begin() + m_groupStart[group + 1];
    const auto textOf = [&](uint32_t flat) { return translation.Text(m_entries[flat].table, m_entries[flat].entry); };
    // Only translated entries count: their bytes differ from the original's. Who differs
    // from the first names the first; who reads as the first names the first who
    // differs, if any does.
    uint32_t first = kNone, differing = kNone;
    for (auto it = begin; it != end; ++it) {
        const std::string_view text = textOf(*it);
        if (text == from)
            continue;
        if (first == kNone)
            first = *it;
        else if (text != textOf(first)) {
            differing = *it;
            break;
        }
    }
    for (auto it = begin; it != end; ++it) {
        uint32_t& conflict = m_conflicts[*it];
        const std::string_view text = textOf(*it);
        const uint32_t now = differing == kNone || text == from ? kNone : text == textOf(first) ? differing : first;
        m_count += (now != kNone) - (conflict != kNone);
        conflict = now;
    }
}

void Consistency::EntryChanged(const GXT& translation, size_t table, size_t entry)
{
    const uint32_t flat = Flat(table, entry);
    if (flat != kNone && m_groupOf[flat] != kNone)
        Resolve(translation, m_groupOf[flat]);
}

uint32_t Consistency::Flat(size_t table, size_t entry) const
{
    if (table >= m_base.size())
        return kNone;
    const size_t flat = m_base[table] + entry;
    const size_t end = table + 1 < m_base.size() ? m_base[table + 1] : m_entries.size();
    return flat < end ? uint32_t(flat) : kNone;
}

std::optional<EntryRef> Consistency::ConflictOf(size_t table, size_t entry) const
{
    const uint32_t flat = Flat(table, entry);
    if (flat == kNone || m_conflicts[flat] == kNone)
        return std::nullopt;
    return m_entries[m_conflicts[flat]];
}

std::vector<EntryRef> Consistency::SameOriginal(size_t table, size_t entry) const
{
    std::vector<EntryRef> out;
    const uint32_t flat = Flat(table, entry);
    if (flat == kNone || m_groupOf[flat] == kNone)
        return out;
    const uint32_t g = m_groupOf[flat];
    for (uint32_t k = m_groupStart[g]; k < m_groupStart[g + 1]; ++k)
        out.push_back(m_entries[m_members[k]]);
    return out;
}

}  // namespace entrytext
