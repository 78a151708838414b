// SPDX-License-Identifier: MIT

#include "view/typednotes.h"

#include <QStringList>

#include <algorithm>
#include <vector>

#include "resources/strings.h"

namespace {

// Each character once, in the order of the text.
std::vector<char32_t> Distinct(const std::vector<entrytext::CharAt>& chars)
{
    // Keeps the first occurrence of each, so ア, イ, ア gives ア, イ. The search is linear over what
    // was kept so far.
    std::vector<char32_t> distinct;
    for (const entrytext::CharAt& c : chars)
        if (std::find(distinct.begin(), distinct.end(), c.ch) == distinct.end())
            distinct.push_back(c.ch);
    return distinct;
}

}  // namespace

QString RefusalOf(const entrytext::Encoded& typed)
{
    // Unstorable characters win: those without a code are named only when there are none of the
    // former.
    if (!typed.unstorable.empty())
        return texts::UnstorableChars(Distinct(typed.unstorable));
    if (!typed.noCode.empty())
        return texts::NoCodeInSubtitles(Distinct(typed.noCode));
    return {};
}

QString EnlargedNote(const entrytext::Encoded& typed)
{
    if (typed.enlarged.empty())
        return {};
    QStringList pairs;
    // Each pointer leads to a single character without a terminator, hence the length 1. Repeats
    // are not merged here.
    for (const entrytext::Enlarged& e : typed.enlarged)
        pairs += QString::fromUcs4(&e.from, 1) + u'→' + QString::fromUcs4(&e.to, 1);
    return texts::EnlargedSmallKana(pairs.join(u' '));
}
