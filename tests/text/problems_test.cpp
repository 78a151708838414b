// SPDX-License-Identifier: MIT

#include "text/problems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "gxt/bytefile.h"
#include "gxt/gxt.h"
#include "tests/text/readtables.h"

namespace {

using entrytext::Consistency;
using entrytext::Pairing;
using entrytext::Problem;
using entrytext::ProblemFile;
using entrytext::ProblemKind;
using entrytext::ProblemList;
using Problems = std::vector<Problem>;

// Tests the sorted list of problems in a translation, both built whole and kept up to date edit by
// edit. The objects depend on each other in a fixed order: Pairing is built from the two files,
// Consistency from these and the pairing, and ProblemList from a ProblemFile that bundles all
// four. An edit follows the same path: SetText, then Consistency::EntryChanged, then
// ProblemList::EntryChanged, whose changes go in through Apply. After each edit in the two
// table-driven tests, the list must equal one built from nothing.
constexpr uint32_t kNone = Problem::kNone;

}  // namespace

namespace entrytext {
// GoogleTest finds this by the namespace of its argument, so it has to stand in entrytext; in the
// unnamed namespace, failures would not be printed with it.
void PrintTo(const Problem& p, std::ostream* os)
{
    *os << "{kind " << int(p.kind) << ", " << p.table << ", " << int64_t(p.entry == Problem::kNone ? -1 : p.entry)
        << "}";
}
}  // namespace entrytext

