// SPDX-License-Identifier: MIT

#include "view/entrywalk.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

// Beside the type, where the test's messages find it.
static std::ostream& operator<<(std::ostream& os, const EntryPlace& p)
{
    return os << p.table << "/" << p.entry;
}

namespace {

// Tables of 3, 0, 2 and 4 entries; the entries sought are marked.
TEST(EntryWalk, RoundThroughEveryTableToTheCurrentEntryLast)
{
    // The empty table 1 must be stepped over in both directions. The marks sit at 0/1, 2/0 and
    // 3/3.
    const std::vector<size_t> sizes = {3, 0, 2, 4};
    const std::set<std::pair<size_t, size_t>> marked = {{0, 1}, {2, 0}, {3, 3}};
    const std::optional<EntryPlace> none;
    const struct {
        // An entry of -1 means that the table has no current entry: forward the walk then begins
        // at its first entry, backward at its last. A table past the end, such as 9, finds nothing
        // although marks exist.
        EntryPlace from;
        bool forward;
        std::optional<EntryPlace> found;
    } cases[] = {
        {{0, -1}, true, EntryPlace{0, 1}},
        {{0, 0}, true, EntryPlace{0, 1}},
        {{0, 1}, true, EntryPlace{2, 0}},
        {{1, -1}, true, EntryPlace{2, 0}},
        {{2, 0}, true, EntryPlace{3, 3}},
        {{3, 3}, true, EntryPlace{0, 1}},
        {{3, -1}, true, EntryPlace{3, 3}},
        {{0, 1}, false, EntryPlace{3, 3}},
        {{3, 3}, false, EntryPlace{2, 0}},
        {{3, -1}, false, EntryPlace{3, 3}},
        {{2, 1}, false, EntryPlace{2, 0}},
        {{0, 2}, false, EntryPlace{0, 1}},
        {{9, 0}, true, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " forward" : " backward"));
        // The walk knows no data itself. It gets the number of tables, the start and the
        // direction, then asks for a table's size, whether to enter it and whether an entry
        // matches.
        const auto found = WalkEntries(
            sizes.size(), c.from, c.forward, [&](size_t t) { return sizes[t]; }, [](size_t) { return true; },
            [&](size_t t, size_t e) {
                return marked.count({t, e}) > 0;
            });
        EXPECT_EQ(found, c.found);
    }
}

TEST(EntryWalk, TheOnlyMatchIsTheCurrentEntryAndTablesPassedOverAreNotLookedInto)
{
    // The only match is 0/1, and the filter below keeps the walk out of table 1.
    const std::vector<size_t> sizes = {2, 5, 2};
    std::vector<std::pair<size_t, size_t>> looked;
    auto walk = [&](EntryPlace from, bool forward) {
        // Each walk starts a new record, so looked describes the latest walk only.
        looked.clear();
        return WalkEntries(
            sizes.size(), from, forward, [&](size_t t) { return sizes[t]; }, [](size_t t) { return t != 1; },
            [&](size_t t, size_t e) {
                looked.emplace_back(t, e);
                return t == 0 && e == 1;
            });
    };
    EXPECT_EQ(walk({0, 1}, true), (EntryPlace{0, 1}));
    EXPECT_EQ(walk({0, 1}, false), (EntryPlace{0, 1}));
    for (const auto& [t, e] : looked)
        EXPECT_NE(t, 1u);
    EXPECT_EQ(walk({2, -1}, true), (EntryPlace{0, 1}));
    // A table passed over is passed over as the current one too.
    EXPECT_EQ(walk({1, 3}, true), (EntryPlace{0, 1}));
    // From the barred table 1 the entry number 3 plays no part: the walk goes on at 2/0, wraps to
    // table 0 and stops at the match.
    EXPECT_EQ(looked, (std::vector<std::pair<size_t, size_t>>{{2, 0}, {2, 1}, {0, 0}, {0, 1}}));
}

}  // namespace
