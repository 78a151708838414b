// SPDX-License-Identifier: MIT

#include "exchange/exchange.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "exchange/csv.h"
#include "exchange/po.h"
#include "gxt/platform.h"
#include "text/key.h"
#include "text/utf8.h"

namespace exchange {

const char* StatusName(Status status)
{
    switch (status) {
    case Status::Untranslated:
        return "untranslated";
    case Status::Translated:
        return "translated";
    case Status::NoOriginal:
        break;
    }
    return "no-original";
}

// Only the last dot counts, so "a.po.csv" is Csv.
std::optional<Format> FormatOfPath(std::string_view path)
{
    const size_t dot = path.rfind('.');
    // A separator after the dot means it belongs to a directory: "v1.po/list" has no format.
    if (dot == std::string_view::npos || path.find_first_of(platform::kPathSeparators, dot) != std::string_view::npos)
        return std::nullopt;
    std::string suffix(path.substr(dot + 1));
    for (char& c : suffix)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (suffix == "po")
        return Format::Po;
    if (suffix == "pot")
        return Format::Pot;
    if (suffix == "csv")
        return Format::Csv;
    return std::nullopt;
}

// The sink gets a view of m_buffer, which is cleared right after, so it must use or copy the bytes
// before it returns. PoWriter::Add calls this after a whole entry, so a piece can run past 1 MiB.
void Writer::FlushIfLarge()
{
    if (m_buffer.size() >= (size_t(1) << 20)) {
        m_sink(m_buffer);
        m_buffer.clear();
    }
}

void Writer::Finish()
{
    if (!m_buffer.empty())
        m_sink(m_buffer);
    m_buffer.clear();
}

std::unique_ptr<Writer> MakeWriter(Format format, const Header& header, Sink sink)
{
    if (format == Format::Csv)
        return std::make_unique<CsvWriter>(header, std::move(sink));
    // A template is the PO writer with emptyTranslations forced on, set in a copy because the
    // caller's header is const.
    Header po = header;
    if (format == Format::Pot)
        po.emptyTranslations = true;
    return std::make_unique<PoWriter>(po, std::move(sink));
}

std::optional<uint32_t> ParseFileKey(std::string_view text)
{
    return text.size() == 9 && text[0] == '$' ? entrytext::ParseKey(text) : std::nullopt;
}

std::string ShowBytes(std::string_view bytes, size_t most)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The limit is tested only where a character starts, so with most = 1 a three-byte character
    // still goes out whole.
    for (size_t i = 0; i < bytes.size() && i < most;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const entrytext::Utf8Char next = entrytext::NextUtf8(bytes, i);
        if (c >= 0x20 && c != 0x7F && next.ch != 0xFFFD) {
            out.append(bytes.substr(i, next.length));
            i += next.length;
            continue;
        }
        // NextUtf8 gives U+FFFD for bad bytes too; a length of 3 tells the real character, whose
        // bytes are EF BF BD.
        if (next.ch == 0xFFFD && next.length == 3) {  // U+FFFD itself
            out.append(bytes.substr(i, 3));
            i += 3;
            continue;
        }
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        // One byte is escaped, then decoding starts again at the next, so a valid character behind
        // a bad byte still shows.
        ++i;
    }
    return out;
}

size_t FindAnyOf(std::string_view text, size_t from, std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = from;
#if defined(__SSE2__)
    // The readers look for two to four bytes: sixteen bytes of text at a time.
    if (bytes.size() <= 4 && !bytes.empty()) {
        // Spare slots repeat the last byte: a search for a quote and a backslash fills them with
        // one quote and three backslashes.
        __m128i wanted[4];
        for (size_t k = 0; k < 4; ++k)
            wanted[k] = _mm_set1_epi8(bytes[std::min(k, bytes.size() - 1)]);
        // Full blocks only, so no load reads past the text; the loop below goes on from i with the
        // tail.
        for (; i + 16 <= text.size(); i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, wanted[0]), _mm_cmpeq_epi8(v, wanted[1])),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, wanted[2]), _mm_cmpeq_epi8(v, wanted[3])));
            // Bit n of the mask stands for byte n of the block, so the lowest set bit is the first
            // hit: 0x0120 gives i + 5.
            if (const int mask = _mm_movemask_epi8(hit))
                return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        }
    }
#endif
    // One bit for each byte value, in four words: a quote (34) is bit 34 of word 0, a backslash
    // (92) bit 28 of word 1.
    uint64_t set[4] = {};
    for (char c : bytes)
        set[static_cast<unsigned char>(c) >> 6] |= uint64_t(1) << (static_cast<unsigned char>(c) & 63);
    for (; i < text.size(); ++i)
        if (set[p[i] >> 6] >> (p[i] & 63) & 1)
            return i;
    return std::string_view::npos;
}

}  // namespace exchange
