// SPDX-License-Identifier: MIT

#include "view/rowfilter.h"

#include <algorithm>
#include <cstring>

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

bool IsLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Whether the folded find text is at p of text, text folded character by character as
// FoldCase folds it: A..Z, and the full-width capitals 0x82 0x60..0x79.
bool FoldedAt(std::string_view text, size_t p, std::string_view find)
{
    size_t i = p;
    for (size_t j = 0; j < find.size();) {
        if (i >= text.size())
            return false;
        auto a = static_cast<unsigned char>(text[i]);
        if (IsLead(a) && i + 1 < text.size()) {
            auto b = static_cast<unsigned char>(text[i + 1]);
            if (a == 0x82 && b >= 0x60 && b <= 0x79)
                b = static_cast<unsigned char>(b + 0x21);
            if (j + 1 >= find.size() || a != static_cast<unsigned char>(find[j]) ||
                b != static_cast<unsigned char>(find[j + 1]))
                return false;
            i += 2;
            j += 2;
        } else {
            if (a >= 'A' && a <= 'Z')
                a = static_cast<unsigned char>(a + ('a' - 'A'));
            if (a != static_cast<unsigned char>(find[j]))
                return false;
            ++i;
            ++j;
        }
    }
    return true;
}

}  // namespace

CRowFilter::CFolded::CFolded(std::string_view filter) : m_find(filter)
{
    FoldCase(m_find);
    m_first = m_find.empty() ? 0 : static_cast<unsigned char>(m_find[0]);
    m_capital = m_first >= 'a' && m_first <= 'z' ? static_cast<unsigned char>(m_first - ('a' - 'A')) : m_first;
}

bool CRowFilter::CFolded::In(std::string_view text) const
{
    if (m_find.empty())
        return true;
    if (text.size() < m_find.size())
        return false;
    const char* begin = text.data();
    const size_t last = text.size() - m_find.size();  // the last place a match may start
    // The next place of each form of the first byte at or after from (npos: none left).
    const auto next = [&](unsigned char byte, size_t from) {
        const void* at = from <= last ? std::memchr(begin + from, byte, last - from + 1) : nullptr;
        return at ? size_t(static_cast<const char*>(at) - begin) : std::string_view::npos;
    };
    size_t lower = next(m_first, 0);
    size_t upper = m_capital == m_first ? std::string_view::npos : next(m_capital, 0);
    size_t charStart = 0;
    while (lower != std::string_view::npos || upper != std::string_view::npos) {
        const size_t p = std::min(lower, upper);
        // Only where a character starts: a second byte is no match.
        while (charStart < p)
            charStart += IsLead(static_cast<unsigned char>(text[charStart])) && charStart + 1 < text.size() ? 2 : 1;
        if (charStart == p && FoldedAt(text, p, m_find))
            return true;
        if (p == lower)
            lower = next(m_first, p + 1);
        else
            upper = next(m_capital, p + 1);
    }
    return false;
}

CRowFilter::CRowFilter(std::optional<std::string_view> shown, std::optional<std::string_view> plain)
    : m_bMayBeKey(plain && MayBeInKey(*plain))
{
    if (shown)
        m_shown.emplace(*shown);
    if (plain)
        m_plain.emplace(*plain);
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
    if (m_shown && m_shown->In(shown))
        return true;
    if (!m_plain)
        return false;
    // The original is shown as stored, in the plain mode: its bytes are its shown bytes.
    if (original && m_plain->In(*original))
        return true;
    if (!keyName.empty() && m_plain->In(keyName))
        return true;
    if (!m_bMayBeKey)
        return false;
    // "$87AA5FA6" as the key column writes it.
    char text[9];
    text[0] = '$';
    for (int i = 0; i < 8; ++i)
        text[1 + i] = "0123456789ABCDEF"[(key >> (28 - 4 * i)) & 0xF];
    return m_plain->In(std::string_view(text, sizeof text));
}
