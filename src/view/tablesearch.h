// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view/textsearch.h"

// Find, Find Next and Replace All over the tables of a file, as rules apart from the
// list: no Qt, so that a table of cases tests them and a search through a million
// rows stays a plain loop. The callers say what a row shows; these say which rows
// are read, in which order, and what a row matches by.

struct TablePlace {
    size_t table;
    size_t entry;
    bool operator==(const TablePlace&) const = default;
};

// A row matches by the text it shows (in the original column, its original's) or by
// its key's listed name, which the key column shows; an empty name matches nothing.
inline bool EntryMatches(const CTextMatcher& matcher, std::string_view text, std::string_view keyName)
{
    return matcher.Matches(text) || (!keyName.empty() && matcher.Matches(keyName));
}

// The first entry that matches, from the one after the selected entry of the table on
// show (its first when none is selected and the search goes down) to its end in the
// search's direction, never the selected entry itself and no wrap; with allTables on,
// then through the tables after it (up: before it), each from its first (up: its
// last) entry, no wrap past either end. An upward search with nothing selected reads
// nothing of the table on show. entries(t): the entries of table t; listed(t, e):
// whether the list shows entry e of table t (the untranslated filter lists fewer);
// matches(t, e): whether it holds what is looked for.
template <class Entries, class Listed, class Matches>
std::optional<TablePlace> SearchTables(size_t tables, size_t shown, long selected, bool down, bool allTables,
                                       Entries&& entries, Listed&& listed, Matches&& matches)
{
    if (shown >= tables)
        return std::nullopt;
    const auto scan = [&](size_t table, long from) -> std::optional<TablePlace> {
        const int found = SearchRows(
            int(entries(table)), [&](int e) { return listed(table, size_t(e)) && matches(table, size_t(e)); },
            int(from), down);
        if (found < 0)
            return std::nullopt;
        return TablePlace{table, size_t(found)};
    };
    if (SearchExaminesRows(int(selected), down))
        if (auto found = scan(shown, selected))
            return found;
    if (!allTables)
        return std::nullopt;
    const long step = down ? 1 : -1;
    for (long t = long(shown) + step; t >= 0 && size_t(t) < tables; t += step)
        if (auto found = scan(size_t(t), down ? -1 : long(entries(size_t(t)))))
            return found;
    return std::nullopt;
}

// Replace All over tables [first, end): every occurrence in every entry, as
// CTextMatcher::Replace finds them. text(t, e, buffer): the entry's text as shown;
// replaced(t, e, newText, count) hears of each entry that changes, in order. Returns
// how many occurrences were replaced.
template <class Entries, class Text, class Replaced>
size_t ReplaceInTables(const CTextMatcher& matcher, std::string_view with, size_t first, size_t end, Entries&& entries,
                       Text&& text, Replaced&& replaced)
{
    size_t total = 0;
    std::string buffer, out;
    for (size_t table = first; table < end; ++table) {
        const size_t count = entries(table);
        for (size_t entry = 0; entry < count; ++entry) {
            const size_t n = matcher.Replace(text(table, entry, buffer), with, out);
            if (n == 0)
                continue;
            total += n;
            replaced(table, entry, std::string_view(out), n);
        }
    }
    return total;
}
