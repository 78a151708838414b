// SPDX-License-Identifier: MIT

#include "text/pairing.h"
#include "text/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/text/readtables.h"

namespace {

using entrytext::EntryMark;
using entrytext::EntryStatus;
using entrytext::Pairing;
using entrytext::Progress;
using entrytext::ProgressCounts;
using entrytext::StatusCounts;

// Tests how translated entries find their originals, and what is counted from that. Read turns
// small literal tables into a GXT; Pairing::Build then matches tables by name and entries by key,
// and Status compares the bytes of each pair. On top of this, ProgressOf lets a translator's mark
// override the status, and CountProgress adds up a table entry by entry. Status and the counts are
// handed both GXT objects again, so these must be the ones the pairing was built from.
GXT Read(const std::vector<gxtgen::Table>& tables)
{
    return ReadTables(tables);
}

TEST(Pairing, ByTableNameAndKeyWhateverTheOrder)
{
    // Tables in another order, one missing on each side; keys missing, added, unsorted, repeated.
    const GXT translation = Read({
        {"MAIN", {{1, "ｱｲｳ"}, {2, "Two"}, {5, "new"}}, {}},
        {"ONLY", {{1, "x"}}, {}},
        {"CAT", {{9, "nine"}, {3, "three"}, {3, "again"}, {4, "Four"}}, {}},
    });
    const GXT original = Read({
        {"CAT", {{3, "three"}, {4, "four"}, {9, "Nine"}, {9, "nine"}}, {}},
        {"GONE", {{1, "x"}}, {}},
        {"MAIN", {{1, "One"}, {2, "Two"}, {3, "Three"}}, {}},
    });
    Pairing pairing;
    pairing.Build(translation, original);

    const struct {
        size_t table, entry;
        // Indexes into the original, not the translation: MAIN is table 0 here and table 2 there.
        // kNone stands for no partner.
        uint32_t pairedTable, pairedEntry;
        EntryStatus status;
    } cases[] = {
        {0, 0, 2, 0, EntryStatus::Translated},
        {0, 1, 2, 1, EntryStatus::Untranslated},
        {0, 2, 2, Pairing::kNone, EntryStatus::NoOriginal},
        {1, 0, Pairing::kNone, Pairing::kNone, EntryStatus::NoOriginal},
        {2, 0, 0, 2, EntryStatus::Translated},  // the first of two equal keys
        {2, 1, 0, 0, EntryStatus::Untranslated},
        {2, 2, 0, 0, EntryStatus::Translated},
        {2, 3, 0, 1, EntryStatus::Translated},                            // bytes, so case counts
        {3, 0, Pairing::kNone, Pairing::kNone, EntryStatus::NoOriginal},  // no such table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << "/" << c.entry);
        EXPECT_EQ(pairing.OriginalTable(c.table), c.pairedTable);
        EXPECT_EQ(pairing.OriginalEntry(c.table, c.entry), c.pairedEntry);
        // Table 3 is past the end of the translation. The two index lookups must answer kNone for
        // it, but Status is asked only about tables the translation has.
        if (c.table < translation.TableCount()) {
            EXPECT_EQ(pairing.Status(translation, original, c.table, c.entry), c.status);
        }
    }
    EXPECT_EQ(pairing.OriginalText(original, 0, 0), "One");
    EXPECT_EQ(pairing.OriginalText(original, 0, 2), std::nullopt);

    // The counts are paired entries, then those equal to their original. MAIN pairs $1 and $2, and
    // only "Two" is unchanged; $5 has no original and is in neither count.
    EXPECT_EQ(pairing.Count(translation, original, 0), (StatusCounts{2, 1}));
    EXPECT_EQ(pairing.Count(translation, original, 1), (StatusCounts{0, 0}));
    // Both entries with key 3 pair with the one original, so all four are paired. Only the first
    // "three" is equal to it, which leaves three translated.
    EXPECT_EQ(pairing.Count(translation, original, 2), (StatusCounts{4, 1}));
    EXPECT_EQ(pairing.Count(translation, original, 2).Translated(), 3u);
}

TEST(Pairing, AFileAsItsOwnOriginalIsAllUntranslated)
{
    gxtgen::Options options;
    options.missionTables = 5;
    const std::vector<uint8_t> bytes = gxtgen::Generate(options);
    // The same bytes are read twice into separate objects, so equal texts are found by comparing
    // them and not by their being one object.
    MemoryFile a(bytes), b(bytes);
    GXT translation, original;
    ASSERT_NE(translation.Read(a), 0);
    ASSERT_NE(original.Read(b), 0);
    Pairing pairing;
    pairing.Build(translation, original);
    for (size_t t = 0; t < translation.TableCount(); ++t) {
        const size_t n = translation.EntryCount(t);
        // This needs generated tables in which no key repeats with a different text: a repeat
        // pairs with the first entry of its key and would count as translated.
        EXPECT_EQ(pairing.Count(translation, original, t), (StatusCounts{n, n})) << t;
    }
    pairing.Clear();
    EXPECT_TRUE(pairing.Empty());
    // Both files are still loaded, yet after Clear the answer is NoOriginal, so Status may be
    // asked of an empty pairing.
    EXPECT_EQ(pairing.Status(translation, original, 0, 0), EntryStatus::NoOriginal);
}

// The translator's marks over what the bytes say.
TEST(Progress, TheMarkOverTheBytes)
{
    // NeedsReview wins over every status. Done changes only Untranslated, and an entry without an
    // original stays NoOriginal under it.
    const struct {
        EntryStatus status;
        EntryMark mark;
        Progress progress;
    } cases[] = {
        {EntryStatus::Untranslated, EntryMark::None, Progress::Untranslated},
        {EntryStatus::Untranslated, EntryMark::Done, Progress::Translated},
        {EntryStatus::Untranslated, EntryMark::NeedsReview, Progress::NeedsReview},
        {EntryStatus::Translated, EntryMark::None, Progress::Translated},
        {EntryStatus::Translated, EntryMark::Done, Progress::Translated},
        {EntryStatus::Translated, EntryMark::NeedsReview, Progress::NeedsReview},
        {EntryStatus::NoOriginal, EntryMark::None, Progress::NoOriginal},
        {EntryStatus::NoOriginal, EntryMark::Done, Progress::NoOriginal},
        {EntryStatus::NoOriginal, EntryMark::NeedsReview, Progress::NeedsReview},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entrytext::ProgressOf(c.status, c.mark), c.progress)
            << static_cast<int>(c.status) << "," << static_cast<int>(c.mark);
}

TEST(Progress, CountsATableWithItsMarks)
{
    // $1 and $2 read as the original, $3 differs, $4 has no original.
    const GXT translation = Read({{"MAIN", {{1, "A"}, {2, "B"}, {3, "new"}, {4, "x"}}, {}}, {"ONLY", {{1, "A"}}, {}}});
    const GXT original = Read({{"MAIN", {{1, "A"}, {2, "B"}, {3, "C"}}, {}}});
    Pairing pairing;
    pairing.Build(translation, original);
    const auto count = [&](size_t table, std::vector<EntryMark> marks) {
        return entrytext::CountProgress(pairing, translation, original, table, marks);
    };
    using M = EntryMark;
    const struct {
        // Marks go by entry index, and entries past the end of the list count as unmarked. With
        // one Done, $1 becomes translated and $2 stays untranslated, which gives {3, 1, 0}.
        std::vector<EntryMark> marks;
        ProgressCounts counts;  // paired, untranslated, needs review
    } cases[] = {
        {{}, {3, 2, 0}},
        {{M::Done}, {3, 1, 0}},                                           // shorter than the table
        {{M::Done, M::NeedsReview, M::None, M::NeedsReview}, {3, 0, 1}},  // no original: not counted
        {{M::None, M::None, M::NeedsReview}, {3, 2, 1}},
        {{M::Done, M::Done, M::Done, M::Done}, {3, 0, 0}},
    };
    for (const auto& c : cases) {
        const ProgressCounts got = count(0, c.marks);
        EXPECT_EQ(got, c.counts) << c.marks.size();
        // Each paired entry is either translated or open, so the two must add up to the paired
        // count whatever the marks are.
        EXPECT_EQ(got.Translated() + got.Open(), got.paired);
    }
    EXPECT_EQ(count(1, {M::NeedsReview}), ProgressCounts{});  // a table the original lacks
    // An index past the last table gives zero counts, the same as a table without an original.
    EXPECT_EQ(count(7, {}), ProgressCounts{});

    ProgressCounts sum = count(0, {M::Done});
    sum += count(0, {M::None, M::None, M::NeedsReview});
    // {3, 1, 0} and {3, 2, 1} add up field by field; of the 6 paired, 3 are untranslated and 1
    // needs review, which leaves 2 translated.
    EXPECT_EQ(sum, (ProgressCounts{6, 3, 1}));
    EXPECT_EQ(sum.Translated(), 2u);
}

}  // namespace
