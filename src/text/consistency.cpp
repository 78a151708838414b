// SPDX-License-Identifier: MIT

#include "text/consistency.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>
#include <utility>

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
    const uint32_t count = uint32_t(m_entries.size());
    m_conflicts.assign(count, kNone);
    m_groupOf.assign(count, kNone);

    // Texts lie scattered in a large file: each pass in entry order fetches the texts
    // of the entries a few ahead of the one it is at.
    constexpr uint32_t kAhead = 16;
    std::vector<std::string_view> from(count);
    for (uint32_t flat = 0; flat < count; ++flat)
        if (const auto text = pairing.OriginalText(original, m_entries[flat].table, m_entries[flat].entry))
            from[flat] = *text;
    const auto textOf = [&](uint32_t flat) { return translation.Text(m_entries[flat].table, m_entries[flat].entry); };
    const auto fetch = [&](uint32_t flat) {
        if (flat < count && !from[flat].empty()) {
            __builtin_prefetch(from[flat].data());
            __builtin_prefetch(textOf(flat).data());
        }
    };

    // Each original's entries, translated or not (an edit may translate one), found by
    // sorting the entries by their original's hash (a radix sort, stable, so that each
    // group's entries stay in entry order and lie together) and then comparing the texts
    // of equal hashes: no table that a million entries would probe at random.
    struct Keyed {
        uint64_t hash;
        uint32_t flat;
    };
    std::vector<Keyed> keyed, spare;
    keyed.reserve(count);
    for (uint32_t flat = 0; flat < count; ++flat) {
        if (flat + kAhead < count && !from[flat + kAhead].empty())
            __builtin_prefetch(from[flat + kAhead].data());
        if (!from[flat].empty())
            keyed.push_back({std::hash<std::string_view>{}(from[flat]), flat});
    }
    spare.resize(keyed.size());
    constexpr int kDigitBits = 16;
    std::vector<uint32_t> starts(size_t(1) << kDigitBits);
    for (int shift = 0; shift < 64; shift += kDigitBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const Keyed& k : keyed)
            ++starts[(k.hash >> shift) & (starts.size() - 1)];
        uint32_t at = 0;
        for (uint32_t& start : starts)
            at += std::exchange(start, at);
        for (const Keyed& k : keyed)
            spare[starts[(k.hash >> shift) & (starts.size() - 1)]++] = k;
        keyed.swap(spare);
    }
    std::vector<uint32_t> sizes;
    m_members.reserve(keyed.size());
    for (size_t run = 0; run < keyed.size();) {
        size_t runEnd = run + 1;
        while (runEnd < keyed.size() && keyed[runEnd].hash == keyed[run].hash)
            ++runEnd;
        // Texts of one hash that differ (all but never) are groups of their own: each
        // group is taken out of what is left of the run in turn, the rest kept in order.
        for (size_t left = runEnd; left > run;) {
            const std::string_view text = from[keyed[run].flat];
            const uint32_t group = uint32_t(sizes.size());
            m_originals.push_back(text);
            m_groupStart.push_back(uint32_t(m_members.size()));
            size_t kept = run;
            for (size_t k = run; k < left; ++k) {
                if (from[keyed[k].flat] == text) {
                    m_groupOf[keyed[k].flat] = group;
                    m_members.push_back(keyed[k].flat);
                } else {
                    keyed[kept++] = keyed[k];
                }
            }
            sizes.push_back(uint32_t(m_members.size()) - m_groupStart.back());
            left = kept;
        }
        run = runEnd;
    }
    m_groupStart.push_back(uint32_t(m_members.size()));

    // Resolve for every group at once, in entry order: each group's first translated
    // entry and the first that differs from it, then each entry's conflict.
    std::vector<uint32_t> first(sizes.size(), kNone), differing(sizes.size(), kNone);
    std::vector<uint8_t> state(count, 0);  // 1: translated as the first, 2: otherwise
    for (uint32_t flat = 0; flat < count; ++flat) {
        fetch(flat + kAhead);
        const uint32_t g = m_groupOf[flat];
        if (g == kNone || sizes[g] < 2)
            continue;
        const std::string_view text = textOf(flat);
        if (text == from[flat])
            continue;  // untranslated
        if (first[g] == kNone)
            first[g] = flat;
        const bool same = first[g] == flat || text == textOf(first[g]);
        state[flat] = same ? 1 : 2;
        if (!same && differing[g] == kNone)
            differing[g] = flat;
    }
    for (uint32_t flat = 0; flat < count; ++flat) {
        const uint32_t g = m_groupOf[flat];
        if (state[flat] == 0 || differing[g] == kNone)
            continue;
        m_conflicts[flat] = state[flat] == 1 ? differing[g] : first[g];
        ++m_count;
    }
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
