// SPDX-License-Identifier: MIT

#include "text/keynames.h"

#include <algorithm>
#include <array>

#include "text/utf8.h"

namespace entrytext {
namespace {

// Hashes names to keys and keeps a list that can be searched from either side. Parse cuts the text
// into trimmed lines, checks each one and files it under its KeyOfName hash. NameOf looks up by
// key alone, while KeyOf hashes the name and then compares it with the stored one. Hashing and
// SameName fold case through the same Upper, so spellings that differ only in ASCII case share a
// key and count as one name.
constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr unsigned char Upper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c;
}

bool IsSpace(char c)
{
    // Stripping '\r' lets files with CRLF line ends parse; '\n' is absent because Parse has
    // already split on it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view line)
{
    while (!line.empty() && IsSpace(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsSpace(line.back()))
        line.remove_suffix(1);
    return line;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(static_cast<unsigned char>(a[i])) != Upper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

uint32_t KeyOfName(std::string_view name)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : name)
        crc = kCrcTable[(crc ^ Upper(static_cast<unsigned char>(c))) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::optional<KeyNames> KeyNames::Parse(std::string_view text, NamesProblem* problem)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());

    KeyNames names;
    size_t number = 0;
    // Captures number by reference, so the problem reports the line reached when it is called,
    // skipped lines included.
    const auto refuse = [&](const char* what) -> std::optional<KeyNames> {
        if (problem)
            *problem = {number, what};
        return std::nullopt;
    };
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // The last line may lack a newline; then the whole rest is consumed, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        // Not a names list: a binary file, or one of another encoding.
        if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return refuse("a control character in a name");
        if (FindInvalidUtf8(line) != std::string_view::npos)
            return refuse("invalid UTF-8");
        // try_emplace leaves an existing entry untouched, so the first spelling read is the one
        // NameOf returns.
        const auto [it, added] = names.m_names.try_emplace(KeyOfName(line), line);
        // The same name twice is no collision.
        if (!added && !SameName(it->second, line))
            ++names.m_collisions;
    }
    return names;
}

std::string_view KeyNames::NameOf(uint32_t key) const
{
    // The view points into the stored string, so it must not outlive this object's entry.
    const auto it = m_names.find(key);
    return it == m_names.end() ? std::string_view() : std::string_view(it->second);
}

std::optional<uint32_t> KeyNames::KeyOf(std::string_view name) const
{
    const uint32_t key = KeyOfName(Trimmed(name));
    const auto it = m_names.find(key);
    // An equal hash doesn't prove an equal name: an unlisted name can hash to a listed key, so the
    // text is compared too.
    if (it == m_names.end() || !SameName(it->second, Trimmed(name)))
        return std::nullopt;
    return key;
}

}  // namespace entrytext
