// SPDX-License-Identifier: MIT

#include "view/rowfilter.h"

#include <algorithm>
#include <cstdio>

#include "text/shown.h"

namespace {

bool MayBeInKey(std::string_view filter)
{
    std::string folded(filter);
    FoldCase(folded);
    return !folded.empty() && std::all_of(folded.begin(), folded.end(), [](char c) {
        return c == '$' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

}  // namespace

CRowFilter::CRowFilter(std::string_view filter) : m_matcher(filter, false), m_bMayBeKey(MayBeInKey(filter))
{
}

std::optional<CRowFilter> CRowFilter::ForText(std::u16string_view filter)
{
    const entrytext::Encoded bytes = entrytext::EncodeShown(filter);
    if (!bytes.ok())
        return std::nullopt;
    return CRowFilter(bytes.bytes);
}

bool CRowFilter::Matches(std::string_view shown, std::optional<std::string_view> original, uint32_t key,
                         std::string_view keyName) const
{
    if (m_matcher.Matches(shown))
        return true;
    // The original is shown as stored, in the plain mode: its bytes are its shown bytes.
    if (original && m_matcher.Matches(*original))
        return true;
    if (!keyName.empty() && m_matcher.Matches(keyName))
        return true;
    if (!m_bMayBeKey)
        return false;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "$%08X", key);
    return m_matcher.Matches(std::string_view(text, size_t(n)));
}
