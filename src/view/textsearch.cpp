// SPDX-License-Identifier: MIT

#include "view/textsearch.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/typed.h"

namespace {

enum ByteClass : uint8_t { kOther, kCapital, kLead };

constexpr std::array<uint8_t, 256> MakeClasses()
{
    std::array<uint8_t, 256> t{};
    for (int b = 'A'; b <= 'Z'; ++b)
        t[b] = kCapital;
    for (int b = 0x81; b <= 0x9F; ++b)
        t[b] = kLead;
    for (int b = 0xE0; b <= 0xFC; ++b)
        t[b] = kLead;
    return t;
}

constexpr std::array<uint8_t, 256> kClass = MakeClasses();

inline unsigned char ByteAt(std::string_view text, size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// Bytes taken by the character that starts at i: a lead byte with a byte after it is
// one character with that byte, whatever it is.
inline size_t CharLength(std::string_view text, size_t i)
{
    return kClass[ByteAt(text, i)] == kLead && i + 1 < text.size() ? 2 : 1;
}

// The first place at or after from where needle occurs in text starting on a
// character's first byte, or npos. charStart is a character's first byte at or before
// from; it is moved on, never past the place found.
size_t FindOnCharStart(std::string_view text, std::string_view needle, size_t from, size_t& charStart)
{
    for (size_t pos = text.find(needle, from); pos != std::string_view::npos; pos = text.find(needle, pos + 1)) {
        while (charStart < pos)
            charStart += CharLength(text, charStart);
        if (charStart == pos)
            return pos;
        // pos is the second byte of a character; the next candidate lies past it.
    }
    return std::string_view::npos;
}

// Whether needle occurs in text starting on a character's first byte.
bool ContainsOnCharStart(std::string_view text, std::string_view needle)
{
    if (needle.empty())
        return true;
    size_t charStart = 0;
    return FindOnCharStart(text, needle, 0, charStart) != std::string_view::npos;
}

// Eight ASCII bytes at once: each of A..Z gets 0x20 added. Nothing but ASCII may be
// in word (every byte below 0x80), so no sum carries into the next byte.
inline uint64_t FoldAsciiWord(uint64_t word)
{
    constexpr uint64_t kOnes = 0x0101010101010101u;
    const uint64_t atLeastA = word + (0x80 - 'A') * kOnes;
    const uint64_t pastZ = word + (0x80 - 'Z' - 1) * kOnes;
    const uint64_t capitals = atLeastA & ~pastZ & (0x80 * kOnes);
    return word | (capitals >> 2);
}

}  // namespace

void FoldCase(std::string& text)
{
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        // Runs of ASCII, most of a game text, eight bytes at a time: no lead byte there.
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                word = FoldAsciiWord(word);
                std::memcpy(text.data() + i, &word, 8);
                i += 8;
                continue;
            }
        }
        const unsigned char b = ByteAt(text, i);
        switch (kClass[b]) {
        case kCapital:
            text[i] = char(b + 0x20);
            ++i;
            break;
        case kLead:
            if (i + 1 < n) {
                const unsigned char trail = ByteAt(text, i + 1);
                if (b == 0x82 && trail >= 0x60 && trail <= 0x79)
                    text[i + 1] = char(trail + 0x21);
                i += 2;
            } else {
                ++i;
            }
            break;
        default:
            ++i;
        }
    }
}

CTextMatcher::CTextMatcher(std::string_view find, bool matchCase) : m_find(find), m_bMatchCase(matchCase)
{
    if (!m_bMatchCase)
        FoldCase(m_find);
}

std::optional<CTextMatcher> CTextMatcher::ForText(std::u16string_view find, bool matchCase, entrytext::Mode mode)
{
    const entrytext::Encoded encoded = entrytext::EncodeShown(find, mode);
    if (!encoded.ok())
        return std::nullopt;
    return CTextMatcher(encoded.bytes, matchCase);
}

bool CTextMatcher::Matches(std::string_view text) const
{
    if (m_bMatchCase)
        return ContainsOnCharStart(text, m_find);
    // A text shorter than the find text cannot hold it: spare it the fold.
    if (text.size() < m_find.size())
        return false;
    m_folded.assign(text);
    FoldCase(m_folded);
    return ContainsOnCharStart(m_folded, m_find);
}

size_t CTextMatcher::Replace(std::string_view text, std::string_view with, std::string& out) const
{
    if (m_find.empty() || text.size() < m_find.size())
        return 0;
    // Folding keeps every character's place and length, so a place in the folded text
    // is the same place in the text.
    std::string_view haystack = text;
    if (!m_bMatchCase) {
        m_folded.assign(text);
        FoldCase(m_folded);
        haystack = m_folded;
    }
    size_t charStart = 0, done = 0, count = 0;
    for (size_t pos = FindOnCharStart(haystack, m_find, 0, charStart); pos != std::string_view::npos;
         pos = FindOnCharStart(haystack, m_find, done, charStart)) {
        if (count++ == 0)
            out.clear();
        out.append(text.substr(done, pos - done));
        out.append(with);
        done = pos + m_find.size();
        // The find text is whole characters, so the next one starts where it ends.
        charStart = done;
    }
    if (count != 0)
        out.append(text.substr(done));
    return count;
}
