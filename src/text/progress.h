// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "text/pairing.h"

class GXT;

// How far the translation of an entry has come: what its bytes say beside the
// original (pairing.h) together with the mark the translator gave it, which the GXT
// file cannot hold (exchange/states.h keeps it beside the file). One rule for the
// editor's counts, tint and filter and for the command line.
namespace entrytext {

enum class EntryMark : uint8_t {
    None,
    Done,         // "確認済": right as it stands, even where it still reads as the original
    NeedsReview,  // "要確認": not done, whatever its bytes say
};

enum class Progress {
    NoOriginal,  // no original entry and no mark that says otherwise
    Untranslated,
    NeedsReview,
    Translated,
};

// Needs review wins over everything, the original's absence included (the entry is
// still to be looked at); done makes an untranslated entry translated.
Progress ProgressOf(EntryStatus status, EntryMark mark);

// The entries of one table (or more) that have an original, by progress. Entries
// without an original are not counted, marked or not, as in StatusCounts.
struct ProgressCounts {
    size_t paired = 0;
    size_t untranslated = 0;
    size_t needsReview = 0;

    size_t Translated() const { return paired - untranslated - needsReview; }
    // Not yet done: untranslated or needing review.
    size_t Open() const { return untranslated + needsReview; }
    void Add(EntryStatus status, EntryMark mark);
    ProgressCounts& operator+=(const ProgressCounts& other);
    bool operator==(const ProgressCounts&) const = default;
};

// One table's counts. marks holds the marks of the table's entries in entry order;
// it may be shorter (empty for a table without marks): the rest are unmarked.
ProgressCounts CountProgress(const Pairing& pairing, const GXT& translation, const GXT& original, size_t table,
                             std::span<const EntryMark> marks);

}  // namespace entrytext
