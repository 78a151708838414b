// SPDX-License-Identifier: MIT

#include "memory/originalindex.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "memory/similarity.h"

namespace memory {

namespace {

// The same bounds as the database's search: how many candidates are scored, and which
// trigrams name them (the rarest, at least kLeastTrigrams of them and more while their
// postings stay under kTrigramPostings in all).
constexpr size_t kCandidates = 64;
constexpr size_t kLeastTrigrams = 4;
constexpr size_t kTrigramPostings = 6000;

char32_t Folded(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// The trigram of text at i as a key.
uint64_t TrigramAt(std::u32string_view text, size_t i)
{
    return uint64_t(Folded(text[i])) << 42 | uint64_t(Folded(text[i + 1])) << 21 | Folded(text[i + 2]);
}

}  // namespace

std::vector<uint64_t> TrigramKeys(std::u32string_view text)
{
    std::vector<uint64_t> keys;
    if (text.size() < 3)
        return keys;
    keys.reserve(text.size() - 2);
    for (size_t i = 0; i + 2 < text.size(); ++i)
        keys.push_back(TrigramAt(text, i));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

OriginalIndex::OriginalIndex(TranslationMemory& tm)
{
    m_starts.push_back(0);
    tm.ForEachOriginal([this](std::string_view original) {
        if (m_text.size() + original.size() > UINT32_MAX)
            throw std::length_error("the translation memory's originals exceed 4 GB");
        m_text += original;
        m_starts.push_back(uint32_t(m_text.size()));
    });
    const uint32_t count = uint32_t(Size());
    m_lengths.resize(count);
    m_byText.reserve(count);
    // Each original's trigrams as slots, read once; then placed by counting, so that
    // the postings take one array and no room to grow in.
    std::vector<uint32_t> slotsOf, slotsStart(count + 1);
    std::vector<uint32_t> sizes, lastOf;  // by slot: originals holding it, the last of them
    std::u32string text;
    for (uint32_t id = 0; id < count; ++id) {
        CodePointsInto(TextOf(id), text);
        m_lengths[id] = uint32_t(text.size());
        m_byText.emplace(TextOf(id), id);
        for (size_t i = 0; i + 2 < text.size(); ++i) {
            const uint32_t slot = m_grams.Add(TrigramAt(text, i));
            if (slot == sizes.size()) {
                sizes.push_back(0);
                lastOf.push_back(UINT32_MAX);
            }
            if (lastOf[slot] == id)
                continue;  // once for each original
            lastOf[slot] = id;
            ++sizes[slot];
            slotsOf.push_back(slot);
        }
        slotsStart[id + 1] = uint32_t(slotsOf.size());
    }
    m_postingStarts.resize(sizes.size() + 1);
    for (size_t slot = 0; slot < sizes.size(); ++slot)
        m_postingStarts[slot + 1] = m_postingStarts[slot] + sizes[slot];
    m_postings.resize(m_postingStarts.back());
    // Shortest first within a slot, so that a search walks only the lengths that can
    // reach its threshold.
    std::vector<uint32_t> byLength(count);
    for (uint32_t id = 0; id < count; ++id)
        byLength[id] = id;
    std::stable_sort(byLength.begin(), byLength.end(),
                     [this](uint32_t a, uint32_t b) { return m_lengths[a] < m_lengths[b]; });
    std::vector<uint32_t> fill(m_postingStarts.begin(), m_postingStarts.end() - 1);
    for (const uint32_t id : byLength)
        for (uint32_t k = slotsStart[id]; k < slotsStart[id + 1]; ++k)
            m_postings[fill[slotsOf[k]]++] = id;
    m_hits.assign(count, 0);
    m_touched.resize(count);
}

std::vector<NearOriginal> OriginalIndex::Near(std::string_view original, int threshold, size_t limit)
{
    std::vector<NearOriginal> near;
    CodePointsInto(original, m_text32);
    const std::u32string_view text = m_text32;
    if (limit == 0 || threshold > 100)
        return near;

    struct Slot {
        uint32_t begin, end;
    };
    std::vector<Slot> slots;
    for (const uint64_t key : TrigramKeys(text))
        if (const uint32_t slot = m_grams.Find(key); slot != TrigramTable::kNone)
            slots.push_back({m_postingStarts[slot], m_postingStarts[slot + 1]});
    std::stable_sort(slots.begin(), slots.end(),
                     [](const Slot& a, const Slot& b) { return a.end - a.begin < b.end - b.begin; });

    const LengthRange lengths = LengthsReaching(text.size(), threshold);
    uint32_t* const hits = m_hits.data();
    uint32_t* const touched = m_touched.data();
    size_t touchedCount = 0, postings = 0, used = 0;
    for (const Slot& slot : slots) {
        const size_t size = slot.end - slot.begin;
        if (used >= kLeastTrigrams && postings + size > kTrigramPostings)
            break;
        postings += size;
        ++used;
        const auto begin = m_postings.begin() + slot.begin, end = m_postings.begin() + slot.end;
        const auto from = std::partition_point(begin, end, [&](uint32_t id) { return m_lengths[id] < lengths.min; });
        const auto to = std::partition_point(from, end, [&](uint32_t id) { return m_lengths[id] <= lengths.max; });
        for (auto p = from; p != to; ++p) {
            // Written always and kept when new: no branch to guess wrong.
            touched[touchedCount] = *p;
            touchedCount += hits[*p]++ == 0 ? 1 : 0;
        }
    }
    // The candidates sharing the most trigrams, the earlier stored first among equals:
    // ranked by one key, the hits above the id turned round.
    std::vector<uint64_t>& ranked = m_ranked;
    ranked.clear();
    for (size_t k = 0; k < touchedCount; ++k) {
        ranked.push_back(uint64_t(hits[touched[k]]) << 32 | (UINT32_MAX - touched[k]));
        hits[touched[k]] = 0;
    }
    if (ranked.size() > kCandidates) {
        std::nth_element(ranked.begin(), ranked.begin() + kCandidates, ranked.end(), std::greater<>());
        ranked.resize(kCandidates);
    }
    std::sort(ranked.begin(), ranked.end(), std::greater<>());
    SimilarityTo similarity(text);
    for (const uint64_t key : ranked) {
        const uint32_t id = UINT32_MAX - uint32_t(key);
        const size_t shared = size_t(key >> 32);
        // An edit takes at most three of the text's trigrams from the other: one that
        // shares fewer of the trigrams asked than the edits allowed leave cannot reach
        // threshold.
        const size_t longer = std::max<size_t>(text.size(), m_lengths[id]);
        const size_t edits = longer * size_t(100 - std::clamp(threshold, 0, 100)) / 100;
        if (shared + 3 * edits < used)
            continue;
        const std::string_view candidate = TextOf(id);
        if (candidate == original)
            continue;
        // Kept best first, the earlier ranked first among equals; once limit are kept,
        // one must beat the last of them to come in.
        const int floor = near.size() < limit ? threshold : near.back().score + 1;
        if (floor > 100)
            break;
        CodePointsInto(candidate, m_candidate32);
        if (const int score = similarity(m_candidate32, floor); score >= floor) {
            const auto at =
                std::find_if(near.begin(), near.end(), [score](const NearOriginal& n) { return n.score < score; });
            near.insert(at, {candidate, score});
            if (near.size() > limit)
                near.pop_back();
        }
    }
    return near;
}

}  // namespace memory
