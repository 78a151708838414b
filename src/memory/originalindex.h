// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "memory/memory.h"
#include "memory/trigramtable.h"

// The memory's originals read once into memory, for a caller that asks about many
// entries at once (a pretranslation of a whole file): an exact lookup without the
// database, and near matches through trigram postings held here, found as Suggest
// finds them (the rarest trigrams of the text name the candidates, the ones sharing
// most of them are scored) at a fraction of a query's cost. Holds the originals'
// text and one 32-bit posting per distinct trigram of each, about four times the
// text; it does not follow later changes of the database.
namespace memory {

struct NearOriginal {
    std::string_view original;  // valid while the index lives
    int score = 0;
};

class OriginalIndex {
public:
    explicit OriginalIndex(TranslationMemory& tm);

    size_t Size() const { return m_starts.empty() ? 0 : m_starts.size() - 1; }
    bool Contains(std::string_view original) const { return m_byText.contains(original); }

    // At most limit originals other than original itself of at least threshold
    // percent similarity (Similarity), best first; none for a text of fewer than
    // three characters. Not for two threads at once: it counts in scratch room.
    std::vector<NearOriginal> Near(std::string_view original, int threshold, size_t limit);

private:
    std::string_view TextOf(uint32_t id) const
    {
        return std::string_view(m_text).substr(m_starts[id], m_starts[id + 1] - m_starts[id]);
    }

    std::string m_text;               // every original, one after the other
    std::vector<uint32_t> m_starts;   // where each begins in m_text, and the end
    std::vector<uint32_t> m_lengths;  // in code points
    std::unordered_map<std::string_view, uint32_t> m_byText;
    TrigramTable m_grams;                    // a trigram's key -> its postings' slot
    std::vector<uint32_t> m_postingStarts;   // by slot, and the end
    std::vector<uint32_t> m_postings;        // original ids, by length and id within a slot
    std::vector<uint32_t> m_hits;            // scratch: shared trigrams by original id
    std::vector<uint32_t> m_touched;         // scratch: the ids with hits
    std::vector<uint64_t> m_ranked;          // scratch: hits and id, best first
    std::u32string m_text32, m_candidate32;  // scratch: the texts compared
};

// The distinct trigrams of code points as keys of 63 bits, ASCII letters in lower
// case as the database's trigram index folds them.
std::vector<uint64_t> TrigramKeys(std::u32string_view text);

}  // namespace memory
