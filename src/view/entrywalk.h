// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <optional>

// The walk of "next untranslated" and "next problem": every entry of every table
// once, in reading order from the one after the current entry, round through the
// last table to the first and back to the current entry itself, which comes last.
// Backwards the same the other way. No Qt: a walk over a million entries or twelve
// thousand tables is a plain loop.

struct EntryPlace {
    size_t table;
    long entry;  // -1: none selected, as if before the first entry (after the last, backwards)

    bool operator==(const EntryPlace&) const = default;
};

// entries(t): the entries of table t; tableMay(t): false when table t has no match
// for certain, so that it is passed over whole; matches(t, e): whether entry e of
// table t is the one sought.
template <class Entries, class TableMay, class Matches>
std::optional<EntryPlace> WalkEntries(size_t tables, EntryPlace from, bool forward, Entries&& entries,
                                      TableMay&& tableMay, Matches&& matches)
{
    if (tables == 0 || from.table >= tables)
        return std::nullopt;
    // Entries [begin, end) of table t, in the walk's direction.
    auto scan = [&](size_t t, long begin, long end) -> std::optional<EntryPlace> {
        if (begin >= end || !tableMay(t))
            return std::nullopt;
        if (forward) {
            for (long e = begin; e < end; ++e)
                if (matches(t, size_t(e)))
                    return EntryPlace{t, e};
        } else {
            for (long e = end - 1; e >= begin; --e)
                if (matches(t, size_t(e)))
                    return EntryPlace{t, e};
        }
        return std::nullopt;
    };
    const long count = long(entries(from.table));
    const long at = from.entry;
    // The current table's part ahead of the entry, then the other tables, then the rest of it.
    if (auto found = forward ? scan(from.table, at + 1, count) : scan(from.table, 0, at < 0 ? count : at))
        return found;
    for (size_t step = 1; step < tables; ++step) {
        const size_t t = forward ? (from.table + step) % tables : (from.table + tables - step) % tables;
        if (auto found = scan(t, 0, long(entries(t))))
            return found;
    }
    if (at < 0)
        return std::nullopt;
    return forward ? scan(from.table, 0, at + 1) : scan(from.table, at, count);
}
