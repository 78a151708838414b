// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/shown.h"

// Find over the rows' displayed texts, in code page 932 bytes and by its multibyte
// rules: a lead byte (0x81..0x9F, 0xE0..0xFC) and the byte after it are one
// character, and a match starts only where a character starts. No widgets and no
// QString here: a search through a million rows stays a pass over their bytes.

// Lower-cases code page 932 text in place, character by character: A..Z to a..z and
// the full-width capitals (0x82 0x60..0x79) to their small forms (0x82 0x81..0x9A);
// half-width katakana, the second bytes of other characters and everything else
// stay as they are.
void FoldCase(std::string& text);

// Whether the find text occurs in a row's text. The find text is prepared (folded
// unless case matters) once, when the matcher is made.
class CTextMatcher {
public:
    // find: the find text as code page 932 bytes.
    CTextMatcher(std::string_view find, bool matchCase);

    // The find text as the user typed it, converted as a typed text is in the mode of
    // the rows searched; none when it cannot be stored there, so that no row can show it.
    static std::optional<CTextMatcher> ForText(std::u16string_view find, bool matchCase, entrytext::Mode mode);

    // Reuses one buffer for the folded row, so it is not for use by two threads at once.
    bool Matches(std::string_view text) const;
    // Puts text into out with every occurrence of the find text replaced by with,
    // left to right, each starting on a character's first byte and none overlapping
    // another; returns how many were replaced (0: out is left as it was).
    size_t Replace(std::string_view text, std::string_view with, std::string& out) const;

private:
    std::string m_find;
    bool m_bMatchCase;
    mutable std::string m_folded;
};

// An upward search with no row selected gives up before it looks at any row.
inline bool SearchExaminesRows(int selected, bool down)
{
    return selected >= 0 || down;
}

// The first row that matches, from the row after the selected one (row 0 when none
// is selected and the search goes down) towards the end in the search's direction;
// -1 when none does. The selected row itself is never examined and the search does
// not wrap. rowMatches(row) says whether a row holds what is looked for.
template <class RowMatches>
int SearchRows(int count, RowMatches&& rowMatches, int selected, bool down)
{
    if (!SearchExaminesRows(selected, down))
        return -1;
    const int step = down ? 1 : -1;
    for (int row = selected < 0 ? 0 : selected + step; row >= 0 && row < count; row += step)
        if (rowMatches(row))
            return row;
    return -1;
}
