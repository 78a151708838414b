// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/shown.h"
#include "view/textsearch.h"

// The filter box's rule, without Qt: a row is listed when its text, its original, its
// key ("$87AA5FA6") or its key's name holds the filter text, whatever the case of its
// letters. Texts are code page 932 bytes as shown (textsearch.h). A pass over a million
// rows converts nothing: a key is written out only when the filter text could be in it.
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
    std::optional<CTextMatcher> m_shown;
    std::optional<CTextMatcher> m_plain;
    bool m_bMayBeKey;  // the folded filter text is made of '$' and hexadecimal digits only
    mutable std::string m_key;
};

// The rows [0, count) that accept(row) takes, in order.
template <class Accept>
std::vector<int> ListedRows(int count, Accept&& accept)
{
    std::vector<int> rows;
    for (int row = 0; row < count; ++row)
        if (accept(row))
            rows.push_back(row);
    return rows;
}
