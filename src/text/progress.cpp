// SPDX-License-Identifier: MIT

#include "text/progress.h"

#include "gxt/gxt.h"

namespace entrytext {

// The mark is looked at first, so NeedsReview holds for each status; Done matters only to an
// untranslated entry and leaves one without an original at NoOriginal.
Progress ProgressOf(EntryStatus status, EntryMark mark)
{
    if (mark == EntryMark::NeedsReview)
        return Progress::NeedsReview;
    switch (status) {
    case EntryStatus::NoOriginal:
        return Progress::NoOriginal;
    case EntryStatus::Untranslated:
        return mark == EntryMark::Done ? Progress::Translated : Progress::Untranslated;
    case EntryStatus::Translated:
        break;
    }
    return Progress::Translated;
}

void ProgressCounts::Add(EntryStatus status, EntryMark mark)
{
    // Has to come before ProgressOf, which gives NeedsReview for a marked entry without an
    // original: counted there but not in paired, it could make Translated() wrap below zero.
    if (status == EntryStatus::NoOriginal)
        return;
    ++paired;
    switch (ProgressOf(status, mark)) {
    case Progress::Untranslated:
        ++untranslated;
        break;
    case Progress::NeedsReview:
        ++needsReview;
        break;
    // Needs no counter: with 10 paired, 3 untranslated and 2 to review, Translated() gives 5.
    case Progress::NoOriginal:
    case Progress::Translated:
        break;
    }
}

ProgressCounts& ProgressCounts::operator+=(const ProgressCounts& other)
{
    paired += other.paired;
    untranslated += other.untranslated;
    needsReview += other.needsReview;
    return *this;
}

ProgressCounts CountProgress(const Pairing& pairing, const GXT& translation, const GXT& original, size_t table,
                             std::span<const EntryMark> marks)
{
    ProgressCounts counts;
    // The range test comes first, so OriginalTable is asked only about a table that exists; either
    // failure gives zero counts.
    if (table >= translation.TableCount() || pairing.OriginalTable(table) == Pairing::kNone)
        return counts;
    const size_t n = translation.EntryCount(table);
    for (size_t i = 0; i < n; ++i)
        counts.Add(pairing.Status(translation, original, table, i), i < marks.size() ? marks[i] : EntryMark::None);
    return counts;
}

}  // namespace entrytext
