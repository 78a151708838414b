// SPDX-License-Identifier: MIT

#include "text/pairing.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "gxt/gxt.h"

namespace entrytext {
namespace {

// One original table's keys, sorted, each with its entry: looked up by halves.
using KeyIndex = std::vector<std::pair<uint32_t, uint32_t>>;

KeyIndex IndexKeys(const GXT& gxt, size_t table)
{
    const size_t count = gxt.EntryCount(table);
    KeyIndex index(count);
    bool sorted = true;
    for (size_t i = 0; i < count; ++i) {
        index[i] = {gxt.Key(table, i), uint32_t(i)};
        sorted = sorted && (i == 0 || index[i - 1].first < index[i].first);
    }
    // The game's files keep their keys ascending; any other order is sorted here,
    // stably, so that the first of equal keys stays first.
    if (!sorted)
        std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return index;
}

uint32_t Find(const KeyIndex& index, uint32_t key)
{
    const auto it =
        std::lower_bound(index.begin(), index.end(), key, [](const auto& e, uint32_t k) { return e.first < k; });
    return it != index.end() && it->first == key ? it->second : Pairing::kNone;
}

}  // namespace

void Pairing::Build(const GXT& translation, const GXT& original)
{
    Clear();
    std::unordered_map<std::string, uint32_t> byName;
    for (size_t t = 0; t < original.TableCount(); ++t)
        byName.emplace(original.TableName(t), uint32_t(t));

    const size_t tables = translation.TableCount();
    m_tables.assign(tables, kNone);
    m_entries.resize(tables);
    for (size_t t = 0; t < tables; ++t) {
        const auto found = byName.find(translation.TableName(t));
        if (found == byName.end())
            continue;
        m_tables[t] = found->second;
        const KeyIndex index = IndexKeys(original, found->second);
        const size_t count = translation.EntryCount(t);
        std::vector<uint32_t>& pairs = m_entries[t];
        pairs.resize(count);
        // Both sides ascending, as in the game's files: one walk along both. A key
        // that is not above every key before it is looked up by halves instead.
        size_t j = 0;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t key = translation.Key(t, i);
            if (j > 0 && index[j - 1].first >= key) {
                pairs[i] = Find(index, key);
                continue;
            }
            while (j < index.size() && index[j].first < key)
                ++j;
            pairs[i] = j < index.size() && index[j].first == key ? index[j].second : kNone;
        }
    }
}

void Pairing::Clear()
{
    m_tables.clear();
    m_entries.clear();
}

std::optional<std::string_view> Pairing::OriginalText(const GXT& original, size_t table, size_t entry) const
{
    const uint32_t e = OriginalEntry(table, entry);
    if (e == kNone)
        return std::nullopt;
    return original.Text(m_tables[table], e);
}

EntryStatus Pairing::Status(const GXT& translation, const GXT& original, size_t table, size_t entry) const
{
    const std::optional<std::string_view> text = OriginalText(original, table, entry);
    if (!text)
        return EntryStatus::NoOriginal;
    return translation.Text(table, entry) == *text ? EntryStatus::Untranslated : EntryStatus::Translated;
}

StatusCounts Pairing::Count(const GXT& translation, const GXT& original, size_t table) const
{
    StatusCounts counts;
    if (table >= m_entries.size() || m_tables[table] == kNone)
        return counts;
    const size_t ot = m_tables[table];
    const std::vector<uint32_t>& pairs = m_entries[table];
    const TextArray& texts = translation.pTdat[table].aText;
    const TextArray& originals = original.pTdat[ot].aText;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i] == kNone)
            continue;
        ++counts.paired;
        // Lengths first: most translated texts differ in length from their original.
        if (texts.LengthAt(i) == originals.LengthAt(pairs[i]) && texts.GetAt(i) == originals.GetAt(pairs[i]))
            ++counts.untranslated;
    }
    return counts;
}

}  // namespace entrytext
