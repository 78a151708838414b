// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/textsearch.h"

// The filter box's rule, without Qt: a row is listed when its text, its original, its
// key ("$87AA5FA6") or its key's name holds the filter text, whatever the case of its
// letters. Texts are code page 932 bytes as shown (textsearch.h). A pass over a million
// rows converts nothing: a key is written out only when the filter text could be in it.
class CRowFilter {
public:
    // filter: the filter text as code page 932 bytes.
    explicit CRowFilter(std::string_view filter);
    // The filter text as the user typed it; none when code page 932 cannot hold it, so
    // that no row holds it.
    static std::optional<CRowFilter> ForText(std::u16string_view filter);

    // original: the original's bytes, none where there is none; keyName empty for none.
    bool Matches(std::string_view shown, std::optional<std::string_view> original, uint32_t key,
                 std::string_view keyName) const;

private:
    CTextMatcher m_matcher;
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
