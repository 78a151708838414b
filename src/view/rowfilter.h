// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/shown.h"
#include "view/textsearch.h"

// The filter box's rule, without Qt: a row is listed when its text, its original, its
// key ("$87AA5FA6") or its key's name holds the filter text, whatever the case of its
// letters. Texts are code page 932 bytes as shown (textsearch.h). A pass over a million
// rows converts nothing and copies nothing: a key is written out only when the filter
// text could be in it.
class CRowFilter {
public:
    // shown: the filter text as the texts are shown (none: no text can hold it); plain:
    // as the originals, keys and names are, in the plain mode (none: none can).
    CRowFilter(std::optional<std::string_view> shown, std::optional<std::string_view> plain);
    // The filter text as the user typed it, the texts shown in mode.
    static CRowFilter ForText(std::u16string_view filter, entrytext::Mode mode);

    // original: the original's bytes, none where there is none; keyName empty for none.
    bool Matches(std::string_view shown, std::optional<std::string_view> original, uint32_t key,
                 std::string_view keyName) const;

private:
    // A filter text folded as FoldCase folds, found in a text folded as it is read: a
    // million rows are looked at without a copy of any.
    class CFolded {
    public:
        explicit CFolded(std::string_view filter);
        bool In(std::string_view text) const;

    private:
        std::string m_find;
        unsigned char m_first;    // the first byte as it is folded
        unsigned char m_capital;  // and the byte that folds to it, else the same
    };

    std::optional<CFolded> m_shown;
    std::optional<CFolded> m_plain;
    bool m_bMayBeKey;  // the folded filter text is made of '$' and hexadecimal digits only
};

// The rows [0, count) that accept(row) takes, in order. A long table is shared out
// among up to eight threads, each a run of rows of its own, so that a keystroke in the
// filter box over a million rows does not wait for one core: accept only reads, and
// may be called from several threads at once.
template <class Accept>
std::vector<int> ListedRows(int count, Accept&& accept)
{
    constexpr int kRowsPerThread = 1 << 16;
    constexpr int kMaxThreads = 8;
    const auto scan = [&accept](int begin, int end, std::vector<int>& rows) {
        for (int row = begin; row < end; ++row)
            if (accept(row))
                rows.push_back(row);
    };
    const int threads =
        std::clamp(std::min(count / kRowsPerThread, int(std::thread::hardware_concurrency())), 1, kMaxThreads);
    std::vector<std::vector<int>> parts(static_cast<size_t>(threads));
    const auto begin = [count, threads](int part) { return int(int64_t(count) * part / threads); };
    std::vector<std::thread> workers;
    for (int part = 1; part < threads; ++part)
        workers.emplace_back(scan, begin(part), begin(part + 1), std::ref(parts[size_t(part)]));
    scan(0, begin(1), parts[0]);
    for (std::thread& worker : workers)
        worker.join();
    std::vector<int> rows = std::move(parts[0]);
    for (size_t part = 1; part < parts.size(); ++part)
        rows.insert(rows.end(), parts[part].begin(), parts[part].end());
    return rows;
}