namespace {

TEST(Problems, TokensAndWhatOnlyTheOriginalHas)
{
    // ONLY has no original to compare with, and its ~g~ is well formed, so it adds nothing to the
    // list. The lone '~' in MAIN is a problem even without an original.
    const GXT translation = ReadTables({
        {"MAIN", {{1, "~r~ｱｶ"}, {2, "ﾐﾄﾞﾘ"}, {5, "odd ~"}}, {}},
        {"CAT", {{3, "three"}, {9, "~n~"}}, {}},
        {"ONLY", {{1, "~g~"}}, {}},
    });
    const GXT original = ReadTables({
        {"CAT", {{3, "three"}, {4, "four"}, {4, "again"}, {9, "nine"}}, {}},
        {"GONE", {{1, "x"}}, {}},
        {"MAIN", {{1, "~r~Red"}, {2, "~g~Green"}, {3, "Three"}}, {}},
        {"GONE", {{1, "x"}}, {}},
    });
    Pairing pairing;
    pairing.Build(translation, original);
    Consistency consistency;
    consistency.Build(translation, original, pairing);
    ProblemList list;
    list.Build(ProblemFile{translation, original, pairing, consistency});
    // The indexes do not all point into the same file. For a key only in the original, the table
    // is the translation's and the entry the original's: MAIN is table 0 here though it is table 2
    // there. For a missing table, the index is the original's, and these come last.
    const Problems expected = {
        {ProblemKind::Tokens, 0, 1},                   // ~g~ missing
        {ProblemKind::Tokens, 0, 2},                   // an odd '~', no original
        {ProblemKind::KeyOnlyInOriginal, 0, 2},        // MAIN $3, the original's entry 2
        {ProblemKind::Tokens, 1, 1},                   // ~n~ extra
        {ProblemKind::KeyOnlyInOriginal, 1, 1},        // CAT $4 once, though the original repeats it
        {ProblemKind::TableOnlyInOriginal, 1, kNone},  // GONE once
    };
    EXPECT_EQ(list.Problems(), expected);
}

TEST(Problems, AnEditChangesTheListInPlace)
{
    GXT translation = ReadTables({
        {"MAIN", {{1, "~r~a"}, {2, "b"}, {3, "c"}}, {}},
        {"CAT", {{1, "x"}}, {}},
    });
    const GXT original = ReadTables({
        {"MAIN", {{1, "~r~A"}, {2, "~r~B"}, {3, "C"}}, {}},
        {"CAT", {{1, "X"}, {2, "Y"}}, {}},
    });
    Pairing pairing;
    pairing.Build(translation, original);
    Consistency consistency;
    consistency.Build(translation, original, pairing);
    // Built once and handed over again after each edit below, so the list must see the new texts
    // and the updated index through it.
    const ProblemFile file{translation, original, pairing, consistency};
    ProblemList list;
    list.Build(file);
    ASSERT_EQ(list.Problems(), (Problems{{ProblemKind::Tokens, 0, 1}, {ProblemKind::KeyOnlyInOriginal, 1, 1}}));

    // The rows build on one another, since neither the translation nor the list is reset between
    // them. The first drops ~r~ from $1, and that problem stays in the following rows until the
    // last row puts the token back.
    const struct {
        size_t table, entry;
        std::string text;
        size_t changes;
        Problems after;
    } cases[] = {
        // Broken, fixed, broken again: each one change at its place; no change changes nothing.
        {0,
         0,
         "a",
         1,
         {{ProblemKind::Tokens, 0, 0}, {ProblemKind::Tokens, 0, 1}, {ProblemKind::KeyOnlyInOriginal, 1, 1}}},
        {0, 1, "~r~b", 1, {{ProblemKind::Tokens, 0, 0}, {ProblemKind::KeyOnlyInOriginal, 1, 1}}},
        {0, 2, "c", 0, {{ProblemKind::Tokens, 0, 0}, {ProblemKind::KeyOnlyInOriginal, 1, 1}}},
        {1,
         0,
         "~",
         1,
         {{ProblemKind::Tokens, 0, 0}, {ProblemKind::Tokens, 1, 0}, {ProblemKind::KeyOnlyInOriginal, 1, 1}}},
        {0, 0, "~r~a", 1, {{ProblemKind::Tokens, 1, 0}, {ProblemKind::KeyOnlyInOriginal, 1, 1}}},
    };
    for (const auto& c : cases) {
        translation.SetText(c.table, c.entry, c.text);
        // Must come after SetText, as it reads the new text, and before the list is asked, as the
        // list's rules read this index.
        consistency.EntryChanged(translation, c.table, c.entry);
        // Returns what has to change; the list itself is brought up to date by Apply. An edit that
        // leaves the problems as they were must return nothing, as when "c" is set to "c" again.
        const std::vector<ProblemList::Change> changes = list.EntryChanged(file, c.table, c.entry);
        EXPECT_EQ(changes.size(), c.changes) << c.text;
        for (const ProblemList::Change& change : changes)
            list.Apply(change);
        EXPECT_EQ(list.Problems(), c.after) << c.text;
        // The same as a list built afresh, of the index built afresh.
        Consistency afresh;
        // A second index is built too, because a mistake in the updated one would mislead both
        // lists alike and go unnoticed.
        afresh.Build(translation, original, pairing);
        ProblemList fresh;
        fresh.Build({translation, original, pairing, afresh});
        EXPECT_EQ(fresh.Problems(), list.Problems()) << c.text;
    }
}

// Entries of one original translated two ways, each edit of one of them changing the
// others' place in the list too, always as the list built afresh would have it.
TEST(Problems, TheSameOriginalTranslatedTwoWays)
{
    // Starts without a problem: $1 and $2 share one wording, and the entries that still read "Car"
    // are untranslated and so do not count as another. $5 in MAIN and $2 in CAT have empty
    // originals, for the row that sets "z".
    GXT translation = ReadTables({
        {"MAIN", {{1, "ｸﾙﾏ"}, {2, "ｸﾙﾏ"}, {3, "Car"}, {4, "ﾌﾈ"}, {5, "a"}}, {}},
        {"CAT", {{1, "Car"}, {2, "b"}}, {}},
    });
    const GXT original = ReadTables({
        {"MAIN", {{1, "Car"}, {2, "Car"}, {3, "Car"}, {4, "Boat"}, {5, ""}}, {}},
        {"CAT", {{1, "Car"}, {2, ""}}, {}},
    });
    Pairing pairing;
    pairing.Build(translation, original);
    Consistency consistency;
    consistency.Build(translation, original, pairing);
    const ProblemFile file{translation, original, pairing, consistency};
    ProblemList list;
    list.Build(file);
    ASSERT_EQ(list.Problems(), Problems{});
    const auto inconsistent = [](uint32_t table, uint32_t entry) {
        return Problem{ProblemKind::Inconsistent, table, entry};
    };

    const struct {
        const char* what;
        size_t table, entry;
        std::string text;
        // Written in the order easiest to read and sorted before the comparison. These are the
        // problems of the whole list after the edit, with earlier rows still in force.
        Problems after;
    } cases[] = {
        {"an untranslated one translated otherwise: all three translated ones",
         0,
         2,
         "ｼﾞﾄﾞｳｼｬ",
         {inconsistent(0, 0), inconsistent(0, 1), inconsistent(0, 2)}},
        {"in another table too",
         1,
         0,
         "ｸﾙﾏ",
         {inconsistent(0, 0), inconsistent(0, 1), inconsistent(0, 2), inconsistent(1, 0)}},
        {"put back to its original, it is open, not a second wording", 0, 2, "Car", {}},
        {"with a broken token: both kinds, tokens first",
         0,
         1,
         "ｸﾙﾏ~",
         {{ProblemKind::Tokens, 0, 1}, inconsistent(0, 1), inconsistent(0, 0), inconsistent(1, 0)}},
        {"empty originals agree on nothing",
         0,
         4,
         "z",
         {{ProblemKind::Tokens, 0, 1}, inconsistent(0, 1), inconsistent(0, 0), inconsistent(1, 0)}},
        {"agreeing again", 0, 1, "ｸﾙﾏ", {}},
    };
    for (const auto& c : cases) {
        translation.SetText(c.table, c.entry, c.text);
        consistency.EntryChanged(translation, c.table, c.entry);
        // One edit can return changes for entries it did not touch: giving $3 a second wording
        // also lists $1 and $2, so all the returned changes have to be applied.
        for (const ProblemList::Change& change : list.EntryChanged(file, c.table, c.entry))
            list.Apply(change);
        Problems expected = c.after;
        // Sorted with the list's own order, in which the place comes before the kind; the kind
        // decides only between problems of the same entry.
        std::sort(expected.begin(), expected.end(), entrytext::ProblemBefore);
        EXPECT_EQ(list.Problems(), expected) << c.what;
        // The same as a list built afresh, of the index built afresh.
        Consistency afresh;
        afresh.Build(translation, original, pairing);
        ProblemList fresh;
        fresh.Build({translation, original, pairing, afresh});
        EXPECT_EQ(fresh.Problems(), list.Problems()) << c.what;
    }
}

// A rule of a kind of its own comes in beside the others and keeps its place in the order.
TEST(Problems, ARuleOfAnotherKind)
{
    // Finds entries whose text is exactly "-". FindAll serves a full build, while Affected and Has
    // serve a single edit, so the two ways must agree on what a problem is; here FindAll asks Has
    // for that reason.
    class EmptyTextRule final : public entrytext::ProblemRule {
    public:
        void FindAll(const ProblemFile& file, std::vector<Problem>& out) const override
        {
            for (size_t t = 0; t < file.translation.TableCount(); ++t)
                for (size_t e = 0; e < file.translation.EntryCount(t); ++e)
                    if (Has(file, {ProblemKind(200), uint32_t(t), uint32_t(e)}))
                        out.push_back({ProblemKind(200), uint32_t(t), uint32_t(e)});
        }
        // Names the edited entry whether or not it has the problem now. A rule that named only
        // present problems would give the list no hint that an old one is gone.
        void Affected(const ProblemFile&, size_t table, size_t entry, std::vector<Problem>& out) const override
        {
            out.push_back({ProblemKind(200), uint32_t(table), uint32_t(entry)});
        }
        bool Has(const ProblemFile& file, const Problem& p) const override
        {
            return file.translation.Text(p.table, p.entry) == "-";
        }
    };
    GXT translation = ReadTables({{"MAIN", {{1, "-"}, {2, "~"}}, {}}});
    const GXT original = ReadTables({{"MAIN", {{1, "A"}, {2, "B"}}, {}}});
    Pairing pairing;
    pairing.Build(translation, original);
    Consistency consistency;
    consistency.Build(translation, original, pairing);
    const ProblemFile file{translation, original, pairing, consistency};
    // The rule is added to the default ones, so the token rule still runs and the two kinds have
    // to share one order.
    std::vector<std::unique_ptr<entrytext::ProblemRule>> rules = entrytext::DefaultProblemRules();
    rules.push_back(std::make_unique<EmptyTextRule>());
    ProblemList list(std::move(rules));
    list.Build(file);
    // Kind 200 stands before Tokens because entry 0 comes before entry 1; the number of the kind
    // does not matter between different entries.
    EXPECT_EQ(list.Problems(), (Problems{{ProblemKind(200), 0, 0}, {ProblemKind::Tokens, 0, 1}}));
    translation.SetText(0, 1, "-");
    consistency.EntryChanged(translation, 0, 1);
    for (const ProblemList::Change& change : list.EntryChanged(file, 0, 1))
        list.Apply(change);
    // One edit works on two rules at once: "-" has no odd '~', so the token problem of entry 1
    // goes, and the added rule's problem takes its place.
    EXPECT_EQ(list.Problems(), (Problems{{ProblemKind(200), 0, 0}, {ProblemKind(200), 0, 1}}));
}

}  // namespace
