// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace entrytext {

// The key the game files a name under: JAMCRC (the reflected CRC-32 of polynomial
// 0xEDB88320, starting from 0xFFFFFFFF, without the final inversion) of the name's
// bytes, each ASCII letter upper-cased first. "LANDSTK" is 0x87AA5FA6.
uint32_t KeyOfName(std::string_view name);

// Why a names file is no list of names, and the line (from 1) where that shows.
struct NamesProblem {
    size_t line = 0;
    std::string what;
};

// Known names of keys, read from a plain UTF-8 text: one name a line, blank lines and
// lines starting with "#" skipped, spaces around a name ignored. Two different names
// that hash to one key collide: the first one read keeps the key.
class KeyNames {
public:
    // Reads a whole names file. A line that is not UTF-8 or holds a control character
    // refuses the whole file: none, and problem (when given) says where and why.
    static std::optional<KeyNames> Parse(std::string_view text, NamesProblem* problem = nullptr);

    size_t Size() const { return m_names.size(); }
    bool Empty() const { return m_names.empty(); }
    // Names passed over because an earlier, different name has their key.
    size_t Collisions() const { return m_collisions; }

    // The listed name of a key; empty when none is listed.
    std::string_view NameOf(uint32_t key) const;
    // The key of a listed name, in any case; none for a name not in the list.
    std::optional<uint32_t> KeyOf(std::string_view name) const;

private:
    std::unordered_map<uint32_t, std::string> m_names;
    size_t m_collisions = 0;
};

}  // namespace entrytext
