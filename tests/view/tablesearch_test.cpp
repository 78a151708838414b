// SPDX-License-Identifier: MIT

#include "view/tablesearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Beside the type, where the test's messages find it.
static std::ostream& operator<<(std::ostream& os, const TablePlace& p)
{
    return os << p.table << "/" << p.entry;
}

namespace {

using Tables = std::vector<std::vector<std::string>>;

// Three tables of texts as shown, a key name for one entry, an original for a few,
// and the entries the untranslated filter would list.
const Tables kTexts = {
    {"abc", "xyz", "ABC here", "none"},
    {},
    {"an abc", "nothing", "abc again"},
    {"last ABC"},
};
// Must have the same shape as kTexts, because the row counts are taken from kTexts even when these
// texts are searched.
const Tables kOriginals = {
    {"orig", "zzz", "orig", "zzz"},
    {},
    {"zzz", "orig", "orig"},
    {"orig"},
};
// Pairs of table and entry. {0, 2} is left out although its text matches "abc", which lets the
// cases see a match being passed over.
const std::set<std::pair<size_t, size_t>> kUntranslated = {{0, 0}, {0, 3}, {2, 2}, {3, 0}};
const std::pair<size_t, size_t> kNamedEntry = {0, 3};  // its key is named "NAMEDKEY"

// The cases fill this by position, so the order of the fields matters: {"orig", false, false,
// true} sets original.
struct Search {
    std::string find;
    bool matchCase = false;
    bool filter = false;
    bool original = false;
};

std::optional<TablePlace> Searched(const Search& s, size_t shown, long selected, bool down, bool allTables)
{
    const CTextMatcher matcher(s.find, s.matchCase);
    const Tables& texts = s.original ? kOriginals : kTexts;
    // SearchTables sees no texts itself. It asks for a table's row count, whether a row is listed
    // and whether it matches, so the same walk serves the original column and the filter.
    return SearchTables(
        kTexts.size(), shown, selected, down, allTables, [](size_t t) { return kTexts[t].size(); },
        [&](size_t t, size_t e) {
            return !s.filter || kUntranslated.count({t, e}) > 0;
        },
        [&](size_t t, size_t e) {
            // An empty name stands for a key without one; only the entry {0, 3} can be found by
            // its name.
            const std::string_view name = std::pair(t, e) == kNamedEntry ? "NAMEDKEY" : "";
            return EntryMatches(matcher, texts[t][e], name);
        });
}

TEST(SearchTables, FindsTheNextPlaceByTableRowDirectionCaseAndFilter)
{
    const std::optional<TablePlace> none;
    // A selected row of -1 means none. Going down, the search then starts at row 0; going up, this
    // table has no rows left, so it ends or goes on to the table before. With the filter and all
    // tables, the search from 0/0 passes 0/2 and 2/0, which match but are not listed, and stops at
    // 2/2. Table 4 is one past the last and finds nothing.
    const struct {
        const char* what;
        Search search;
        size_t table;
        long selected;
        bool down;
        bool allTables;
        std::optional<TablePlace> found;
    } cases[] = {
        {"nothing selected, down: the first row counts", {"abc"}, 0, -1, true, false, TablePlace{0, 0}},
        {"the selected row is skipped", {"abc"}, 0, 0, true, false, TablePlace{0, 2}},
        {"case off folds capitals", {"abc"}, 0, 1, true, false, TablePlace{0, 2}},
        {"case on does not", {"abc", true}, 0, 0, true, false, none},
        {"up from a row", {"abc"}, 0, 2, false, false, TablePlace{0, 0}},
        {"up from row 0: nothing", {"abc"}, 0, 0, false, false, none},
        {"up with nothing selected: nothing", {"abc"}, 0, -1, false, false, none},
        {"no wrap at the end", {"abc"}, 0, 2, true, false, none},
        {"on into the next tables, an empty one passed", {"abc"}, 0, 2, true, true, TablePlace{2, 0}},
        {"into the next tables case on", {"ABC", true}, 0, 2, true, true, TablePlace{3, 0}},
        {"up into the previous tables from their last row", {"abc"}, 2, 0, false, true, TablePlace{0, 2}},
        {"up with nothing selected goes on to the table before", {"abc"}, 2, -1, false, true, TablePlace{0, 2}},
        {"no wrap past the last table", {"abc"}, 3, 0, true, true, none},
        {"no wrap past the first table", {"abc"}, 0, 0, false, true, none},
        {"the filter passes over rows it does not list", {"abc", false, true}, 0, 0, true, false, none},
        {"the filter in the next tables", {"abc", false, true}, 0, 0, true, true, TablePlace{2, 2}},
        {"a key's name matches", {"namedkey"}, 0, -1, true, false, TablePlace{0, 3}},
        {"a key's name with case on", {"namedkey", true}, 0, -1, true, false, none},
        {"the original column", {"orig", false, false, true}, 0, 0, true, false, TablePlace{0, 2}},
        {"the original column in the next tables", {"orig", false, false, true}, 0, 3, true, true, TablePlace{2, 1}},
        {"a text in no row", {"absent"}, 0, -1, true, true, none},
        {"the table on show is no table", {"abc"}, 4, -1, true, true, none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Searched(c.search, c.table, c.selected, c.down, c.allTables), c.found) << c.what;
}

TEST(ReplaceInTables, EveryOccurrenceOfTheTablesAskedForOnce)
{
    // The tables from first up to but not including end are searched. The count is of occurrences,
    // while changed has one item for each altered text: "a" occurs twice in "an abc" and three
    // times in "abc again", which makes 5 in two items.
    const struct {
        const char* what;
        std::string find;
        bool matchCase;
        size_t first, end;
        size_t count;
        std::vector<std::pair<TablePlace, std::string>> changed;
    } cases[] = {
        {"one table, case off", "abc", false, 0, 1, 2, {{{0, 0}, "#"}, {{0, 2}, "# here"}}},
        {"one table, case on", "ABC", true, 0, 1, 1, {{{0, 2}, "# here"}}},
        {"every table",
         "abc",
         false,
         0,
         kTexts.size(),
         5,
         {{{0, 0}, "#"}, {{0, 2}, "# here"}, {{2, 0}, "an #"}, {{2, 2}, "# again"}, {{3, 0}, "last #"}}},
        {"two in one text count twice", "a", false, 2, 3, 5, {{{2, 0}, "#n #bc"}, {{2, 2}, "#bc #g#in"}}},
        {"nothing matches", "absent", false, 0, kTexts.size(), 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<TablePlace, std::string>> changed;
        size_t told = 0;
        // The texts are handed out as views into the constant kTexts and the results go only to
        // the last callback, so each case starts from the same texts.
        const size_t count = ReplaceInTables(
            CTextMatcher(c.find, c.matchCase), "#", c.first, c.end, [](size_t t) { return kTexts[t].size(); },
            [](size_t t, size_t e, std::string&) { return std::string_view(kTexts[t][e]); },
            [&](size_t t, size_t e, std::string_view text, size_t n) {
                // Copied into a string, because the view need not stay valid after the callback
                // returns.
                changed.push_back({TablePlace{t, e}, std::string(text)});
                // Adds up the count given for each text; the sum has to equal the total that the
                // function returns.
                told += n;
            });
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(told, c.count) << c.what;
        EXPECT_EQ(changed, c.changed) << c.what;
    }
}

}  // namespace
