// SPDX-License-Identifier: MIT

#include "view/typedrefusal.h"

#include <algorithm>
#include <vector>

#include "resources/strings.h"

namespace {

// Each character once, in the order of the text.
std::vector<char32_t> Distinct(const std::vector<entrytext::CharAt>& chars)
{
    // Order matters to the reader, so a linear search is used instead of sorting: B, A, B gives B,
    // A.
    std::vector<char32_t> distinct;
    for (const entrytext::CharAt& c : chars)
        if (std::find(distinct.begin(), distinct.end(), c.ch) == distinct.end())
            distinct.push_back(c.ch);
    return distinct;
}

}  // namespace

QString TypedRefusal(const entrytext::Encoded& typed)
{
    // Asked first, so a text with both kinds of trouble names only its unstorable characters;
    // full-width ones are told once ok() holds.
    if (!typed.ok())
        return texts::UnstorableChars(Distinct(typed.unstorable));
    if (!typed.fullWidth.empty())
        return texts::FullWidthInSubtitles(Distinct(typed.fullWidth));
    return {};
}
