// SPDX-License-Identifier: MIT

#include "view/rowfilter.h"

#include <algorithm>
#include <cstdio>

#include "text/typed.h"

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

CRowFilter::CRowFilter(std::optional<std::string_view> shown, std::optional<std::string_view> plain)
    : m_bMayBeKey(plain && MayBeInKey(*plain))
{
    if (shown)
        m_shown.emplace(*shown, false);
    if (plain)
        m_plain.emplace(*plain, false);
}

CRowFilter CRowFilter::ForText(std::u16string_view filter, entrytext::Mode mode)
{
    const entrytext::Encoded shown = entrytext::EncodeShown(filter, mode);
    const entrytext::Encoded plain = entrytext::EncodeShown(filter, entrytext::Mode::Plain);
    return CRowFilter(shown.ok() ? std::optional<std::string_view>(shown.bytes) : std::nullopt,
                      plain.ok() ? std::optional<std::string_view>(plain.bytes) : std::nullopt);
}

bool CRowFilter::Matches(std::string_view shown, std::optional<std::string_view> original, uint32_t key,
                         std::string_view keyName) const
{
    if (m_shown && m_shown->Matches(shown))
        return true;
    if (!m_plain)
        return false;
    // The original is shown as stored, in the plain mode: its bytes are its shown bytes.
    if (original && m_plain->Matches(*original))
        return true;
    if (!keyName.empty() && m_plain->Matches(keyName))
        return true;
    if (!m_bMayBeKey)
        return false;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "$%08X", key);
    return m_plain->Matches(std::string_view(text, size_t(n)));
}
