#include "view/textsearch.h"

#include <array>
#include <cstdint>

#include "text/shown.h"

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

// Whether needle occurs in text starting on a character's first byte.
bool ContainsOnCharStart(std::string_view text, std::string_view needle)
{
    if (needle.empty())
        return true;
    size_t charStart = 0;  // never past the next candidate
    for (size_t pos = text.find(needle); pos != std::string_view::npos; pos = text.find(needle, pos + 1)) {
        while (charStart < pos)
            charStart += CharLength(text, charStart);
        if (charStart == pos)
            return true;
        // pos is the second byte of a character; the next candidate lies past it.
    }
    return false;
}

}  // namespace

void FoldCase(std::string& text)
{
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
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

std::optional<CTextMatcher> CTextMatcher::ForText(std::u16string_view find, bool matchCase)
{
    const entrytext::Encoded encoded = entrytext::EncodeShown(find);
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
