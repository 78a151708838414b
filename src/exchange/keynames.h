#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Key names: the game files a text under a hash of its name, and a list of names
// gives the key back its name.
namespace exchange {

// The key filed under a name: JAMCRC (reflected CRC-32, polynomial 0xEDB88320,
// initial value 0xFFFFFFFF, no final XOR) over the name's bytes, each upper-cased
// first. "LANDSTK" gives 0x87AA5FA6.
uint32_t KeyOfName(std::string_view name);

class KeyNames {
public:
    struct LoadResult {
        bool ok = false;
        size_t line = 0;  // where it failed
        std::string error;
    };

    // Takes a names file: one name a line, UTF-8, blank lines and lines starting
    // with "#" ignored, spaces around a name dropped. Of two names with one key
    // the first is kept and the other counted as a collision. On failure nothing
    // is kept.
    LoadResult Load(std::string_view file);

    // The name of a key, or empty.
    std::string_view Find(uint32_t key) const;

    size_t Count() const { return m_keys.size(); }
    size_t Collisions() const { return m_collisions; }

private:
    struct Named {
        uint32_t key;
        uint32_t offset;  // into m_pool
        uint32_t length;
        uint32_t order;  // place in the file, so that the first of a collision wins
    };
    std::vector<Named> m_keys;  // by key
    std::string m_pool;
    size_t m_collisions = 0;
};

}  // namespace exchange
